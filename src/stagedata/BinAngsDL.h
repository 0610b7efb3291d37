// BinAngsDL: files as hexadecimal text, the hex-digit shift cipher, and the
// password container built on it. One instance serves the whole run.
//
// Hexadecimal text: two upper-case digits per byte, high nibble first (reading
// accepts lower case; any other character counts as the digit 0).
//
// One cipher layer (Angs adds it, Hukgs removes it) on a plain text of L digits,
// L + 2 digits in all:
//   digit 1         decoy, random 1..F, carries nothing
//   digit 2         key k, random 1..A
//   digits 3..L+2   plain digit i shifted: (digit + k + kCipherAddend) mod 16
//
// Enciphered file (a stage script of N plain bytes), N + 1 bytes, in file order:
//   offset 0        1 byte   high nibble: decoy (1..15); low nibble: key k (1..10)
//   offset 1..N     1 byte   plain byte at offset - 1, each of its two nibbles
//                            shifted separately: (nibble + k + kCipherAddend) mod 16
//
// Password container (PassAngs builds it, PassHukgs reads it): the bytes of three
// lines, each ended by CR LF, in the texts' own single-byte encoding: the password
// (Pass), the file name (FileName), the text; stored as a hexadecimal text under
// three cipher layers (2N + 6 digits). It is built and read in memory only, so the
// password and the text never reach the disk in the clear; TempFilePath is still
// checked and kept, but no scratch file is ever written.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

class BinAngsDL {
 public:
  // The cipher addend c: the same in both directions and for every file. It keeps
  // digit + k + c at most 15 + 10 + 3 = 28, so one wrap of 16 always reduces it.
  static constexpr int32_t kCipherAddend = 3;

  // Caption of the class's message boxes.
  std::string TitleName() const { return titleName_; }
  void TitleName(const std::string& StrTemp) { titleName_ = StrTemp; }
  // The error code as decimal text: 0 none, 1 missing scratch folder, 2 PassAngs without Pass.
  std::string GetErr() const { return std::to_string(errorCode_); }
  // A folder; PassHukgs gives it a trailing '/'; nothing else reads it.
  std::string Directry() const { return directry_; }
  void Directry(const std::string& StrTemp) { directry_ = StrTemp; }
  // File name written into a password container.
  std::string FileName() const { return fileName_; }
  void FileName(const std::string& StrTemp) { fileName_ = StrTemp; }
  // Scratch folder of the password container, kept with a trailing '/'.
  std::string TempFilePath() const { return tempFilePath_; }
  // Error code 1 when no file or folder of that name exists (the value is kept all
  // the same); appends '/' to the caller's text when it does not end in one.
  void TempFilePath(std::string& StrTemp);
  // Password written into (and expected back from) a password container.
  std::string Pass() const { return pass_; }
  void Pass(const std::string& StrTemp) { pass_ = StrTemp; }

  // The whole file as hexadecimal text; the "not found" message box and an empty
  // text when it is missing, a folder, or cannot be read.
  std::string OpenBin(const std::string& BFileName);
  // The byte's two-digit upper-case hexadecimal text (0 -> "00", 10 -> "0A").
  std::string BinToHex2(uint8_t BinData) const;
  // Writes the bytes that Texts spells, replacing the file atomically (written beside
  // it, then renamed). An odd-length text shows the error message box and writes
  // nothing. False when nothing was written; the old file is then left as it was.
  bool SaveBin(const std::string& Bflename, const std::string& Texts);
  // Texts with one cipher layer added (two digits longer); Texts itself is unchanged.
  std::string Angs(const std::string& Texts);
  // A password container of Pass, FileName and Texts under three layers; Texts is left
  // holding it under two. Error code 2 and an empty text when Pass is empty.
  std::string PassAngs(std::string& Texts);
  // The text kept in a password container (its line breaks removed), or an empty text
  // when its password differs from Pass. Texts loses its first two digits.
  std::string PassHukgs(std::string& Texts);
  // Texts with one cipher layer removed (two digits shorter); Texts itself loses its
  // first two digits. Fewer than three digits give an empty text.
  std::string Hukgs(std::string& Texts) const;

  // Not part of the class's interface: from now on Angs draws its key and decoy from
  // a generator seeded once with seed instead of re-seeding from the clock, so that
  // the build makes the same enciphered files every time.
  void FixSeed(uint32_t seed);

 private:
  // A uniform whole number 1..top for the key (top 10) and the decoy (top 15).
  int32_t RandomDigit(int32_t top);

  int32_t errorCode_ = 0;
  std::string titleName_, tempFilePath_, pass_, directry_, fileName_;
  std::optional<std::mt19937> fixedRandom_;
};

namespace BinAngs {
// The value 0..15 of one hexadecimal character; any other character counts as 0.
int32_t DigitValue(char c);
// The bytes that SaveBin writes for an even-length hexadecimal text: each pair read as
// a hexadecimal number that a non-digit ends ("1Z" -> 1, "Z1" -> 0). A trailing lone
// digit is ignored.
std::string HexToBytes(std::string_view texts);
// The hexadecimal text of some bytes, as OpenBin gives it for a file holding them.
std::string BytesToHex(std::string_view bytes);
}  // namespace BinAngs

// The one instance the program shares, created on first use.
BinAngsDL& SharedBinAngsDL();
