// Hukgs, Angs, SaveBin and PassHukgs on raw text. The rules held for any text:
// - Hukgs gives upper-case digits only, two fewer than it was given (none below three);
// - Hukgs undoes Angs, each character read as its digit (anything else as 0);
// - SaveBin of an odd-length text writes nothing and leaves the old file; of an even
//   one it writes exactly the bytes HexToBytes reads, and reports success;
// - PassHukgs of any text returns (it may find no password match).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "stagedata/BinAngsDL.h"

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";

bool UpperHex(const std::string& s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSilentBackend();
  static BinAngsDL bin = [] {
    BinAngsDL b;
    b.FixSeed(1);
    b.Pass("pw");
    return b;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string consumed = text;
  const std::string plain = bin.Hukgs(consumed);
  if (plain.size() != (size < 3 ? 0 : size - 2)) fuzz::Fail("Hukgs gave a text of the wrong length");
  if (!UpperHex(plain)) fuzz::Fail("Hukgs gave a character that is not an upper-case digit");

  std::string layered = bin.Angs(text);
  std::string back = bin.Hukgs(layered);
  std::string expected;
  for (char c : text) expected += kDigits[BinAngs::DigitValue(c)];
  if (size >= 1 && back != expected) fuzz::Fail("Hukgs did not undo Angs");

  const auto file = fuzz::Scratch() / "saved.bin";
  const uint8_t before[] = {'o', 'l', 'd'};
  fuzz::WriteFile(file, before, sizeof before);
  const bool saved = bin.SaveBin(file.string(), text);
  const std::string onDisk = fuzz::ReadFile(file);
  if (size % 2 != 0) {
    if (saved || onDisk != "old") fuzz::Fail("SaveBin of an odd-length text changed the file");
  } else {
    if (!saved) fuzz::Fail("SaveBin of an even-length text reported a failure");
    if (onDisk != BinAngs::HexToBytes(text)) fuzz::Fail("SaveBin wrote other bytes than the text spells");
  }

  std::string container = text;
  (void)bin.PassHukgs(container);
  return 0;
}
