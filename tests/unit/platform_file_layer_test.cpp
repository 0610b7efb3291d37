// The file layer: the game's file calls give the same answers, messages and files on
// the disk and on files kept in memory (which the fuzz targets use), and the memory
// form's own rules for paths and folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/dx.h"
#include "platform/files/file_layer.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/sound/sound_wav.h"
#include "platform_support.h"
#include "sound_test_wave.h"
#include "stage/stage_state.h"
#include "stagedata/BinAngsDL.h"
#include "stagedata/stage_loader.h"

namespace fs = std::filesystem;

namespace {

// Sets a file up through whichever layer is in use.
void Put(const fs::path& file, const std::string& bytes) {
  // ReplaceFile does not make folders, so they come first. A failed ASSERT leaves only this
  // helper; the case itself runs on.
  ASSERT_TRUE(plat::Files().MakeFolders(file.parent_path()));
  ASSERT_TRUE(plat::Files().ReplaceFile(file, bytes));
}

std::string Yes(bool b) { return b ? "yes" : "no"; }

// The cipher works on hex text, so the text is turned into hex, enciphered and turned back into
// the bytes of a script file. The seed is fixed because a case runs once per layer and the files
// left by both runs are compared byte by byte.
std::string Enciphered(const std::string& text) {
  BinAngsDL bin;
  bin.FixSeed(5);
  return BinAngs::HexToBytes(bin.Angs(BinAngs::BytesToHex(text)));
}

// Makes the bitmap in a folder of its own and removes it again, so that a case can store the bytes
// through either layer and its listing holds nothing else.
std::string BitmapBytes() {
  const fs::path file = testsupport::TempDir("file-layer-bmp") / "p.bmp";
  testsupport::WriteBmp(file, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080});
  const std::string bytes = testsupport::Slurp(file);
  fs::remove_all(file.parent_path());
  return bytes;
}

// Five unsigned 8-bit samples, where 128 is silence.
std::string WaveBytes() {
  const fs::path folder = testsupport::TempDir("file-layer-wav");
  const std::string bytes = testsupport::Slurp(sound_test::WriteWave(folder / "w.wav", {0, 64, 128, 255, 128}));
  fs::remove_all(folder);
  return bytes;
}

