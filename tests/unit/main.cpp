// The unit tests' main: Google Test's own options, under the command-line rule of every
// program in the program folder. --help (or -h) prints the usage line before Google
// Test's own help, status 0; an argument Google Test does not take is refused with the
// usage on standard error, status 2, before any test runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  constexpr const char* usage = "usage: varnel_tests [--gtest_filter=PATTERN] [--gtest_OPTION...]\n";
  bool help = false;
  for (int i = 1; i < argc; ++i) help = help || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
  if (help) std::fputs(usage, stdout);
  ::testing::InitGoogleTest(&argc, argv);  // prints Google Test's own help after --help
  if (help) return 0;
  if (argc > 1) {
    std::fprintf(stderr, "varnel_tests: unknown argument %s\n%s", argv[1], usage);
    return 2;
  }
  return RUN_ALL_TESTS();
}
