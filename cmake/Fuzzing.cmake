# The libFuzzer targets: one for every reader of bytes that the system did not
# write itself. fuzz/run builds them (target `fuzzers`) and runs each on its seeds.
option(CRYPTO_LIBS_FUZZ "Build the libFuzzer targets (needs clang); only the target `fuzzers` builds then" OFF)
if(CRYPTO_LIBS_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "CRYPTO_LIBS_FUZZ needs clang for libFuzzer: configure with CC=clang CXX=clang++")
endif()

# With fuzzing on, the libraries the fuzzers reach are instrumented for coverage and
# checked by the address and undefined-behaviour sanitizers. The programs and tests
# that link them then lack the sanitizers' run time: a fuzzing build builds `fuzzers` only.
function(fuzz_instrument)
  if(CRYPTO_LIBS_FUZZ)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
      target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endforeach()
  endif()
endfunction()

if(CRYPTO_LIBS_FUZZ)
  add_custom_target(fuzzers)
endif()

# add_fuzz_target(name SOURCES ... LIBS ... CORPUS dir...): a libFuzzer program in
# bin/, part of `fuzzers`, listed with its seed folders in fuzz-targets.txt of the
# build tree, which fuzz/run reads.
function(add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  add_dependencies(fuzzers ${name})
  set(seeds "")
  foreach(dir IN LISTS F_CORPUS)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE dir)
    string(APPEND seeds " ${dir}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY FUZZ_TARGET_LINES "${name} $<TARGET_FILE:${name}>${seeds}\n")
endfunction()

# Called once every folder has added its targets.
function(write_fuzz_target_list)
  if(CRYPTO_LIBS_FUZZ)
    get_property(lines GLOBAL PROPERTY FUZZ_TARGET_LINES)
    string(JOIN "" content ${lines})
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz-targets.txt CONTENT "${content}")
  endif()
endfunction()