// One use of the game's file calls in a folder: what it answered, as text.
struct FileCase {
  const char* name;
  // Called once for each layer with the same root, so that paths in messages and answers agree.
  std::function<std::string(const fs::path& root)> run;
  std::string answer;  // what run gives, on either layer
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kNotFound = "ファイルが見つかりません";

// Where an empty text is a possible answer, brackets round it keep it visible. Answers are plain
// text so that one comparison serves all cases.
const FileCase kCases[] = {
    {"OpenBinReadsEveryByte",
     [](const fs::path& root) {
       // The length is given because the first byte is 0; without it the string would end before
       // it began.
       Put(root / "1.std", std::string("\x00\xFF\x41", 3));
       return SharedBinAngsDL().OpenBin((root / "1.std").string());
     },
     "00FF41"},
    {"OpenBinOfAMissingFile",
     [](const fs::path& root) { return "[" + SharedBinAngsDL().OpenBin((root / "none.std").string()) + "]"; }, "[]"},
    {"OpenBinOfAFolder",
     [](const fs::path& root) {
       plat::Files().MakeFolders(root / "data");
       return "[" + SharedBinAngsDL().OpenBin((root / "data").string()) + "]";
     },
     "[]"},
    {"OpenBinOfAnEmptyFile",
     [](const fs::path& root) {
       Put(root / "empty", "");
       return "[" + SharedBinAngsDL().OpenBin((root / "empty").string()) + "]";
     },
     "[]"},
    {"SaveBinReplacesTheFile",
     [](const fs::path& root) {
       Put(root / "out.bin", "old");
       return Yes(SharedBinAngsDL().SaveBin((root / "out.bin").string(), "00FF61"));
     },
     "yes"},
    {"SaveBinOfAnOddTextKeepsTheOldFile",
     [](const fs::path& root) {
       // Three hex digits do not make whole bytes, so the call answers no. What is left of "old"
       // is compared through the file listings.
       Put(root / "out.bin", "old");
       return Yes(SharedBinAngsDL().SaveBin((root / "out.bin").string(), "ABC"));
     },
     "no"},
    {"SaveBinIntoAMissingFolder",
     [](const fs::path& root) { return Yes(SharedBinAngsDL().SaveBin((root / "none" / "out.bin").string(), "00")); },
     "no"},
    {"SaveBinOverAFolder",
     [](const fs::path& root) {
       plat::Files().MakeFolders(root / "out.bin");
       return Yes(SharedBinAngsDL().SaveBin((root / "out.bin").string(), "00"));
     },
     "no"},
    {"TempFilePathOfAFolderAFileAndNothing",
     [](const fs::path& root) {
       Put(root / "f", "x");
       std::string answer;
       for (const char* name : {"", "f", "none"}) {
         // A new object for each path, so that an error from one cannot show up in the answer of
         // the next. A folder and a file both give 0, a missing path 1.
         BinAngsDL bin;
         std::string folder = (root / name).string();
         bin.TempFilePath(folder);
         answer += bin.GetErr();
       }
       return answer;
     },
     "001"},
    {"SettingsMadeOnAFirstRun",
     [](const fs::path& root) {
       // Neither the file nor its folders exist yet: the first read finds nothing, and the save
       // has to make them.
       plat::pathOverrides().settingsFile = root / "config" / "Orvindel" / "settings.ini";
       const bool before = plat::GetSetting("Orvindel", "Varnel", "bit").has_value();
       const bool saved = plat::SaveSetting("Orvindel", "Varnel", "bit", "16") &&
                          plat::SaveSetting("Orvindel", "Varnel", "Life", "-3");
       return Yes(before) + " " + Yes(saved) + " " + plat::GetSetting("Orvindel", "Varnel", "Life").value_or("none");
     },
     "no yes -3"},
    {"SettingsKeepAnotherSection",
     [](const fs::path& root) {
       plat::pathOverrides().settingsFile = root / "settings.ini";
       // The file starts with a byte order mark, has CRLF line ends, a line without "=", and the
       // key bit in another section. Saving bit=8 for Varnel must leave the 99 in Other alone.
       Put(root / "settings.ini", "\xEF\xBB\xBF[Other]\r\nbit=99\r\n[Varnel]\r\nLife=7\r\njunk\r\n");
       const std::string life = plat::GetSetting("Orvindel", "Varnel", "Life").value_or("none");
       const bool saved = plat::SaveSetting("Orvindel", "Varnel", "bit", "8");
       return life + " " + Yes(saved) + " " + plat::GetSetting("Orvindel", "Other", "bit").value_or("none");
     },
     "7 yes 99"},
    {"SettingsWhereAFileStandsForTheFolder",
     [](const fs::path& root) {
       plat::pathOverrides().settingsFile = root / "Orvindel" / "settings.ini";
       // The parent folder cannot be made, since a file already has its name.
       Put(root / "Orvindel", "not a folder");
       return Yes(plat::SaveSetting("Orvindel", "Varnel", "bit", "8"));
     },
     "no"},
    {"StageScriptLoads",
     [](const fs::path& root) {
       Put(root / "1.std", Enciphered("#TSHOT C:130 TYPE:7 NO:3 \r\n#TSHOT C:140 TYPE:2 NO:1 \r\n"));
       LoadStageScript((root / "1.std").string());
       std::string answer;
       // Column 0 holds the C value of each row; the third row shows that the table is 0 after the
       // last line of the script.
       for (int r = 0; r < 3; ++r) answer += std::to_string(stage.stageTable[r][0]) + " ";
       return answer;
     },
     "130 140 0 "},
    {"BitmapLoadsAtItsSize",
     [](const fs::path& root) {
       Put(root / "grf" / "p.bmp", BitmapBytes());
       dx::SurfacePtr s;
       DR7Mdl::LoadSurface(s, (root / "grf" / "p.bmp").string(), 3, 2);
       if (!s) return std::string("empty");
       // Pixel (1, 0) is green, 63 << 5 = 2016. Pixel (2, 1) is grey: 16 << 11, 32 << 5 and 16 add
       // up to 33808.
       return std::to_string(s->Width()) + "x" + std::to_string(s->Height()) + " " +
              std::to_string(testsupport::Raw(s, 1, 0)) + " " + std::to_string(testsupport::Raw(s, 2, 1));
     },
     "3x2 2016 33808" /* RGB565: green, then grey 0x808080 */},
    {"TruncatedOrMissingBitmapLeavesTheEntryEmpty",
     [](const fs::path& root) {
       // A bitmap's headers alone take at least 54 bytes, so a cut at 40 falls inside them.
       Put(root / "cut.bmp", BitmapBytes().substr(0, 40));
       dx::SurfacePtr cut, missing;
       DR7Mdl::LoadSurface(cut, (root / "cut.bmp").string(), 3, 2);
       DR7Mdl::LoadSurface(missing, (root / "none.bmp").string(), 3, 2);
       return Yes(cut != nullptr) + " " + Yes(missing != nullptr);
     },
     "no no"},
    {"WaveLoadsItsSamples",
     [](const fs::path& root) {
       Put(root / "w.wav", WaveBytes());
       const plat::LoadedWave w = plat::LoadWaveFile((root / "w.wav").string(), plat::MixFormat{});
       std::string answer = std::to_string(w.frames) + ":";
       // Silence, 128, becomes 0, and 64 becomes (64 - 128) * 256 = -16384. The ends come out as
       // -32767 and 32511, one off what that product gives, so the expected text pins the loader's
       // exact scaling.
       for (int16_t v : w.samples) answer += " " + std::to_string(v);
       try {
         plat::LoadWaveFile((root / "none.wav").string(), plat::MixFormat{});
       } catch (const dx::DxError&) { answer += "; none.wav refused"; }
       return answer;
     },
     "5: -32767 -16384 0 32511 0; none.wav refused"},
};

// What a folder holds after a case: each file's path below root and its bytes.
using Listing = std::map<std::string, std::string>;

// Only regular files are listed, so a folder left empty makes no difference between the layers.
Listing OnDisk(const fs::path& root) {
  Listing files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = testsupport::Slurp(e.path());
  return files;
}

// Uses the same keys as OnDisk, paths below root with forward slashes, so the two maps can be
// compared directly.
Listing InMemory(plat::MemoryFiles& memory, const fs::path& root) {
  Listing files;
  for (const fs::path& p : memory.Paths()) files[fs::relative(p, root).generic_string()] = *memory.ReadFile(p);
  return files;
}

// A case's answer, its message boxes and the files it left.
struct Outcome {
  std::string answer;
  std::vector<std::string> messages;
  // Filled in by the test after Run, because each layer is listed in its own way.
  Listing files;
};

class GameFileCalls : public ::testing::TestWithParam<FileCase> {
 protected:
  void SetUp() override {
    // The raw pixel values expected by the bitmap case are those of 16 bits.
    devices.ddObject = testsupport::DisplayAt(16);
    root_ = testsupport::TempDir("file-layer");
  }
  void TearDown() override {
    // The layer and the settings path outlive a test. Run puts the disk back itself, but not when
    // a case throws, and later tests would then use a memory layer that no longer exists.
    plat::UseFileLayer(nullptr);
    plat::pathOverrides().settingsFile.reset();
    devices.ddObject = nullptr;
    fs::remove_all(root_);
  }

