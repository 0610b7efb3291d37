// The fuzz targets without libFuzzer: runs every input named (files, or folders of
// them) once. A ".hex" file holds its bytes as hexadecimal digit pairs, with lines
// starting "#" as remarks, so the seed corpus stays text in the repository.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/program/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> Decode(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (file.extension() != ".hex") return {raw.begin(), raw.end()};
  std::vector<uint8_t> bytes;
  int pending = -1;
  bool remark = false, lineStart = true;
  for (char c : raw) {
    if (lineStart && c == '#') remark = true;
    lineStart = c == '\n';
    if (lineStart) remark = false;
    if (remark || !std::isxdigit(static_cast<unsigned char>(c))) continue;
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
    if (pending < 0) {
      pending = v;
    } else {
      bytes.push_back(static_cast<uint8_t>(pending * 16 + v));
      pending = -1;
    }
  }
  if (pending >= 0) fuzz::Fail(file.string() + ": an odd number of hexadecimal digits");
  return bytes;
}

struct Inputs {
  std::vector<std::filesystem::path> files;
};

// The program's own name: one replayer per fuzz target, each named after it.
std::string programName;

}  // namespace

int main(int argc, char** argv) {
  programName = std::filesystem::path(argv[0]).filename().string();
  const cmdline::Program<Inputs> program{
      programName.c_str(),
      "INPUT...",
      {},
      [](Inputs& in, const std::string& word) -> std::string {
        const std::filesystem::path p(word);
        if (std::filesystem::is_directory(p)) {
          for (const auto& e : std::filesystem::directory_iterator(p))
            if (e.is_regular_file()) in.files.push_back(e.path());
        } else {
          in.files.push_back(p);
        }
        return "";
      },
      "Runs the fuzz target once on each INPUT: a file (\".hex\": its bytes as hexadecimal digit\n"
      "pairs, \"#\" lines as remarks) or a folder of them. A broken rule aborts.\n"};
  Inputs in;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, in)) return *status;
  const std::vector<std::filesystem::path>& inputs = in.files;
  if (inputs.empty()) return cmdline::Refuse(program, "no inputs named");
  for (const auto& file : inputs) {
    const std::vector<uint8_t> bytes = Decode(file);
    std::printf("%s (%zu bytes)\n", file.filename().c_str(), bytes.size());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%zu inputs held every rule\n", inputs.size());
  return 0;
}
