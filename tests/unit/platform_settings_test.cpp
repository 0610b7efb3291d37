// The settings store: INI text under Orvindel/settings.ini, written atomically.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform_support.h"
#include "process_state.h"

namespace {

using testsupport::Slurp;

// Creates the parent folders first, because the fixture itself never makes the Orvindel folder.
// Binary mode keeps CR LF and other bytes exactly as given. The unnamed stream closes at the end
// of the statement, so the text is on disk when this returns, and any earlier content is replaced.
void Spit(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Points the store at a file under a temporary directory through the settingsFile override, so
// GetSetting and SaveSetting in these tests work on file_, whose raw bytes the tests then compare.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir("settings");
    file_ = dir_ / "Orvindel" / "settings.ini";
    plat::pathOverrides().settingsFile = file_;
  }
  // The override outlives the fixture object, so it is cleared here; otherwise a later test in
  // this process would still be sent to a path in the deleted directory.
  void TearDown() override {
    plat::pathOverrides().settingsFile.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, file_;
};

TEST_F(SettingsStore, RoundTripCreatesTheFileAndKeepsBothKeys) {
  // With no file yet, the result is an empty optional, which differs from a present but empty
  // value.
  EXPECT_FALSE(plat::GetSetting("Orvindel", "Varnel", "bit"));
  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "bit", "16")) << "the settings file was not written";
  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "Life", "-3")) << "the settings file was not written";
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "bit"), "16");
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "Life"), "-3");
  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "bit", "8")) << "the settings file was not written";
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "bit"), "8");
  // Replacing bit keeps its place ahead of Life, and the first argument, Orvindel, does not appear
  // in the text.
  EXPECT_EQ(Slurp(file_), "[Varnel]\nbit=8\nLife=-3\n");
}

TEST_F(SettingsStore, OtherSectionsKeysAndUnreadableLinesSurviveAWrite) {
  Spit(file_,
       "; written by hand\n[Other]\nbit=99\n\n[Varnel]\nLife=7\ngarbage line without equals\nextra = kept \n"
       "[Last]\nx=1\n");
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "bit"), std::nullopt) << "a key of another section";
  // Blanks around the key and value are dropped on reading, while the line itself keeps them
  // through the writes below.
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "extra"), "kept");
  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "bit", "16")) << "the settings file was not written";
  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "Life", "4")) << "the settings file was not written";
  // Life is replaced where it stood. The new key bit goes at the end of [Varnel], before [Last],
  // since at the end of the file it would belong to [Last].
  EXPECT_EQ(Slurp(file_),
            "; written by hand\n[Other]\nbit=99\n\n[Varnel]\nLife=4\ngarbage line without equals\nextra = kept \n"
            "bit=16\n[Last]\nx=1\n");
  EXPECT_EQ(plat::GetSetting("Orvindel", "Other", "bit"), "99");
  EXPECT_EQ(plat::GetSetting("Orvindel", "Last", "x"), "1");
}

// Files as editors write them: a byte-order mark at the start, CR LF line ends. Both keys
// read, and a write replaces them in the one [Varnel] section, keeping the mark, the
// comment and the other section.
TEST_F(SettingsStore, ByteOrderMarkAndCrLfFilesReadAndKeepTheirOneSection) {
  const std::string bom = "\xEF\xBB\xBF";
  // In the CR LF cases afterWrite has bare LF throughout: a write changes the line ends of
  // untouched lines too.
  struct Case {
    const char* what;
    std::string text, afterWrite;
  } cases[] = {
      {"mark, LF", bom + "[Varnel]\nbit=16\nLife=2\n; mine\n[Other]\nk=v\n",
       bom + "[Varnel]\nbit=8\nLife=5\n; mine\n[Other]\nk=v\n"},
      {"mark, CR LF", bom + "[Varnel]\r\nbit=16\r\nLife=2\r\n; mine\r\n[Other]\r\nk=v\r\n",
       bom + "[Varnel]\nbit=8\nLife=5\n; mine\n[Other]\nk=v\n"},
      {"CR LF", "[Varnel]\r\nbit=16\r\nLife=2\r\n; mine\r\n[Other]\r\nk=v\r\n",
       "[Varnel]\nbit=8\nLife=5\n; mine\n[Other]\nk=v\n"},
      {"mark before a comment", bom + "; mine\n[Varnel]\nbit=16\nLife=2\n[Other]\nk=v\n",
       bom + "; mine\n[Varnel]\nbit=8\nLife=5\n[Other]\nk=v\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Overwrites what the previous case left, so the cases do not depend on each other.
    Spit(file_, c.text);
    EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "bit"), "16");
    EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "Life"), "2");
    EXPECT_EQ(plat::GetSetting("Orvindel", "Other", "k"), "v");
    ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "bit", "8")) << "the settings file was not written";
    ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "Life", "5")) << "the settings file was not written";
    EXPECT_EQ(Slurp(file_), c.afterWrite);
    EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "bit"), "8");
  }
}