  // Runs the case on one layer; null stands for the disk.
  Outcome Run(plat::FileLayer* layer) {
    plat::UseFileLayer(layer);
    plat::HeadlessBackend& backend = plat::UseHeadlessBackend();
    // Drops messages from earlier runs, so that the outcome holds only those of this case.
    backend.Reset();
    Outcome o;
    o.answer = GetParam().run(root_);
    o.messages = backend.Messages();
    plat::UseFileLayer(nullptr);
    return o;
  }

  fs::path root_;
};

TEST_P(GameFileCalls, AnswerAlikeOnTheDiskAndInMemory) {
  Outcome onDisk = Run(nullptr);
  onDisk.files = OnDisk(root_);

  plat::MemoryFiles memory;
  // On the disk TempDir has already made the root. The memory starts empty, and the cases that
  // write straight into root need it there too.
  ASSERT_TRUE(memory.MakeFolders(root_));
  Outcome inMemory = Run(&memory);
  inMemory.files = InMemory(memory, root_);

  // Only the disk's answer is held against the expected text; the memory layer is then held
  // against the disk, so a failure shows which of the two went wrong.
  EXPECT_EQ(onDisk.answer, GetParam().answer);
  EXPECT_EQ(inMemory.answer, onDisk.answer);
  EXPECT_EQ(inMemory.messages, onDisk.messages);
  EXPECT_EQ(inMemory.files, onDisk.files);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameFileCalls, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases that should show a message box show the same one on both layers; these
// check that there is one to compare.
TEST(GameFileCallsMessages, AMissingScriptShowsTheNotFoundBoxOnBothLayers) {
  const fs::path root = "/varnel-file-layer-test";
  plat::MemoryFiles memory;
  // The casts give both entries one type, which the braced list needs.
  for (plat::FileLayer* layer : {static_cast<plat::FileLayer*>(nullptr), static_cast<plat::FileLayer*>(&memory)}) {
    plat::UseFileLayer(layer);
    plat::HeadlessBackend& backend = plat::UseHeadlessBackend();
    backend.Reset();
    EXPECT_EQ(SharedBinAngsDL().OpenBin((root / "1.std").string()), "");
    // Must stop the test on failure, because the next check reads the first message.
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_NE(backend.Messages()[0].find(kNotFound + "\n" + (root / "1.std").string()), std::string::npos)
        << backend.Messages()[0];
  }
  plat::UseFileLayer(nullptr);
}

struct PathCase {
  const char* put;
  const char* read;
  bool same;
};

TEST(MemoryFiles, PathsAreTheSameFileWhenTheyNameTheSamePlace) {
  // A path without a leading slash counts from the root, and doubled or trailing slashes, "." and
  // ".." make no difference. Upper and lower case do.
  const PathCase cases[] = {
      {"/a/b.txt", "/a/b.txt", true},  {"/a/b.txt", "/a/./b.txt", true}, {"/a/b.txt", "/a/c/../b.txt", true},
      {"/a/b.txt", "a/b.txt", true},   {"/a/b.txt", "//a//b.txt", true}, {"/a/b.txt", "/a/B.txt", false},
      {"/a/b.txt", "/a/b.txt/", true}, {"/a/b.txt", "/b.txt", false},
  };
  for (const PathCase& c : cases) {
    plat::MemoryFiles m;
    ASSERT_TRUE(m.Put(c.put, "x"));
    EXPECT_EQ(m.ReadFile(c.read).has_value(), c.same) << c.put << " read as " << c.read;
  }
}

TEST(MemoryFiles, FoldersComeFromFilesBelowThemAndFromMakeFolders) {
  plat::MemoryFiles m;
  EXPECT_EQ(m.KindOf("/"), plat::PathKind::Folder);
  EXPECT_EQ(m.KindOf("/data"), plat::PathKind::Nothing);
  // Unlike ReplaceFile, Put makes the folders above the file by itself.
  ASSERT_TRUE(m.Put("/data/grf/a.bmp", "BM"));
  EXPECT_EQ(m.KindOf("/data"), plat::PathKind::Folder);
  EXPECT_EQ(m.KindOf("/data/grf"), plat::PathKind::Folder);
  EXPECT_EQ(m.KindOf("/data/grf/a.bmp"), plat::PathKind::File);
  EXPECT_FALSE(m.ReadFile("/data/grf")) << "a folder is no file to read";
  EXPECT_FALSE(m.ReplaceFile("/data/grf", "x")) << "a folder cannot be replaced by a file";
  EXPECT_FALSE(m.ReplaceFile("/other/x", "x")) << "no folder to write into";
  EXPECT_FALSE(m.MakeFolders("/data/grf/a.bmp/sub")) << "a file stands where a folder must be";
  EXPECT_FALSE(m.Put("/data/grf/a.bmp/b", "x"));
  ASSERT_TRUE(m.MakeFolders("/other/deep"));
  EXPECT_TRUE(m.ReplaceFile("/other/deep/x", "y"));
  // Paths lists files only; the folders made by MakeFolders do not appear.
  EXPECT_EQ(m.Paths(), (std::vector<fs::path>{"/data/grf/a.bmp", "/other/deep/x"}));
  m.Clear();
  EXPECT_TRUE(m.Paths().empty());
  // Clear forgets folders made on purpose as well as files.
  EXPECT_EQ(m.KindOf("/other"), plat::PathKind::Nothing);
}

TEST(MemoryFiles, CopyFromDiskTakesEveryFileBelowTheFolder) {
  const fs::path dir = testsupport::TempDir("file-layer-copy");
  fs::create_directories(dir / "grf" / "bast");
  std::ofstream(dir / "1.std", std::ios::binary) << "abc";
  // The explicit length keeps the leading 0 byte, so the copy is shown to be binary.
  std::ofstream(dir / "grf" / "bast" / "bast01.bmp", std::ios::binary) << std::string("\0BM", 3);
  plat::MemoryFiles m;
  EXPECT_EQ(m.CopyFromDisk(dir), 2u);
  EXPECT_EQ(m.ReadFile(dir / "1.std"), "abc");
  EXPECT_EQ(m.ReadFile(dir / "grf" / "bast" / "bast01.bmp"), std::string("\0BM", 3));
  // A missing folder counts as no files and raises nothing.
  EXPECT_EQ(m.CopyFromDisk(dir / "none"), 0u);
  fs::remove_all(dir);
}

TEST(MemoryFiles, KeepFromDiskReadsAFolderOnceAndNeverWritesThere) {
  const fs::path dir = testsupport::TempDir("file-layer-keep");
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "1.std", std::ios::binary) << "script";
  plat::MemoryFiles m;
  m.KeepFromDisk(dir);
  EXPECT_EQ(m.KindOf(dir / "data"), plat::PathKind::Folder);
  EXPECT_EQ(m.KindOf(dir / "none"), plat::PathKind::Nothing);
  EXPECT_EQ(m.ReadFile(dir / "data" / "1.std"), "script");
  // With the file gone from the disk, the second read can only be answered from memory.
  fs::remove(dir / "data" / "1.std");
  EXPECT_EQ(m.ReadFile(dir / "data" / "1.std"), "script") << "kept from its first use";
  EXPECT_TRUE(m.ReplaceFile(dir / "data" / "new", "x")) << "its folders are folders here too";
  EXPECT_FALSE(fs::exists(dir / "data" / "new")) << "written in memory only";
  // relative_path drops the leading slash; joining an absolute path would replace "/elsewhere"
  // instead of extending it.
  EXPECT_EQ(m.KindOf("/elsewhere" / dir.relative_path()), plat::PathKind::Nothing) << "only below that folder";
  fs::remove_all(dir);
}

}  // namespace
