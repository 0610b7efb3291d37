// The rows that every program's option table shares (cmdline::Keep, Flag, Number, Once),
// read through cmdline::Parse as a program reads its arguments: what each keeps, and the
// refusals (status 2, the option's own reason after its name) for a bad value or an
// operand given twice, and the command named as it was started.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/program/command_line.h"

namespace {

// The starting values of lives and seconds lie outside the ranges their rows accept (0 to 9 and 1
// to 604800), so a test can tell a field never written from one set to its lowest value.
struct Options {
  std::filesystem::path out;
  std::optional<std::filesystem::path> settings;
  bool window = false;
  int32_t lives = -1;
  uint32_t seconds = 0;
  std::string file;
};

// Each row ties an option to a field through a member pointer, so the handler needs no code of its
// own. A null value name marks an option that takes no value. Number carries its range, and a
// reason only where the default text will not do.
const cmdline::Program<Options> program{
    "probe",
    "[options] FILE",
    {
        {"--out", "DIR", "", cmdline::Keep<&Options::out>},
        {"--settings", "FILE", "", cmdline::Keep<&Options::settings>},
        {"--window", nullptr, "", cmdline::Flag<&Options::window>},
        {"--lives", "N", "", cmdline::Number<&Options::lives, 0, 9>},
        {"--wall", "S", "", cmdline::Number<&Options::seconds, 1, 604800, "needs seconds">},
    },
    cmdline::Once<&Options::file, "one FILE only">,
    nullptr};

struct Reading {
  // Empty when the program should go on; otherwise the status to end with, 2 after a refusal and 0
  // after --help.
  std::optional<int> status;
  Options o;
  std::string err;
};

// Runs one command line through Parse, with startedAs as the program's own name in argv[0].
Reading Read(std::vector<std::string> words, const char* startedAs = "probe") {
  words.insert(words.begin(), startedAs);
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so the name has to be inserted before this loop:
  // a later insert could move the strings and leave argv dangling.
  for (std::string& w : words) argv.push_back(w.data());
  Reading r;
  testing::internal::CaptureStderr();
  r.status = cmdline::Parse(program, static_cast<int>(argv.size()), argv.data(), r.o);
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

TEST(CommandLineRows, KeepFlagNumberAndOnceFillTheirFields) {
  const Reading r =
      Read({"--out", "o/dir", "--settings", "s.ini", "--window", "--lives", "0", "--wall", "604800", "f"});
  // Stops the test here, since the fields mean nothing once an argument was refused.
  ASSERT_FALSE(r.status) << "every argument is good: " << r.err;
  EXPECT_EQ(r.o.out, "o/dir") << "Keep keeps the value as given";
  EXPECT_EQ(r.o.settings, std::filesystem::path("s.ini")) << "Keep fills an optional path";
  EXPECT_TRUE(r.o.window) << "Flag sets its field";
  EXPECT_EQ(r.o.lives, 0) << "Number takes its lowest value";
  EXPECT_EQ(r.o.seconds, 604800u) << "Number takes its highest value, in the field's own type";
  EXPECT_EQ(r.o.file, "f") << "Once keeps the first operand";
  const Reading bare = Read({});
  EXPECT_FALSE(bare.o.window) << "a flag not given stays unset";
  EXPECT_FALSE(bare.o.settings) << "an optional value not given stays empty";
}

TEST(CommandLineRows, BadValuesAreRefusedWithTheirReason) {
  struct Case {
    std::vector<std::string> words;
    const char* reason;
    const char* why;
  };
  // A value such as -1 is still taken as the value of --lives, although it starts with a dash, and
  // refused for its range.
  const Case cases[] = {
      {{"--lives", "10"}, "--lives needs a number from 0 to 9", "above the range: the default reason names it"},
      {{"--lives", "-1"}, "--lives needs a number from 0 to 9", "below the range"},
      {{"--lives", "3x"}, "--lives needs a number from 0 to 9", "not a whole number"},
      {{"--lives", ""}, "--lives needs a number from 0 to 9", "empty"},
      {{"--wall", "0"}, "--wall needs seconds", "a reason of the row's own"},
      {{"a", "b"}, "one FILE only", "a second operand"},
  };
  for (const Case& c : cases) {
    const Reading r = Read(c.words);
    EXPECT_EQ(r.status, cmdline::kUsageStatus) << c.why;
    // Only the first line is compared, because the usage text follows the reason.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("probe: ") + c.reason) << c.why;
  }
  const Reading r = Read({"--lives", "10"});
  EXPECT_EQ(r.o.lives, -1) << "a refused number leaves the field as it was";
}

TEST(CommandLineRows, TheCommandIsNamedAsItWasStarted) {
  // Installed under another name than the table's, and started by a path.
  const Reading refused = Read({"--lives", "10"}, "/usr/games/probe-installed");
  // The folders of the path are dropped, and the table's own name "probe" gives way to the started
  // one.
  EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')), "probe-installed: --lives needs a number from 0 to 9");
  EXPECT_NE(refused.err.find("\nusage: probe-installed [options] FILE\n"), std::string::npos) << refused.err;
  // Help goes to standard output, which Read does not capture, so it is captured around the call.
  testing::internal::CaptureStdout();
  const Reading help = Read({"--help"}, "./probe-built");
  // rfind from position 0 finds the text only at the very start.
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("usage: probe-built [options] FILE\n", 0), 0u);
  EXPECT_EQ(help.status, 0);
}

}  // namespace
