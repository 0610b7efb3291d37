// The file class: hexadecimal text, the digit-shift cipher, whole-file reading and
// writing with its messages, and the password container.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "stagedata/BinAngsDL.h"
#include "stagedata_support.h"

using stagedata_test::MessageRecorder;
using stagedata_test::ReadFile;
using stagedata_test::ScratchFolder;
using stagedata_test::WriteFile;

namespace {

// Both messages are compared byte for byte with the recorded boxes, so the half-width katakana in
// the second must stay half-width.
const std::string kNotFound = "ファイルが見つかりません";
const std::string kServerError = "ZETHﾊﾞｲﾅﾘｻｰﾊﾞｰ ｴﾗｰ";
// A digit's position equals its value, so the string serves as a lookup table as well as a sample
// text: kAllDigits[10] is A.
const std::string kAllDigits = "0123456789ABCDEF";

std::string AllBytes() {
  std::string bytes;
  // The counter is an int because an 8-bit one would wrap to 0 and never reach 256.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Message boxes are recorded; the cipher's clock and events come from the headless backend.
class BinAngsDLTest : public ::testing::Test {
 protected:
  MessageRecorder messages;
};

}  // namespace

TEST_F(BinAngsDLTest, BinToHex2GivesTwoUpperCaseDigits) {
  BinAngsDL bin;
  const std::pair<int, const char*> cases[] = {{0, "00"}, {10, "0A"}, {15, "0F"}, {16, "10"}, {171, "AB"}, {255, "FF"}};
  for (auto [byte, text] : cases) EXPECT_EQ(bin.BinToHex2(static_cast<uint8_t>(byte)), text) << byte;
}

// Enciphered stage files already shipped depend on the addend never changing.
TEST_F(BinAngsDLTest, HukgsReadsTheFixedFileFormat) {
  BinAngsDL bin;
  // The expected texts below were worked out with an addend of 3, so the test stops here if it
  // changes.
  ASSERT_EQ(BinAngsDL::kCipherAddend, 3);
  // key 1: every nibble + 1 + 3; key 10 (A): + 13, wrapping past F.
  const std::pair<const char*, const char*> cases[] = {{"F14433", "00FF"},
                                                       {"1ADC", "0F"},
                                                       {"51"
                                                        "456789ABCDEF0123",
                                                        "0123456789ABCDEF"}};
  // In F14433 the F is the decoy and 1 the key, so each digit goes back by 1 + 3 = 4: 4 becomes 0,
  // and 3 wraps to F, giving 00FF. In 1ADC the key A means 10 + 3 = 13: D becomes 0 and C wraps to
  // F.
  for (auto [enciphered, plain] : cases) {
    // Hukgs changes the string it is given, so it gets a copy and the literal remains for the
    // comparison.
    std::string texts = enciphered;
    EXPECT_EQ(bin.Hukgs(texts), plain) << enciphered;
    EXPECT_EQ(texts, std::string(enciphered).substr(2)) << "Hukgs takes the decoy and key off its argument";
  }
}

TEST_F(BinAngsDLTest, HukgsUndoesEveryKeyForEveryDigit) {
  BinAngsDL bin;
  for (int k = 1; k <= 10; ++k) {
    // The lowest and the highest decoy must give the same result, which shows that the decoy plays
    // no part in the shift.
    for (char decoy : std::string("1F")) {
      // Shifted by hand as the format says: (digit + k + c) mod 16.
      std::string enciphered = {decoy, kAllDigits[k]};
      // With key 5, the digit C (12) becomes (12 + 5 + 3) mod 16 = 4. Keys 1 to 10 give shifts of
      // 4 to 13, so no digit is ever enciphered as itself.
      for (int d = 0; d < 16; ++d) enciphered += kAllDigits[(d + k + BinAngsDL::kCipherAddend) % 16];
      std::string texts = enciphered;
      EXPECT_EQ(bin.Hukgs(texts), kAllDigits) << "key " << k << " decoy " << decoy;
    }
  }
}

TEST_F(BinAngsDLTest, AngsThenHukgsGivesTheTextBackWithEveryKeyAndDecoy) {
  std::set<char> keys, decoys;
  const std::string plain = kAllDigits + "00FFA5";
  // The seeds are fixed, so the run is repeatable, and 300 of them are enough for each key and
  // each decoy to turn up at least once, as the counts after the loop require.
  for (uint32_t seed = 0; seed < 300; ++seed) {
    BinAngsDL bin;
    bin.FixSeed(seed);
    const std::string enciphered = bin.Angs(plain);
    ASSERT_EQ(enciphered.size(), plain.size() + 2);
    // The decoy is never 0, which leaves 15 values, while the key stops at A, which leaves 10.
    ASSERT_NE(std::string("123456789ABCDEF").find(enciphered[0]), std::string::npos) << enciphered;
    ASSERT_NE(std::string("123456789A").find(enciphered[1]), std::string::npos) << enciphered;
    decoys.insert(enciphered[0]);
    keys.insert(enciphered[1]);
    std::string texts = enciphered;
    ASSERT_EQ(bin.Hukgs(texts), plain) << enciphered;
  }
  EXPECT_EQ(keys.size(), 10u);
  EXPECT_EQ(decoys.size(), 15u);
}

TEST_F(BinAngsDLTest, AngsSeededFromTheClockAlsoRoundTrips) {
  // FixSeed is not called here, so the enciphered text can't be predicted; only its length and the
  // way back are checked.
  BinAngsDL bin;
  const std::string plain = "0123456789abcdef";  // reading takes lower case too
  const std::string enciphered = bin.Angs(plain);
  EXPECT_EQ(enciphered.size(), plain.size() + 2);
  std::string texts = enciphered;
  // Lower-case digits go in and upper-case ones come out, so the round trip keeps the values but
  // not the spelling.
  EXPECT_EQ(bin.Hukgs(texts), kAllDigits);
}

TEST_F(BinAngsDLTest, FixedSeedMakesTheSameTextEveryTime) {
  BinAngsDL a, b;
  a.FixSeed(7);
  b.FixSeed(7);
  EXPECT_EQ(a.Angs("00FF10"), b.Angs("00FF10"));
}

TEST_F(BinAngsDLTest, EmptyInputGivesAnEmptyTextWithoutFailure) {
  ScratchFolder dir;
  BinAngsDL bin;
  // A text shorter than the decoy and key, or made of nothing else, holds no digits to decipher.
  // Hukgs returns an empty text for it and empties its argument as well.
  for (std::string texts : {"", "1", "1A"}) {
    std::string given = texts;
    EXPECT_EQ(bin.Hukgs(texts), "") << given;
    EXPECT_EQ(texts, "") << given;
  }
  WriteFile(dir.File("empty"), "");
  EXPECT_EQ(bin.OpenBin(dir.File("empty")), "");
  // An empty text has an even length, so it is no error: the file is created with 0 bytes and no
  // message appears.
  EXPECT_TRUE(bin.SaveBin(dir.File("written"), ""));
  EXPECT_TRUE(std::filesystem::exists(dir.File("written")));
  EXPECT_EQ(std::filesystem::file_size(dir.File("written")), 0u);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(BinAngsDLTest, OpenBinSpellsEveryByteAsTwoDigits) {
  ScratchFolder dir;
  BinAngsDL bin;
  // The explicit length is needed because the first byte is zero, which would otherwise end the
  // literal at once.
  WriteFile(dir.File("two"), std::string("\x00\xFF", 2));
  EXPECT_EQ(bin.OpenBin(dir.File("two")), "00FF");
  WriteFile(dir.File("all"), AllBytes());
  const std::string hex = bin.OpenBin(dir.File("all"));
  // An ASSERT, because substr below throws when it starts beyond the end of a shorter text.
  ASSERT_EQ(hex.size(), 512u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(hex.substr(2 * b, 2), bin.BinToHex2(static_cast<uint8_t>(b)));
}

TEST_F(BinAngsDLTest, OpenBinOfAMissingFileOrAFolderShowsNotFound) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir.File("folder"));
  for (const std::string& name : {dir.File("missing.std"), dir.File("folder")}) {
    // Cleared for each name, so the count of one box belongs to this call alone.
    messages.boxes.clear();
    BinAngsDL bin;
    bin.TitleName("Varnel");
    EXPECT_EQ(bin.OpenBin(name), "") << name;
    ASSERT_EQ(messages.boxes.size(), 1u) << name;
    EXPECT_EQ(messages.boxes[0].text, kNotFound + "\n" + name);
    EXPECT_EQ(messages.boxes[0].caption, "Varnel");
  }
}

TEST_F(BinAngsDLTest, EncipheredFileIsOneByteLongerAndDeciphersToTheSameBytes) {
  ScratchFolder dir;
  BinAngsDL bin;
  bin.FixSeed(42);
  const std::string plain = "#ENEMY C:1 X:2 \r\n" + AllBytes();
  WriteFile(dir.File("plain"), plain);
  ASSERT_TRUE(bin.SaveBin(dir.File("enciphered"), bin.Angs(bin.OpenBin(dir.File("plain"))))) << "enciphering failed";
  // The decoy and key are two digits, which SaveBin packs into one byte. Here 273 plain bytes
  // become 546 digits, 548 with the two in front, and so 274 bytes.
  EXPECT_EQ(std::filesystem::file_size(dir.File("enciphered")), plain.size() + 1);
  // The first byte holds only decoy and key, so it is left out before the contents are compared.
  EXPECT_NE(ReadFile(dir.File("enciphered")).substr(1), plain);

  std::string texts = bin.OpenBin(dir.File("enciphered"));
  ASSERT_TRUE(bin.SaveBin(dir.File("back"), bin.Hukgs(texts))) << "deciphering failed";
  EXPECT_EQ(std::filesystem::file_size(dir.File("back")), plain.size());
  EXPECT_EQ(ReadFile(dir.File("back")), plain);
}

TEST_F(BinAngsDLTest, SaveBinRefusesAnOddLengthAndLeavesTheTargetAlone) {
  ScratchFolder dir;
  BinAngsDL bin;
  bin.TitleName("Varnel");
  // An odd length leaves a digit without a partner. The text is refused before the target is
  // touched: a new file isn't created and an existing one keeps its content.
  EXPECT_FALSE(bin.SaveBin(dir.File("new"), "00F"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("new")));
  WriteFile(dir.File("old"), "kept");
  EXPECT_FALSE(bin.SaveBin(dir.File("old"), "ABC"));
  EXPECT_EQ(ReadFile(dir.File("old")), "kept");
  ASSERT_EQ(messages.boxes.size(), 2u);
  for (const auto& box : messages.boxes) {
    EXPECT_EQ(box.text, kServerError);
    EXPECT_EQ(box.caption, "Varnel-ｴﾗｰ");
  }
}

TEST_F(BinAngsDLTest, SaveBinReplacesTheFileAndLeavesNothingBeside) {
  ScratchFolder dir;
  BinAngsDL bin;
  // The old content is longer than the new, so a write that didn't cut the file would leave a tail
  // behind.
  WriteFile(dir.File("target"), "an older and longer content");
  ASSERT_TRUE(bin.SaveBin(dir.File("target"), "00FF")) << "an even-length text is written";
  EXPECT_EQ(ReadFile(dir.File("target")), std::string("\x00\xFF", 2));
  // The folder may hold the target alone, so any helper file used while saving has to be gone by
  // the time SaveBin returns.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"target"});
}

TEST_F(BinAngsDLTest, SaveBinReadsEachPairAsFarAsItIsHexadecimal) {
  ScratchFolder dir;
  BinAngsDL bin;
  // The pairs are 1Z, z1, ff and 0A. The first stops at Z and gives 1, the second has no leading
  // digit and gives 0, and the others are read whole, in either case.
  ASSERT_TRUE(bin.SaveBin(dir.File("t"), "1Zz1ff0A")) << "an even-length text is written";
  EXPECT_EQ(ReadFile(dir.File("t")), std::string("\x01\x00\xFF\x0A", 4));
}

TEST_F(BinAngsDLTest, SaveBinThatCannotWriteKeepsTheOldStateAndSaysSo) {
  ScratchFolder dir;
  BinAngsDL bin;
  // Two ways to fail: the parent folder doesn't exist, or the target's name belongs to a folder.
  // Neither may leave a new entry, and the folder's own file must survive.
  EXPECT_FALSE(bin.SaveBin(dir.File("no-such-folder/target"), "00"));
  std::filesystem::create_directory(dir.File("a-folder"));
  WriteFile(dir.File("a-folder/inside"), "x");
  EXPECT_FALSE(bin.SaveBin(dir.File("a-folder"), "00"));
  EXPECT_EQ(ReadFile(dir.File("a-folder/inside")), "x");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"a-folder"});
}