TEST_F(SettingsStore, MalformedFileReadsWhatItCanAndGivesTextAsWritten) {
  // "[Varnel" lacks its closing bracket and does not open the section, so bit=nope is not the
  // value found; the later, complete header supplies abc. The tail adds an empty key, a key
  // without an equals sign and an empty section name.
  Spit(file_, "\x01\x02 binary junk\n[Varnel\nbit=nope\n[Varnel]\r\nbit=abc\r\n=5\nLife\n[]\n");
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "bit"), "abc") << "the reader converts; the store keeps text";
  // A bare "Life" line counts as absent, not as an empty value.
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "Life"), std::nullopt);
  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "Life", "2")) << "the settings file was not written";
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "Life"), "2");
  EXPECT_EQ(plat::GetSetting("Orvindel", "Varnel", "bit"), "abc");
}

TEST_F(SettingsStore, WriteReplacesTheFileRatherThanRewritingItInPlace) {
  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "bit", "8")) << "the settings file was not written";
  // A second name for the old file: an in-place write would change it too.
  const auto old = dir_ / "old.ini";
  // A hard link needs an existing file, hence the save before it. Placing it in dir_ keeps it out
  // of the folder listed below.
  ASSERT_EQ(::link(file_.c_str(), old.c_str()), 0);
  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "bit", "16")) << "the settings file was not written";
  // The old name still reaches the old content, so the second save put a new file under
  // settings.ini.
  EXPECT_EQ(Slurp(old), "[Varnel]\nbit=8\n");
  EXPECT_EQ(Slurp(file_), "[Varnel]\nbit=16\n");
  for (const auto& e : std::filesystem::directory_iterator(file_.parent_path()))
    EXPECT_EQ(e.path().filename(), "settings.ini") << "no temporary file is left behind";
}

TEST_F(SettingsStore, FailedWriteReportsFalseAndLeavesTheOldFile) {
  if (::geteuid() == 0) {
    // root ignores directory permissions: make the file's name a directory's instead.
    plat::pathOverrides().settingsFile = dir_ / "blocked";
    // The inner folder makes "blocked" non-empty, so neither renaming a file over it nor a plain
    // remove can clear the way.
    std::filesystem::create_directories(dir_ / "blocked" / "inside");
    EXPECT_FALSE(plat::SaveSetting("Orvindel", "Varnel", "bit", "16"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "blocked" / "inside"));
    return;
  }
  ASSERT_TRUE(plat::SaveSetting("Orvindel", "Varnel", "bit", "8")) << "the settings file was not written";
  ::chmod(file_.parent_path().c_str(), 0500);
  // Mode 0500 bars creating or renaming entries in the folder, though settings.ini itself stays
  // writable. This is an EXPECT so that a failure still reaches the chmod back to 0700, without
  // which TearDown could not delete the file.
  EXPECT_FALSE(plat::SaveSetting("Orvindel", "Varnel", "bit", "16"));
  ::chmod(file_.parent_path().c_str(), 0700);
  EXPECT_EQ(Slurp(file_), "[Varnel]\nbit=8\n");
}

// Does not use the fixture, since its override would replace the path that is to be worked out
// from the environment.
TEST(SettingsLocation, XdgConfigHomeOrHomeDotConfig) {
  const testsupport::NoPathOverrides paths;
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards oldXdg
  // only tells whether the variable was set.
  const std::string keepXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string keepHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(plat::SettingsFile("Orvindel"), "/tmp/cfg/Orvindel/settings.ini");
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // A relative XDG_CONFIG_HOME is treated as if unset, giving the same path as the unset case
  // below.
  EXPECT_EQ(plat::SettingsFile("Orvindel"), "/home/player/.config/Orvindel/settings.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(plat::SettingsFile("Orvindel"), "/home/player/.config/Orvindel/settings.ini");
  // If the variable was not set at the start, it stays unset, as the unsetenv above left it.
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1);
  ::setenv("HOME", keepHome.c_str(), 1);
}

}  // namespace
