// The file layer on the disk, the choice of layer, and the layer in memory.
#include "platform/file_layer.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace plat {

namespace fs = std::filesystem;

namespace {

// Holds no state: each call asks the filesystem afresh, through the error_code overloads, so a
// failed lookup comes back as an empty result or false and not as a filesystem exception.
class DiskFiles final : public FileLayer {
 public:
  std::optional<std::string> ReadFile(const fs::path& file) override {
    std::error_code ec;
    // Checked before opening, since opening a folder for reading can succeed on POSIX and opening
    // a pipe can block.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
  }

  PathKind KindOf(const fs::path& path) override {
    std::error_code ec;
    const fs::file_status s = fs::status(path, ec);
    if (!fs::exists(s)) return PathKind::Nothing;
    return fs::is_regular_file(s) ? PathKind::File : PathKind::Folder;
  }

  bool ReplaceFile(const fs::path& file, std::string_view bytes) override {
    // Beside the file, so both names are on one filesystem and the rename can work; the process id
    // keeps two processes apart ("a.cfg" gives "a.cfg.tmp4242" in process 4242).
    fs::path tmp = file;
    tmp += ".tmp" + std::to_string(::getpid());
    // A file-size limit would end the process with SIGXFSZ halfway through the write,
    // leaving the temporary behind; ignored, the write fails (EFBIG) like a full disk.
    struct IgnoreFileSizeSignal {
      void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
      ~IgnoreFileSizeSignal() { std::signal(SIGXFSZ, previous); }
    } ignoreFileSizeSignal;
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands left of && in these steps so that it runs even after a failure: fclose must
    // release f either way. fflush hands the buffer to the kernel before fsync sends it to the
    // disk, and both come before the rename, so the file's name never moves to bytes that are not
    // yet written out.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), file.c_str()) == 0;
    std::error_code ec;
    if (!ok) fs::remove(tmp, ec);
    return ok;
  }

  bool MakeFolders(const fs::path& folder) override {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Asked afresh because create_directories also returns false when the folder was there
    // already.
    return fs::is_directory(folder, ec);
  }
};

DiskFiles disk;
FileLayer* active = &disk;

}  // namespace

FileLayer& Files() { return *active; }

void UseFileLayer(FileLayer* layer) { active = layer ? layer : &disk; }

// For example "a/./b//../c/" grows as "/a", "/a/b", back to "/a", then "/a/c".
std::string MemoryFiles::Key(const fs::path& path) {
  // The path made absolute against "/" and normal: empty and "." parts dropped, ".."
  // taking the part before it away (none above "/"), no trailing '/'.
  std::string key = "/";
  std::string_view rest = path.native();
  while (!rest.empty()) {
    // Without a further '/' find gives npos, which min turns into the length of the rest.
    const size_t end = std::min(rest.find('/'), rest.size());
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Cuts from the last '/', but never the first character: "/a/b" becomes "/a", "/a" becomes
      // "/", and "/" stays.
      key.erase(std::max<size_t>(key.rfind('/'), 1));
      continue;
    }
    if (key.size() > 1) key += '/';
    key += part;
  }
  return key;
}

bool MemoryFiles::FolderAt(const std::string& key) const { return key == "/" || folders_.contains(key); }

std::optional<std::string> MemoryFiles::ReadFile(const fs::path& file) {
  const auto it = files_.find(Key(file));
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

PathKind MemoryFiles::KindOf(const fs::path& path) {
  const std::string key = Key(path);
  if (files_.contains(key)) return PathKind::File;
  return FolderAt(key) ? PathKind::Folder : PathKind::Nothing;
}

bool MemoryFiles::ReplaceFile(const fs::path& file, std::string_view bytes) {
  const std::string key = Key(file);
  // The folder must exist already, as on the disk; Put is the call that makes it.
  if (key == "/" || FolderAt(key) || !FolderAt(Key(fs::path(key).parent_path()))) return false;
  files_.insert_or_assign(key, std::string(bytes));
  return true;
}

bool MemoryFiles::MakeFolders(const fs::path& folder) {
  const std::string key = Key(folder);
  // Every folder on the way, from the top: "/a", "/a/b", ...
  for (size_t end = key.find('/', 1); key.size() > 1; end = key.find('/', end + 1)) {
    const std::string_view at = std::string_view(key).substr(0, end);
    if (files_.contains(at)) return false;
    if (!folders_.contains(at)) folders_.emplace(at);
    if (end == std::string::npos) break;
  }
  return true;
}

bool MemoryFiles::Put(const fs::path& file, std::string_view bytes) {
  return MakeFolders(fs::path(Key(file)).parent_path()) && ReplaceFile(file, bytes);
}

size_t MemoryFiles::CopyFromDisk(const fs::path& folder) {
  size_t copied = 0;
  std::error_code ec;
  // A folder that cannot be opened gives 0, and an error on the way ends the walk with the count
  // so far. Paths are kept as walked, so a relative "data" lands under "/data"; empty folders are
  // not copied.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (const auto bytes = disk.ReadFile(it->path()); bytes && Put(it->path(), *bytes)) ++copied;
  }
  return copied;
}

std::vector<fs::path> MemoryFiles::Paths() const {
  std::vector<fs::path> paths;
  for (const auto& [key, bytes] : files_) paths.emplace_back(key);
  return paths;
}

void MemoryFiles::Clear() {
  files_.clear();
  folders_.clear();
}

}  // namespace plat