TEST_F(BinAngsDLTest, TempFilePathChecksTheFolderAndEndsItWithASeparator) {
  ScratchFolder dir;
  const std::string existing = dir.Path().string();
  struct Case {
    std::string given, stored, err;
  };
  // A separator already there is not doubled. A missing folder sets the error to 1, but its path
  // is stored with the separator all the same.
  const Case cases[] = {
      {existing, existing + "/", "0"},
      {existing + "/", existing + "/", "0"},
      {existing + "/missing", existing + "/missing/", "1"},
  };
  for (const auto& c : cases) {
    BinAngsDL bin;
    std::string value = c.given;
    bin.TempFilePath(value);
    EXPECT_EQ(value, c.stored) << "the caller's text gets the separator too";
    EXPECT_EQ(bin.TempFilePath(), c.stored);
    EXPECT_EQ(bin.GetErr(), c.err) << c.given;
  }
}

TEST_F(BinAngsDLTest, PasswordContainerRoundTripsInMemoryOnly) {
  ScratchFolder dir;
  BinAngsDL maker;
  std::string folder = dir.Path().string();
  maker.TempFilePath(folder);
  maker.Pass("sesame");
  maker.FileName("stage.dat");
  std::string texts = "first line\r\nsecond line";
  const std::string container = maker.PassAngs(texts);

  const std::string lines = "sesame\r\nstage.dat\r\nfirst line\r\nsecond line\r\n";
  // The three parts, each ended by CR LF, make 44 bytes: 8 for the password, 11 for the file name
  // and 25 for the text. That is 88 digits, and three layers of the cipher add two each, giving
  // 94.
  EXPECT_EQ(container.size(), 2 * lines.size() + 6);
  std::string twoLayers = texts;
  // Each Hukgs call peels one layer and returns the next, so two calls bring the argument down to
  // the plain hexadecimal lines.
  std::string oneLayer = maker.Hukgs(twoLayers);
  EXPECT_EQ(maker.Hukgs(oneLayer), BinAngs::BytesToHex(lines)) << "PassAngs leaves its argument under two layers";
  EXPECT_TRUE(dir.Names().empty()) << "no scratch file in the scratch folder";

  BinAngsDL reader;
  reader.TempFilePath(folder);
  reader.Pass("sesame");
  reader.Directry("/somewhere");
  std::string given = container;
  // Only the text comes back, without the password and file name lines, and its own line breaks
  // are lost on the way.
  EXPECT_EQ(reader.PassHukgs(given), "first linesecond line");
  // The reader's argument loses just the outermost decoy and key; the inner layers are peeled from
  // other strings.
  EXPECT_EQ(given, container.substr(2));
  EXPECT_EQ(reader.Directry(), "/somewhere/");
  EXPECT_TRUE(dir.Names().empty());
  EXPECT_EQ(reader.GetErr(), "0");
}

TEST_F(BinAngsDLTest, PasswordContainerRefusesAWrongOrEmptyPassword) {
  BinAngsDL maker;
  maker.Pass("sesame");
  std::string texts = "secret";
  std::string container = maker.PassAngs(texts);

  BinAngsDL reader;
  // One letter short of the right password, so matching only the beginning isn't enough.
  reader.Pass("sesam");
  EXPECT_EQ(reader.PassHukgs(container), "");
  // A wrong password shows only in the empty result, as the error stays 0. Making a container
  // without a password is an error of its own, 2, and leaves the argument as it was.
  EXPECT_EQ(reader.GetErr(), "0");

  BinAngsDL noPass;
  std::string other = "secret";
  EXPECT_EQ(noPass.PassAngs(other), "");
  EXPECT_EQ(other, "secret");
  EXPECT_EQ(noPass.GetErr(), "2");
}
