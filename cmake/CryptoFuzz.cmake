# The libFuzzer targets of the crypto libraries and of the provider module.
option(CRYPTO_LIBS_FUZZ "Build the libFuzzer targets of mespro, sslpro and cryptbridge (needs clang)" OFF)
if(CRYPTO_LIBS_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "CRYPTO_LIBS_FUZZ needs clang for libFuzzer: configure with CC=clang CXX=clang++")
endif()

# With fuzzing on, the libraries the fuzzers reach are instrumented for coverage and
# checked by the address and undefined-behaviour sanitizers.
function(crypto_fuzz_instrument)
  if(CRYPTO_LIBS_FUZZ)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
      target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endforeach()
  endif()
endfunction()
