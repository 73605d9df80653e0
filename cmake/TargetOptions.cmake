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

# cantavo_shared_headers(<target> <kind> <header>...)
# Parsing Qt's and the standard library's headers is most of the compile time
# of a typical source of ours, so the headers that most sources of a kind of
# target include are parsed once into a precompiled header: the first target
# of a kind makes it, the others of that kind reuse it, and so must be compiled
# with the same options. Only system headers belong here: the include check
# reads a room's own includes from its files. The moc file of most targets is
# empty, and loading the precompiled header would be all of its compile time.
function(cantavo_shared_headers target kind)
  get_property(owner GLOBAL PROPERTY CANTAVO_SHARED_HEADERS_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY CANTAVO_SHARED_HEADERS_${kind} ${target})
  endif()
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
