// The verifier's child, played by stand-ins for the harness: what it may write, what it
// sees of the environment, and how each of its limits ends it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "board/verifier.h"

namespace {

class VerifierTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/board-verifier-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "game" / "data");
    std::filesystem::create_directories(folder_ / "tmp");
    setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);  // the children's folders go here
    config_.programFolder = folder_ / "game";
    config_.stageData = 42;
    config_.limits.cpuBaseSeconds = 1;
    // Real time: 4 s, so that a spinning child meets its 1 s of processor time first even
    // on a crowded machine.
    config_.limits.wallFactor = 2;
    config_.limits.wallExtraSeconds = 2;
    header_.frames = 6000;
    header_.finalScore = 1000;
    header_.stageData = 42;
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // A stand-in for varnel-sim: a shell script with this body.
  void Harness(const std::string& body) {
    config_.sim = folder_ / "sim.sh";
    std::ofstream(config_.sim) << "#!/bin/sh\n" << body;
    chmod(config_.sim.c_str(), 0755);
  }

  board::Verdict Run() { return board::Verify(config_, {1, 2, 3}, header_, nullptr); }

  std::filesystem::path folder_;
  board::VerifierConfig config_;
  plat::replay::Header header_;
};

TEST_F(VerifierTest, TheChildWritesOnlyItsOwnFolderSeesOnlyItAndLeavesNothing) {
  const std::filesystem::path outside = folder_ / "escaped";
  Harness(
      "echo \"$HOME $TMPDIR $XDG_DATA_HOME $(pwd) $(env | grep -c .)\" > seen\n"
      "echo x > " +
      outside.string() +
      " 2>/dev/null\n"
      "cp seen " +
      (folder_ / "seen").string() +
      " 2>/dev/null\n"
      "cat seen >&2\n"
      "echo 'replay ends: frame 6000, score 1000, 100 checkpoints matched'\n");
  const board::Verdict v = Run();
  EXPECT_EQ(v.kind, board::VerdictKind::Verified) << v.reason;
  EXPECT_EQ(v.score, 1000);
  if (board::LandlockAbi() > 0) {
    EXPECT_FALSE(std::filesystem::exists(outside)) << "with Landlock the child writes nothing outside its folder";
    EXPECT_FALSE(std::filesystem::exists(folder_ / "seen"));
  } else {
    GTEST_LOG_(INFO) << "no Landlock on this kernel: writes outside the child's folder are not confined";
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "tmp")) << "the child's folder is removed after it";
}

TEST_F(VerifierTest, EachLimitEndsTheChildAndIsJudged) {
  struct Case {
    const char* body;
    board::VerdictKind kind;
    const char* reason;
  };
  const Case cases[] = {
      {"while :; do :; done\n", board::VerdictKind::Rejected, "processor time"},  // the file asks too much
      {"exec sleep 100\n", board::VerdictKind::Retry, "real time"},               // stalled, not working: ours
      {"kill -9 $$\n", board::VerdictKind::Retry, "stopped by the system"},       // as the memory killer would
      {"exec head -c 100000000 /dev/zero > big\n", board::VerdictKind::Rejected, "wrote more"},  // past the file size
      {"echo 'varnel-sim: /x/game.replay: damaged: it is cut short' >&2; exit 2\n", board::VerdictKind::Rejected,
       "damaged: it is cut short"},
  };
  config_.limits.fileBytes = 1 << 20;
  for (const Case& c : cases) {
    Harness(c.body);
    const board::Verdict v = Run();
    EXPECT_EQ(v.kind, c.kind) << c.body << v.reason;
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << c.body << v.reason;
  }
}

}  // namespace
