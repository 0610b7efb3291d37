// The registration store on its own: identifiers as text, and a file that other
// classes share.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "inputlib/comp_registry.h"

namespace {

namespace fs = std::filesystem;
using comp::Guid;

// Checks the conversion of GUIDs to and from text, then the store's lookups and updates against
// the file itself. The store tests share a fixture that points XDG_CONFIG_HOME at a new temporary
// folder, so RegistryPath leads there and no real registration is touched. They fill the file
// through RegisterClass or by hand, then compare its raw text with what FindClass and
// ClassFromProgId report. These two ids stand for two unrelated classes.
constexpr Guid someClass{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
constexpr Guid otherClass{0xFEDCBA98, 0x7654, 0x3210, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};

TEST(GuidText, ReadsTheBracedFormAndRejectsEverythingElse) {
  Guid g;
  ASSERT_TRUE(comp::GuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}", g)) << "a braced GUID is read";
  EXPECT_EQ(g, someClass);
  // Lower-case digits are read as well, but the text written back is always upper case, as the
  // next check on otherClass shows.
  ASSERT_TRUE(comp::GuidFromString("{fedcba98-7654-3210-fedc-ba9876543210}", g)) << "a braced GUID is read";
  EXPECT_EQ(g, otherClass);
  EXPECT_EQ(comp::GuidToString(otherClass), "{FEDCBA98-7654-3210-FEDC-BA9876543210}");
  const char* bad[] = {
      "",
      "01234567-89AB-CDEF-0123-456789ABCDEF",     // no braces
      "{01234567-89AB-CDEF-0123-456789ABCDE}",    // a digit short
      "{01234567-89AB-CDEF-0123-456789ABCDEF0}",  // a digit long
      "{01234567-89AB-CDEF-0123+456789ABCDEF}",   // wrong separator
      "{0123456G-89AB-CDEF-0123-456789ABCDEF}",   // not hexadecimal
      "{01234567-89AB-CDEF-0123-456789ABCDEF ",   // no closing brace
  };
  for (const char* text : bad) {
    Guid untouched = someClass;
    EXPECT_FALSE(comp::GuidFromString(text, untouched)) << text;
    EXPECT_EQ(untouched, someClass) << text;
  }
}

// Each test gets a configuration folder of its own and puts the old one back.
class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Remembers whether the variable existed at all, since unset and empty are different states to
    // restore. It is saved before the folder is made because TearDown runs even when SetUp fails.
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    char pattern[] = "/tmp/brask-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) {
      setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ec;
    // This overload reports errors through ec instead of throwing, so a failed clean-up does not
    // disturb the test's result.
    fs::remove_all(dir_, ec);
  }
  // Returns the whole file as it stands. A missing file gives an empty string, the same as an
  // empty one.
  static std::string Text() {
    std::ifstream in(comp::RegistryPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The name and the threading model are fixed, which is why "Thing" and "Apartment" appear in the
  // expected file text.
  static comp::ClassRegistration Reg(const Guid& g, const std::string& progId, const std::string& path) {
    return comp::ClassRegistration{g, "Thing", path, "Apartment", progId};
  }

  fs::path dir_;
  std::string old_;
  bool hadOld_ = false;
};

TEST_F(RegistryStore, LivesUnderTheConfigurationFolder) {
  EXPECT_EQ(comp::RegistryPath(), dir_ / "components" / "registry.ini");
  // Unset, empty or relative: the home folder's .config, never a folder under the current one.
  const char* home = std::getenv("HOME");
  // A copy, because the pointer from getenv may not survive the setenv below. The pointer itself
  // is later used only to tell whether HOME was set.
  const std::string oldHome = home ? home : "";
  setenv("HOME", "/home/someone", 1);
  for (const char* xdg : {"", "relative/config", "./config"}) {
    setenv("XDG_CONFIG_HOME", xdg, 1);
    EXPECT_EQ(comp::RegistryPath(), fs::path("/home/someone/.config/components/registry.ini")) << "'" << xdg << "'";
  }
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(comp::RegistryPath(), fs::path("/home/someone/.config/components/registry.ini")) << "unset";
  // HOME is put back by hand because the fixture restores only XDG_CONFIG_HOME.
  if (home)
    setenv("HOME", oldHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(RegistryStore, RegisteringWritesBothSectionsAndFindsThemAgain) {
  ASSERT_EQ(comp::RegisterClass(Reg(someClass, "Lib.Thing", "/opt/lib/libthing.so")), comp::S_OK);
  // Comparing the full text also pins the order of the keys and the blank line that ends each
  // section. The second section is the link back from the name to the class id.
  EXPECT_EQ(Text(),
            "[CLSID\\{01234567-89AB-CDEF-0123-456789ABCDEF}]\n"
            "Name=Thing\nInprocServer32=/opt/lib/libthing.so\nThreadingModel=Apartment\nProgID=Lib.Thing\n\n"
            "[ProgID\\Lib.Thing]\nCLSID={01234567-89AB-CDEF-0123-456789ABCDEF}\n\n");
  const auto clsid = comp::ClassFromProgId("lib.THING");  // prog ids compare without case
  ASSERT_TRUE(clsid) << "the prog id is not registered";
  EXPECT_EQ(*clsid, someClass);
  const auto reg = comp::FindClass(someClass);
  ASSERT_TRUE(reg) << "the class is not registered";
  EXPECT_EQ(reg->libraryPath, "/opt/lib/libthing.so");
  EXPECT_EQ(reg->threadingModel, "Apartment");
  EXPECT_EQ(reg->progId, "Lib.Thing");
  // Registering again replaces, never doubles.
  ASSERT_EQ(comp::RegisterClass(Reg(someClass, "Lib.Thing", "/elsewhere/libthing.so")), comp::S_OK);
  EXPECT_EQ(comp::FindClass(someClass)->libraryPath, "/elsewhere/libthing.so");
  // A lookup returns a single match and could hide a stale duplicate section, so the raw text is
  // searched for the old path.
  EXPECT_EQ(Text().find("/opt/lib"), std::string::npos);
}

TEST_F(RegistryStore, OtherEntriesSurviveRegisterAndUnregister) {
  fs::create_directories(comp::RegistryPath().parent_path());
  // The comment line, the unknown key and the spaces around "=" must all come back byte for byte,
  // so the store cannot simply parse the file and write it out afresh.
  const std::string foreign =
      "; written by hand\n"
      "[CLSID\\{FEDCBA98-7654-3210-FEDC-BA9876543210}]\n"
      "InprocServer32=/usr/lib/libother.so\nCustom = kept\n";
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // RegisterClass reads it.
  std::ofstream(comp::RegistryPath()) << foreign;
  ASSERT_EQ(comp::RegisterClass(Reg(someClass, "Lib.Thing", "/a.so")), comp::S_OK);
  ASSERT_EQ(comp::UnregisterClass(someClass, "Lib.Thing"), comp::S_OK);
  EXPECT_EQ(Text(), foreign);
  EXPECT_FALSE(comp::FindClass(someClass));
  EXPECT_FALSE(comp::ClassFromProgId("Lib.Thing"));
  EXPECT_EQ(comp::FindClass(otherClass)->libraryPath, "/usr/lib/libother.so");
}

TEST_F(RegistryStore, UnregisterLeavesAProgIdThatAnotherClassTook) {
  ASSERT_EQ(comp::RegisterClass(Reg(someClass, "Lib.Thing", "/a.so")), comp::S_OK);
  ASSERT_EQ(comp::RegisterClass(Reg(otherClass, "Lib.Thing", "/b.so")), comp::S_OK);
  // The second registration made the prog id point to otherClass. Unregistering someClass
  // therefore has to look at whom the name belongs to before removing it, and here may delete only
  // the class section.
  ASSERT_EQ(comp::UnregisterClass(someClass, "Lib.Thing"), comp::S_OK);
  EXPECT_FALSE(comp::FindClass(someClass));
  ASSERT_TRUE(comp::ClassFromProgId("Lib.Thing")) << "the other class keeps the prog id";
  EXPECT_EQ(*comp::ClassFromProgId("Lib.Thing"), otherClass);
}

TEST_F(RegistryStore, MissingOrBrokenEntriesAreNotFound) {
  EXPECT_FALSE(comp::ClassFromProgId("Lib.Thing"));  // no file at all
  // Removing what was never there counts as success, so unregistering can be repeated.
  EXPECT_EQ(comp::UnregisterClass(someClass, "Lib.Thing"), comp::S_OK);
  fs::create_directories(comp::RegistryPath().parent_path());
  // Two kinds of damage: a prog id whose class id cannot be read, and a class section without a
  // library path. Both are reported as not found rather than as half-filled results.
  std::ofstream(comp::RegistryPath()) << "[ProgID\\Lib.Thing]\nCLSID=not-a-guid\n"
                                         "[CLSID\\{01234567-89AB-CDEF-0123-456789ABCDEF}]\nName=no path\n";
  EXPECT_FALSE(comp::ClassFromProgId("Lib.Thing"));
  EXPECT_FALSE(comp::FindClass(someClass));
}

TEST_F(RegistryStore, AFailedWriteReportsFailureAndKeepsTheStore) {
  ASSERT_EQ(comp::RegisterClass(Reg(someClass, "Lib.Thing", "/a.so")), comp::S_OK);
  const std::string before = Text();
  // A folder where the temporary file would go: the write cannot happen, even for root.
  fs::create_directory(comp::RegistryPath().string() + ".tmp" + std::to_string(::getpid()));
  // The folder made above has the name of the store's temporary file, such as registry.ini.tmp42
  // for process 42, and a folder cannot be opened for writing. If the store's naming changes, this
  // test must follow, or the write will succeed.
  EXPECT_EQ(comp::RegisterClass(Reg(otherClass, "Lib.Other", "/b.so")), comp::E_FAIL);
  EXPECT_EQ(comp::UnregisterClass(someClass, "Lib.Thing"), comp::E_FAIL);
  EXPECT_EQ(Text(), before);
}

}  // namespace
