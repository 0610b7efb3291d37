// Files written whole: a write through symbolic links lands in the file at their end, which
// keeps its mode, and the links stay; a new file (a replay) never replaces anything there,
// not even what another process makes meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/replay/replay_files.h"
#include "platform_support.h"
#include "process_state.h"

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What a new file gets: 0666 less the umask.
mode_t UsualMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Every name below dir, as paths relative to it, sorted; links are names, never followed.
std::vector<std::string> Tree(const fs::path& dir, const fs::path& below = "") {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / below)) {
    const fs::path name = below / e.path().filename();
    names.push_back(name);
    if (fs::is_directory(e.symlink_status())) {
      const std::vector<std::string> inside = Tree(dir, name);
      names.insert(names.end(), inside.begin(), inside.end());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Write(const fs::path& file, const std::string& bytes, mode_t mode) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  fs::permissions(file, static_cast<fs::perms>(mode));
}

struct LinkCase {
  const char* what;
  // Links made in this order below the test's folder: its path, and what it reads ("@" at
  // the start stands for the test's folder, for an absolute link).
  std::vector<std::pair<std::string, std::string>> links;
  std::string end;  // the file that the write must land in
  bool endThere;    // it holds older bytes and mode 0600 before the write
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }
};

class LinkedWrites : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedWrites, LandInTheFileAtTheEndAndKeepEveryLinkAndItsMode) {
  const LinkCase& c = GetParam();
  const fs::path dir = testsupport::TempDir("linked-writes");
  fs::create_directories(dir / "cfg");
  fs::create_directories((dir / c.end).parent_path());
  if (c.endThere) Write(dir / c.end, "old", 0600);
  for (const auto& [link, reads] : c.links) {
    fs::create_directories((dir / link).parent_path());
    fs::create_symlink(reads[0] == '@' ? dir.string() + reads.substr(1) : reads, dir / link);
  }
  const std::vector<std::string> before = Tree(dir);

  ASSERT_EQ(plat::WriteFileAtomically(dir / "cfg/settings.ini", "new", 3), "");
  EXPECT_EQ(testsupport::Slurp(dir / c.end), "new");
  EXPECT_EQ(ModeOf(dir / c.end), c.endThere ? 0600 : UsualMode());
  for (const auto& [link, reads] : c.links) {
    ASSERT_TRUE(fs::is_symlink(dir / link)) << link << " is no longer a link";
    EXPECT_EQ(fs::read_symlink(dir / link).string(), reads[0] == '@' ? dir.string() + reads.substr(1) : reads);
  }
  std::vector<std::string> after = before;  // the end is new, nothing else
  if (!c.endThere) after.push_back(c.end), std::sort(after.begin(), after.end());
  EXPECT_EQ(Tree(dir), after) << "a temporary is left, or a link was replaced";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkedWrites,
    ::testing::Values(
        LinkCase{"PlainFile", {}, "cfg/settings.ini", true}, LinkCase{"NewFile", {}, "cfg/settings.ini", false},
        LinkCase{
            "RelativeLinkIntoAnotherFolder", {{"cfg/settings.ini", "../real/settings.ini"}}, "real/settings.ini", true},
        LinkCase{"AbsoluteLink", {{"cfg/settings.ini", "@/real/settings.ini"}}, "real/settings.ini", true},
        LinkCase{"ChainOfLinksEachReadFromItsFolder",
                 {{"mid/deeper/link", "../../real/settings.ini"}, {"cfg/settings.ini", "../mid/deeper/link"}},
                 "real/settings.ini",
                 true},
        LinkCase{"LinkToAFileNotThereYet", {{"cfg/settings.ini", "../real/settings.ini"}}, "real/settings.ini", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(LinkedWrites, WhatCannotBeWrittenIsAFailureAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;
  };
  const Case cases[] = {
      {"a loop", {{"cfg/settings.ini", "other"}, {"cfg/other", "settings.ini"}}},
      {"a link to a folder", {{"cfg/settings.ini", "../real"}}},
      {"a link into a folder that is not there", {{"cfg/settings.ini", "../none/settings.ini"}}},
  };
  for (const Case& c : cases) {
    const fs::path dir = testsupport::TempDir("linked-failures");
    fs::create_directories(dir / "cfg");
    fs::create_directories(dir / "real");
    for (const auto& [link, reads] : c.links) fs::create_symlink(reads, dir / link);
    const std::vector<std::string> before = Tree(dir);
    EXPECT_NE(plat::WriteFileAtomically(dir / "cfg/settings.ini", "new", 3), "") << c.what;
    EXPECT_EQ(Tree(dir), before) << c.what;
    fs::remove_all(dir);
  }
}

TEST(LinkedWrites, ALinkedSettingsFileGetsTheSettingAndKeepsItsLinkAndMode) {
  const testsupport::NoPathOverrides paths;
  const fs::path dir = testsupport::TempDir("linked-settings");
  Write(dir / "dotfiles/settings.ini", "[Varnel]\nbit=8\n", 0600);
  fs::create_directories(dir / "config/Orvindel");
  fs::create_symlink("../../dotfiles/settings.ini", dir / "config/Orvindel/settings.ini");
  plat::pathOverrides().settingsFile = dir / "config/Orvindel/settings.ini";

  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "bit", "16"));
  EXPECT_TRUE(fs::is_symlink(dir / "config/Orvindel/settings.ini"));
  EXPECT_EQ(testsupport::Slurp(dir / "dotfiles/settings.ini"), "[Varnel]\nbit=16\n");
  EXPECT_EQ(ModeOf(dir / "dotfiles/settings.ini"), 0600);
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "bit"), "16");
  fs::remove_all(dir);
}

