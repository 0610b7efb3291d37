# VARNEL_FUZZ: everything is compiled for libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang only); the fuzz targets then link libFuzzer.
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVARNEL_FUZZ=ON
option(VARNEL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(VARNEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VARNEL_FUZZ needs clang: CC=clang CXX=clang++ cmake -DVARNEL_FUZZ=ON ...")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
endif()
