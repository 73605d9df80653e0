# Sanitizers are set per target: the parser helper must run without them,
# because it caps its own address space and the sanitizers' shadow memory
# does not fit under such a cap.
function(cantavo_sanitize target)
  if(CANTAVO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
