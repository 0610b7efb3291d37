// The unit tests' main: Google Test's own options, under the command-line rule of every
// program in the program folder. --help (or -h) prints the usage line before Google
// Test's own help, status 0; an argument Google Test does not take is refused with the
// usage on standard error, status 2, before any test runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// No test reaches a player's folders: HOME and the XDG folders point into the build tree's
// test-home/ for the whole run and for every program a test starts, as ctest points them
// for the scenario and script tests. A test that writes makes a folder of its own, so
// nothing ever appears there.
namespace {
void UseTestHome() {
  const std::string home = VARNEL_TEST_HOME;
  const char* const folders[][2] = {{"HOME", "/home"},
                                    {"XDG_CONFIG_HOME", "/config"},
                                    {"XDG_DATA_HOME", "/data"},
                                    {"XDG_CACHE_HOME", "/cache"},
                                    {"XDG_STATE_HOME", "/state"}};
  for (const auto& [variable, below] : folders) ::setenv(variable, (home + below).c_str(), 1);
}
}  // namespace

int main(int argc, char** argv) {
  UseTestHome();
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
