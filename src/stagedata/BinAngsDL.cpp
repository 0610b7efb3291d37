#include "stagedata/BinAngsDL.h"

#include <array>
#include <cmath>

#include "platform/files/file_layer.h"
#include "platform/platform.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kSeparator = '/';  // the folder separator this platform's paths use

// The container's lines end as the text file writer ends them.
constexpr std::string_view kLineEnd = "\r\n";

const std::string kNotFound = "ファイルが見つかりません";
const std::string kServerError = "ZETHﾊﾞｲﾅﾘｻｰﾊﾞｰ ｴﾗｰ";
const std::string kErrorCaption = "-ｴﾗｰ";

// Every character's digit value (anything but a hexadecimal digit counts as 0), whether
// it is a digit at all, and the weight a pair's high digit takes before it (16 before a
// digit, 1 before anything else), looked up rather than compared: the loader runs these
// over every digit of a script.
struct DigitTables {
  std::array<uint8_t, 256> value{};
  std::array<uint8_t, 256> isDigit{};
  std::array<uint8_t, 256> highWeight{};
};
constexpr DigitTables kDigits = [] {
  DigitTables t;
  for (int32_t c = 0; c < 256; ++c) {
    int32_t v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    t.value[c] = static_cast<uint8_t>(v < 0 ? 0 : v);
    t.isDigit[c] = v >= 0;
    t.highWeight[c] = v >= 0 ? 16 : 1;
  }
  return t;
}();

uint8_t Index(char c) { return static_cast<uint8_t>(c); }

// What every character becomes when its digit is shifted: (digit + shift) mod 16, which
// is the low four bits in two's complement, so a damaged key digit (B..F, or 0) still
// gives a digit, never a negative value.
std::array<char, 256> ShiftTable(int32_t shift) {
  std::array<char, 256> t{};
  for (size_t c = 0; c < t.size(); ++c) t[c] = kHexDigits[(kDigits.value[c] + shift) & 15];
  return t;
}

void EnsureTrailingSeparator(std::string& folder) {
  if (folder.empty() || folder.back() != kSeparator) folder += kSeparator;
}

}  // namespace

namespace BinAngs {

int32_t DigitValue(char c) { return kDigits.value[Index(c)]; }

std::string HexToBytes(std::string_view texts) {
  std::string bytes(texts.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t hi = Index(texts[2 * i]), lo = Index(texts[2 * i + 1]);
    // A pair is read as far as its digits go: "4F" is 0x4F, "4G" is 4, "G4" is 0.
    bytes[i] =
        static_cast<char>(kDigits.isDigit[hi] * (kDigits.value[hi] * kDigits.highWeight[lo] + kDigits.value[lo]));
  }
  return bytes;
}

std::string BytesToHex(std::string_view bytes) {
  std::string hex(bytes.size() * 2, '0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    hex[2 * i] = kHexDigits[b >> 4];
    hex[2 * i + 1] = kHexDigits[b & 0x0F];
  }
  return hex;
}

}  // namespace BinAngs

void BinAngsDL::TempFilePath(std::string& StrTemp) {
  if (plat::Files().KindOf(StrTemp) == plat::PathKind::Nothing) errorCode_ = 1;
  EnsureTrailingSeparator(StrTemp);
  tempFilePath_ = StrTemp;
}

std::string BinAngsDL::OpenBin(const std::string& BFileName) {
  if (plat::Files().KindOf(BFileName) != plat::PathKind::File) {
    plat::MessageBox(kNotFound + "\n" + BFileName, titleName_);
    return {};
  }
  plat::DoEvents();
  const std::optional<std::string> bytes = plat::Files().ReadFile(BFileName);
  if (!bytes) {
    // Present but unreadable: for the caller this is a file it cannot have.
    plat::MessageBox(kNotFound + "\n" + BFileName, titleName_);
    return {};
  }
  return BinAngs::BytesToHex(*bytes);  // BinToHex2 of every byte, in file order
}

std::string BinAngsDL::BinToHex2(uint8_t BinData) const {
  return {kHexDigits[BinData >> 4], kHexDigits[BinData & 0x0F]};
}

bool BinAngsDL::SaveBin(const std::string& Bflename, const std::string& Texts) {
  if (Texts.size() % 2 != 0) {
    plat::MessageBox(kServerError, titleName_ + kErrorCaption);
    return false;
  }
  // Replaced as a whole, so that a failed write never leaves the caller with neither
  // the old file nor the new one.
  return plat::Files().ReplaceFile(Bflename, BinAngs::HexToBytes(Texts));
}

void BinAngsDL::FixSeed(uint32_t seed) { fixedRandom_.emplace(seed); }

int32_t BinAngsDL::RandomDigit(int32_t top) {
  if (fixedRandom_) return static_cast<int32_t>((*fixedRandom_)() % static_cast<uint32_t>(top)) + 1;
  int32_t v = static_cast<int32_t>(std::floor(plat::Rnd() * top)) + 1;
  return v > top ? top : v;
}

std::string BinAngsDL::Angs(const std::string& Texts) {
  if (!fixedRandom_) plat::Randomize();
  const int32_t k = RandomDigit(10);
  plat::DoEvents();
  std::string result(Texts.size() + 2, '0');
  const std::array<char, 256> shifted = ShiftTable(k + kCipherAddend);
  for (size_t i = 0; i < Texts.size(); ++i) result[i + 2] = shifted[Index(Texts[i])];
  result[0] = kHexDigits[RandomDigit(15)];
  result[1] = kHexDigits[k];
  return result;
}

std::string BinAngsDL::Hukgs(std::string& Texts) const {
  if (Texts.size() < 3) {
    Texts.clear();
    return {};
  }
  const int32_t k = BinAngs::DigitValue(Texts[1]);
  Texts.erase(0, 2);
  std::string result(Texts.size(), '0');
  const std::array<char, 256> shifted = ShiftTable(-k - kCipherAddend);
  for (size_t i = 0; i < Texts.size(); ++i) result[i] = shifted[Index(Texts[i])];
  return result;
}

std::string BinAngsDL::PassAngs(std::string& Texts) {
  if (pass_.empty()) {
    errorCode_ = 2;
    return {};
  }
  std::string container;
  container.append(pass_).append(kLineEnd).append(fileName_).append(kLineEnd).append(Texts).append(kLineEnd);
  plat::DoEvents();  // where reading the container back let the window system run
  Texts = BinAngs::BytesToHex(container);
  Texts = Angs(Texts);
  Texts = Angs(Texts);
  return Angs(Texts);
}

std::string BinAngsDL::PassHukgs(std::string& Texts) {
  EnsureTrailingSeparator(directry_);
  std::string t = Hukgs(Texts);
  t = Hukgs(t);
  t = Hukgs(t);
  if (t.size() % 2 != 0) {
    // What writing it out would have refused.
    plat::MessageBox(kServerError, titleName_ + kErrorCaption);
    return {};
  }
  const std::string container = BinAngs::HexToBytes(t);

  // Line by line as a text reader sees them: CR LF, LF or a lone CR ends a line.
  size_t pos = 0;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= container.size()) return false;
    size_t end = container.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = container.size();
    line = std::string_view(container).substr(pos, end - pos);
    bool crlf = end + 1 < container.size() && container[end] == '\r' && container[end + 1] == '\n';
    pos = end + (crlf ? 2 : 1);
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != pass_) return {};
  nextLine(line);  // the file name
  std::string joined;
  while (nextLine(line)) joined.append(line);
  return joined;
}

BinAngsDL& SharedBinAngsDL() {
  static BinAngsDL instance;
  return instance;
}
