// varnel-sim as a scenario's author sees it: exit statuses, the files it writes,
// repeatable runs; and, in-process, the limits that stop a misbehaving game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include <fstream>

#include "platform/headless/harness.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform_support.h"

namespace {

using testsupport::Slurp;

// The status stays -1 unless the command exited normally, so it can't be mistaken for one of the
// exit statuses the tests expect. A log is read from the run's output folder by its file name.
struct SimRun {
  int status = -1;
  std::filesystem::path out;
  std::string log(const char* name) const { return Slurp(out / name); }
};

// Plays a scenario with varnel-sim into a fresh folder.
SimRun Sim(const std::string& name, const std::string& scenario, const std::string& extra = "") {
  // The run goes through the shell and blocks until it ends, so its files can be read on return.
  // Name and extra enter the command unquoted: extra may hold several arguments, and name must
  // hold nothing that the shell would split or interpret. Standard error goes beside the output
  // folder, not into it.
  SimRun r;
  const auto dir = testsupport::TempDir("sim-" + name);
  std::ofstream(dir / "s.scn") << scenario;
  r.out = dir / "out";
  const std::string cmd = std::string(VARNEL_PROGRAM_DIR) + "/varnel-sim --scenario " + (dir / "s.scn").string() +
                          " --out " + r.out.string() + " " + extra + " 2>" + (dir / "stderr.txt").string();
  const int raw = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
  // and WEXITSTATUS takes the 2 back out.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(Sim, WritesShotStateAndLogs) {
  const SimRun r = Sim("outputs", "wait screen logo\nwait ms 40\nshot frames/logo.png\nstate logo.json\n");
  ASSERT_EQ(r.status, 0) << r.log("messages.log");
  const std::string png = Slurp(r.out / "frames" / "logo.png");
  // 33 bytes are the PNG signature (8) and the whole IHDR chunk (25), so the substrings below stay
  // in range.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Width and height are big-endian 32-bit numbers at bytes 16 and 20: 0x0280 is 640 and 0x01E0 is
  // 480. The length 8 is passed because the text holds zero bytes, at which a plain literal would
  // end.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8)) << "640 x 480";
  const std::string state = r.log("logo.json");
  EXPECT_NE(state.find("\"screen\": \"logo\""), std::string::npos) << state;
  // The logo screen is reached at 0 ms, so the state taken after the 40 ms wait reads exactly 40.
  EXPECT_NE(state.find("\"ms\": 40"), std::string::npos) << state;
  const std::string trace = r.log("trace.log");
  EXPECT_NE(trace.find("enter startup"), std::string::npos) << trace;
  EXPECT_NE(trace.find("enter logo"), std::string::npos) << trace;
  EXPECT_TRUE(std::filesystem::exists(r.out / "sounds.log"));
  EXPECT_TRUE(std::filesystem::exists(r.out / "settings.ini")) << "the shutdown writes the harness's settings file";
}

struct Failing {
  const char* what;
  const char* scenario;
  int status;
  const char* message;  // found in messages.log and on standard error
  friend void PrintTo(const Failing& f, std::ostream* os) { *os << f.what; }
};

class SimFails : public ::testing::TestWithParam<Failing> {};

// The message must appear in both places, the log in the output folder and the captured standard
// error in the folder above it.
TEST_P(SimFails, WithTheStatusAndAMessageNamingTheLine) {
  const Failing& f = GetParam();
  const SimRun r = Sim("fail", f.scenario);
  EXPECT_EQ(r.status, f.status) << f.what;
  for (const std::string& said : {r.log("messages.log"), Slurp(r.out.parent_path() / "stderr.txt")})
    EXPECT_NE(said.find(f.message), std::string::npos) << f.what << ": " << said;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimFails,
    ::testing::Values(
        Failing{"a failed expect", "wait screen logo\n\nexpect ms > 5\n", 1, "line 3: expected ms > 5, but it is 0"},
        Failing{"a timed-out wait", "wait screen options 300\n", 1, "line 1: timed out after 300 ms"},
        Failing{"an unknown field", "wait screen logo\nexpect nosuchField == 1\n", 1, "no field is called"},
        Failing{"the game ends while a wait is pending", "wait screen logo\nclose\nwait flips 100000\n", 1,
                "line 3: the game ended"},
        Failing{"an unknown command", "wait screen logo\njump 3\n", 1, "line 2: unknown command 'jump'"},
        Failing{"a bad key", "down Q\n", 1, "line 1: 'Q' is not a key"},
        Failing{"a file outside the output folder", "shot ../x.png\n", 1, "inside the output folder"},
        Failing{"a wait without its count", "wait ms\n", 1, "line 1: wait ms needs a count"},
        Failing{"a screen that does not exist", "wait screen menu\n", 1, "line 1: 'menu' is not a screen"}));

// A normal shutdown writes the settings file, so an unchanged file shows that this ending skipped
// that write. The comparison is byte for byte, with Life=4 there as a second value that must
// survive.
TEST(Sim, ErrorReachingTheTopIsStatusTwoAndLeavesTheSettingsAlone) {
  const auto dir = testsupport::TempDir("depth-settings");
  const auto ini = dir / "settings.ini";
  const std::string text = "[Varnel]\nbit=12\nLife=4\n";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // program starts.
  std::ofstream(ini) << text;
  const SimRun r = Sim("depth", "wait screen title\n", "--settings " + ini.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.log("messages.log").find("not supported"), std::string::npos) << r.log("messages.log");
  EXPECT_EQ(Slurp(ini), text);
}

// Two separate processes write to separate folders. Waiting for a flip count fixes the frame that
// is shot, and the picture, the state and the trace must then match byte for byte.
TEST(Sim, TheSameScenarioGivesTheSameFrameAndState) {
  const std::string scn = "wait screen logo\nwait until flips >= 37\nshot a.png\nstate a.json\n";
  const SimRun a = Sim("repeat1", scn), b = Sim("repeat2", scn);
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  EXPECT_EQ(Slurp(a.out / "a.png"), Slurp(b.out / "a.png"));
  EXPECT_EQ(Slurp(a.out / "a.json"), Slurp(b.out / "a.json"));
  EXPECT_EQ(a.log("trace.log"), b.log("trace.log"));
}

// In-process: a game that spins or hangs in its shutdown is stopped with status 1.
class HarnessLimits : public ::testing::Test {
 protected:
  // Runs inside the death test's child. The backend is reset before the limit and the harness are
  // set, since a reset afterwards would undo the setup, and the scenario starts once the backend
  // knows its harness. The fixture owns the harness; the backend is only given a pointer to it.
  plat::Harness& Make(const std::string& text) {
    plat::Scenario s;
    s.name = "limits.scn";
    std::string error;
    EXPECT_TRUE(plat::ParseScenario(text, s, error)) << error;
    backend_ = &plat::UseHeadlessBackend();
    backend_->Reset();  // another test may have left keys, a harness or a throwing end
    backend_->SetPollLimit(100000);
    harness_ = std::make_unique<plat::Harness>(*backend_, std::move(s), out_);
    backend_->SetHarness(harness_.get());
    harness_->Start();
    return *harness_;
  }
  void TearDown() override {
    // Make runs only in the forked children, so in the parent this pointer is still null and there
    // is nothing to reset.
    if (backend_) backend_->Reset();
  }
  plat::HeadlessBackend* backend_ = nullptr;
  std::unique_ptr<plat::Harness> harness_;
  // Made before the death test's child is forked, so that the test program removes it: the
  // child ends without running any exit code.
  const std::filesystem::path out_ = testsupport::TempDir("limits");
};

// The loop never waits, so the poll count passes the 100000 set in Make while the scenario is
// still at its first line. The name in the expected message is the one Make gives the scenario.
TEST_F(HarnessLimits, PollingWithoutWaitingIsARunaway) {
  EXPECT_EXIT(
      {
        Make("wait ms 10\n");
        for (;;) plat::B().CountPoll();
      },
      ::testing::ExitedWithCode(1), "limits.scn line 1: runaway");
}

// Five rounds of 90000 polls make 450000, far over the limit of 100000, yet no single round
// reaches it. The exit with 0 therefore shows that each wait starts the count again.
TEST_F(HarnessLimits, WaitingStopsTheRunawayCount) {
  EXPECT_EXIT(
      {
        Make("wait exit\n");
        for (int i = 0; i < 5; ++i) {
          for (int k = 0; k < 90000; ++k) plat::B().CountPoll();
          plat::Wait();
        }
        plat::EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The exit status carries the result: the unload handler exits with the clock's milliseconds, so 5
// means the close came on time, while 99 would mean that the wait ran to its end without it.
TEST_F(HarnessLimits, AWaitUntilATickLetsTheScenarioActAtEveryMillisecond) {
  // A loop that sleeps until a tick far ahead still sees the close the scenario gives at
  // 5 ms, at 5 ms: the clock moved there 1 ms at a time with the harness running at each.
  EXPECT_EXIT(
      {
        plat::SetUnloadHandler([this] { std::_Exit(static_cast<int>(backend_->Ms())); });
        Make("wait ms 5\nclose\n");
        plat::WaitUntil(1000);
        std::_Exit(99);
      },
      ::testing::ExitedWithCode(5), "");
}

// The handler waits on every turn, which keeps the runaway count from ending it, so only the
// shutdown's own time limit can. The loop after Make lets the clock run until the scenario's close
// takes effect.
TEST_F(HarnessLimits, AShutdownThatNeverEndsFailsAfterItsLimit) {
  EXPECT_EXIT(
      {
        plat::SetUnloadHandler([] {
          for (;;) plat::Wait();
        });
        Make("close\n");
        for (;;) plat::Wait();
      },
      ::testing::ExitedWithCode(1), "shutdown did not finish within 10000 ms");
}

}  // namespace
