#include "stagedata/BinAngsDL.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kSeparator = '/';  // the folder separator this platform's paths use

// The container's lines end as the text file writer ends them.
constexpr std::string_view kLineEnd = "\r\n";

const std::string kNotFound = "ファイルが見つかりません";
const std::string kServerError = "ZETHﾊﾞｲﾅﾘｻｰﾊﾞｰ ｴﾗｰ";
const std::string kErrorCaption = "-ｴﾗｰ";

// digit + shift brought into 0..15. A valid key wraps at most once either way; a
// damaged key digit (B..F, or 0) must still give a digit, never a negative value.
char Shifted(char digit, int32_t shift) {
  int32_t v = (BinAngs::DigitValue(digit) + shift) % 16;
  if (v < 0) v += 16;
  return kHexDigits[v];
}

void EnsureTrailingSeparator(std::string& folder) {
  if (folder.empty() || folder.back() != kSeparator) folder += kSeparator;
}

}  // namespace

namespace BinAngs {

int32_t DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

std::string HexToBytes(std::string_view texts) {
  auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
  std::string bytes(texts.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    char hi = texts[2 * i], lo = texts[2 * i + 1];
    int32_t value = 0;
    if (isHex(hi)) {
      value = DigitValue(hi);
      if (isHex(lo)) value = value * 16 + DigitValue(lo);
    }
    bytes[i] = static_cast<char>(value);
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
  std::error_code ec;
  if (!fs::exists(fs::path(StrTemp), ec)) errorCode_ = 1;
  EnsureTrailingSeparator(StrTemp);
  tempFilePath_ = StrTemp;
}

std::string BinAngsDL::OpenBin(const std::string& BFileName) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(BFileName), ec)) {
    plat::MessageBox(kNotFound + "\n" + BFileName, titleName_);
    return {};
  }
  plat::DoEvents();
  std::ifstream in(BFileName, std::ios::binary);
  std::string bytes;
  if (in.is_open()) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    // Present but unreadable: for the caller this is a file it cannot have.
    plat::MessageBox(kNotFound + "\n" + BFileName, titleName_);
    return {};
  }
  return BinAngs::BytesToHex(bytes);  // BinToHex2 of every byte, in file order
}

std::string BinAngsDL::BinToHex2(uint8_t BinData) const {
  return {kHexDigits[BinData >> 4], kHexDigits[BinData & 0x0F]};
}

bool BinAngsDL::SaveBin(const std::string& Bflename, const std::string& Texts) {
  if (Texts.size() % 2 != 0) {
    plat::MessageBox(kServerError, titleName_ + kErrorCaption);
    return false;
  }
  const std::string bytes = BinAngs::HexToBytes(Texts);
  // Written beside the target and renamed over it, so that a failed write never
  // leaves the caller with neither the old file nor the new one.
  const fs::path target(Bflename);
  fs::path partial = target;
  partial += ".saving";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(partial, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(partial, target, ec);
  if (ec) {
    fs::remove(partial, ec);
    return false;
  }
  return true;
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
  for (size_t i = 0; i < Texts.size(); ++i) result[i + 2] = Shifted(Texts[i], k + kCipherAddend);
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
  for (size_t i = 0; i < Texts.size(); ++i) result[i] = Shifted(Texts[i], -k - kCipherAddend);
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
