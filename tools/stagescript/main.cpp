// varnel-script: turns plain stage scripts into the enciphered files the game
// reads, turns them back, and checks a script against what the game will do.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console_backend.h"
#include "script_check.h"
#include "stagedata/BinAngsDL.h"
#include "stagedata/script_parser.h"

namespace {

constexpr int kUsageError = 2;

constexpr char kUsage[] =
    "usage: varnel-script encode PLAIN OUT [--seed N]\n"
    "       varnel-script decode ENCIPHERED OUT\n"
    "       varnel-script check FILE\n"
    "\n"
    "encode  enciphers the plain script PLAIN into OUT (one byte longer); --seed N fixes\n"
    "        the random key and decoy so that the same input always gives the same file\n"
    "decode  deciphers ENCIPHERED into the plain script OUT\n"
    "check   reports, one line each with its line number, record lines that the game\n"
    "        skips, rows whose frame stops the script, enemy rows lost to a slot still\n"
    "        held, and values the game cannot use; exit status 1 when it finds any.\n"
    "        FILE ending in .txt is read as plain text, any other as enciphered; a name\n"
    "        ending in bsd (before an optional .txt) is a boss script with its header\n";

int Usage(FILE* to, int status) {
  std::fputs(kUsage, to);
  return status;
}

// The error_code overload makes a missing path or an unreadable folder come back as false instead
// of throwing; a directory is false too.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Opens the input the class's way; a missing one has already had its message.
bool ReadHex(BinAngsDL& bin, const std::string& path, std::string& hex) {
  // OpenBin runs even when the file is absent, since it is what gives the message; the returned
  // flag, not the text in hex, tells the caller whether to go on.
  bool present = IsFile(path);
  hex = bin.OpenBin(path);
  return present;
}

// Reads input the class's way, turns its hexadecimal text with transform, and
// writes the bytes to output: encode adds a cipher layer, decode removes one.
template <class Transform>
int Convert(BinAngsDL& bin, const std::string& input, const std::string& output, Transform transform) {
  // The output is not touched until the input has been found. transform gets hex by reference and
  // returns hexadecimal text again, which SaveBin writes as bytes.
  std::string hex;
  if (!ReadHex(bin, input, hex)) return 1;
  if (!bin.SaveBin(output, transform(hex))) {
    std::fprintf(stderr, "varnel-script: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}

bool EndsWith(std::string_view s, std::string_view end) {
  // The size test comes first because the unsigned subtraction would wrap for an s shorter than
  // end.
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

int Check(BinAngsDL& bin, const std::string& path) {
  std::string_view name = path;
  // Only the view is shortened, so path still names the real file for opening and for the
  // findings. "a.bsd.txt" is plain, and its kind is then judged from "a.bsd".
  const bool plain = EndsWith(name, ".txt");
  if (plain) name.remove_suffix(4);
  const bool boss = ScriptParser::KindOfPath(name) == ScriptParser::Kind::Boss;

  std::string text;
  if (plain) {
    std::ifstream in(path, std::ios::binary);
    // On Linux a stream can open a directory without failing, hence the IsFile test beside the
    // stream's own state.
    if (!IsFile(path) || !in) {
      std::fprintf(stderr, "varnel-script: cannot read %s\n", path.c_str());
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    std::string hex;
    if (!ReadHex(bin, path, hex)) return 1;
    // Hukgs gives hexadecimal text, two digits a byte, while the check needs the script's
    // characters, as the plain branch already has them.
    text = BinAngs::HexToBytes(bin.Hukgs(hex));
  }

  const auto findings = ScriptCheck::Check(text, boss);
  for (const auto& f : findings) std::printf("%s:%d: %s\n", path.c_str(), f.lineNumber, f.message.c_str());
  return findings.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage(stderr, kUsageError);
  if (args[0] == "--help" || args[0] == "-h") return Usage(stdout, 0);
  if (args[0].starts_with("-")) {
    std::fprintf(stderr, "varnel-script: unknown option %s\n", args[0].c_str());
    return Usage(stderr, kUsageError);
  }

  // Installed ahead of the cipher object, so that its messages and clock readings already go to
  // the console backend.
  InstallConsoleBackend();
  BinAngsDL bin;
  bin.TitleName("varnel-script");

  const std::string& command = args[0];
  // The counts include the command word: 3 without a seed, 5 with one. "encode A B --seed" has 4
  // and ends at the usage text.
  if (command == "encode" && (args.size() == 3 || (args.size() == 5 && args[3] == "--seed"))) {
    if (args.size() == 5) {
      uint32_t seed = 0;
      const std::string& s = args[4];
      auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), seed);
      // The whole word must be a number that fits 32 bits: "12x" leaves ptr short of the end,
      // while "-1", an empty word and 4294967296 set ec.
      if (ec != std::errc() || ptr != s.data() + s.size()) return Usage(stderr, kUsageError);
      bin.FixSeed(seed);
    }
    return Convert(bin, args[1], args[2], [&](std::string& hex) { return bin.Angs(hex); });
  }
  if (command == "decode" && args.size() == 3)
    return Convert(bin, args[1], args[2], [&](std::string& hex) { return bin.Hukgs(hex); });
  if (command == "check" && args.size() == 2) return Check(bin, args[1]);
  return Usage(stderr, kUsageError);
}