std::string Numbered(int n) { return "game-" + std::to_string(n); }

TEST(NewFiles, TakeTheFirstFreeNameAndReplaceNothingThere) {
  const fs::path dir = testsupport::TempDir("new-files");
  // Taken: a file, a dangling link and a folder; free: game-4.
  Write(dir / "game-1", "theirs", 0644);
  fs::create_symlink("nowhere", dir / "game-2");
  fs::create_directory(dir / "game-3");
  fs::path written;
  ASSERT_EQ(plat::WriteNewFile(dir, Numbered, 10, "mine", 4, written), "");
  EXPECT_EQ(written, dir / "game-4");
  EXPECT_EQ(testsupport::Slurp(dir / "game-4"), "mine");
  EXPECT_EQ(ModeOf(dir / "game-4"), UsualMode());
  EXPECT_EQ(testsupport::Slurp(dir / "game-1"), "theirs");
  EXPECT_EQ(fs::read_symlink(dir / "game-2"), "nowhere");
  EXPECT_EQ(Tree(dir), (std::vector<std::string>{"game-1", "game-2", "game-3", "game-4"}));

  // With every name taken the write fails, and leaves no temporary.
  EXPECT_NE(plat::WriteNewFile(dir, Numbered, 4, "more", 4, written), "");
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(Tree(dir), (std::vector<std::string>{"game-1", "game-2", "game-3", "game-4"}));
  fs::remove_all(dir);
}

TEST(NewFiles, GamesThatEndTogetherInSeveralProcessesKeepEveryReplay) {
  // Several processes end a game in the same second with the same ship and score, each with
  // a journal of its own, let go together: every replay is kept, under names of its own.
  constexpr int kProcesses = 8;
  const fs::path dir = testsupport::TempDir("replay-race");
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 0) ::_exit(3);  // waits until the parent closes its end
      plat::replay::Header h;
      h.date = 1797600003;
      h.finalScore = 250;
      std::filesystem::path written;
      const std::string why =
          plat::replay::WriteReplayFile(dir / "replays", h, std::vector<uint8_t>(4096, uint8_t(i)), &written);
      ::_exit(why.empty() && !written.empty() ? 0 : 2);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed: status " << status;
  }
  plat::replay::Header h;
  h.date = 1797600003;
  h.finalScore = 250;
  std::set<std::string> journals;
  const std::vector<std::string> names = Tree(dir / "replays");
  for (const std::string& name : names) journals.insert(testsupport::Slurp(dir / "replays" / name));
  EXPECT_EQ(names.size(), size_t{kProcesses}) << "a replay was replaced, or a temporary is left";
  EXPECT_EQ(journals.size(), size_t{kProcesses}) << "a replay was replaced";
  EXPECT_TRUE(std::count(names.begin(), names.end(), plat::replay::ReplayName(h, 1)));
  EXPECT_TRUE(std::count(names.begin(), names.end(), plat::replay::ReplayName(h, kProcesses)));
  fs::remove_all(dir);
}

}  // namespace
