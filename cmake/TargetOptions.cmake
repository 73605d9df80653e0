option(CANTAVO_WERROR "Treat compiler warnings as errors (the CI build sets it)" OFF)

# The compile options every target of ours gets, and the one place for them.
# Sanitizers are set per target: the parser helper (and the engine it links)
# must run without them, because it caps its own address space and the
# sanitizers' shadow memory does not fit under such a cap; pass NO_SANITIZERS
# for those. A libFuzzer target of the fuzz build passes FUZZ_TARGET.
function(cantavo_target_options target)
  cmake_parse_arguments(ARG "NO_SANITIZERS;FUZZ_TARGET" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CANTAVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(ARG_FUZZ_TARGET)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  elseif(CANTAVO_FUZZ)
    # Everything the fuzz targets reach is instrumented, the engine included.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  elseif(CANTAVO_SANITIZE AND NOT ARG_NO_SANITIZERS)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
