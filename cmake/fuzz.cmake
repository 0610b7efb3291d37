# VARNEL_FUZZ: everything is compiled for libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang only); the fuzz targets then link libFuzzer.
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVARNEL_FUZZ=ON
option(VARNEL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(VARNEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VARNEL_FUZZ needs clang: CC=clang CXX=clang++ cmake -DVARNEL_FUZZ=ON ...")
  endif()
  # The build does not see into the ignore list, so its hash goes into the flags: an
  # edited list configures again and compiles everything with it.
  set(coverage_ignore ${PROJECT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${coverage_ignore})
  file(MD5 ${coverage_ignore} coverage_ignore_md5)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -fsanitize-coverage-ignorelist=${coverage_ignore}
                      -DVARNEL_COVERAGE_IGNORE=${coverage_ignore_md5})
  add_link_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
endif()
