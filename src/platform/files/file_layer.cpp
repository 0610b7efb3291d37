// The file layer on the disk, the choice of layer, and the layer in memory.
#include "platform/files/file_layer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/internal.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

class DiskFiles final : public FileLayer {
 public:
  std::optional<std::string> ReadFile(const fs::path& file) override {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
  }

  std::optional<std::string> ReadFileStart(const fs::path& file, size_t maxBytes) override {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string bytes(maxBytes, '\0');
    // A file shorter than maxBytes sets the end and fail bits but not bad, so it is no error here;
    // gcount tells how much came, and a 5-byte file read with maxBytes 16 is cut to 5. The buffer
    // is allocated at full maxBytes first, whatever the file's size.
    in.read(bytes.data(), static_cast<std::streamsize>(maxBytes));
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
  }

  PathKind KindOf(const fs::path& path) override {
    std::error_code ec;
    const fs::file_status s = fs::status(path, ec);
    if (!fs::exists(s)) return PathKind::Nothing;
    return fs::is_regular_file(s) ? PathKind::File : PathKind::Folder;
  }

  bool ReplaceFile(const fs::path& file, std::string_view bytes) override {
    // WriteFileAtomically answers "" for success or the reason as text; the reason is dropped
    // here.
    return WriteFileAtomically(file, bytes.data(), bytes.size()).empty();
  }

  bool MakeFolders(const fs::path& folder) override {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
  }
};

DiskFiles disk;
FileLayer* active = &disk;

}  // namespace

FileLayer& Files() { return *active; }

void UseFileLayer(FileLayer* layer) { active = layer ? layer : &disk; }

std::string MemoryFiles::Key(const fs::path& path) {
  // The path made absolute against "/" and normal: empty and "." parts dropped, ".."
  // taking the part before it away (none above "/"), no trailing '/'.
  std::string key = "/";
  std::string_view rest = path.native();
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('/'), rest.size());
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      key.erase(std::max<size_t>(key.rfind('/'), 1));
      continue;
    }
    // Only the root ends in '/', so a separator is added for every part but the first.
    if (key.size() > 1) key += '/';
    key += part;
  }
  return key;
}

bool MemoryFiles::FolderAt(const std::string& key) const { return key == "/" || folders_.contains(key); }

// What is held already wins, so a file replaced in memory is not overwritten by the disk's copy. A
// path found nowhere is not remembered and is looked up again next time.
void MemoryFiles::TakeFromDisk(const std::string& key) {
  if (files_.contains(key) || FolderAt(key)) return;
  for (const std::string& folder : fromDisk_) {
    // The prefix must end at a whole part: folder "/data" takes "/data" and "/data/a" but not
    // "/database". "/" is let through apart, as its own '/' is already the end of the prefix.
    if (!key.starts_with(folder) || (key.size() > folder.size() && key[folder.size()] != '/' && folder != "/"))
      continue;
    if (disk.KindOf(key) == PathKind::Folder) {
      // Takes the folder's name alone; what lies in it is fetched when asked for.
      MakeFolders(key);
    } else if (auto bytes = disk.ReadFile(key); bytes && MakeFolders(fs::path(key).parent_path())) {
      files_.insert_or_assign(key, std::move(*bytes));
    }
    // One matching folder is enough: the lookup depends on the key alone, so another would find
    // the same.
    return;
  }
}

void MemoryFiles::KeepFromDisk(const fs::path& folder) {
  fromDisk_.push_back(Key(folder));
  // Takes the folder itself at once, which also makes the folders above it; those lie outside the
  // prefix and would not be looked up later.
  TakeFromDisk(fromDisk_.back());
}

std::optional<std::string> MemoryFiles::ReadFile(const fs::path& file) {
  const std::string key = Key(file);
  if (!fromDisk_.empty()) TakeFromDisk(key);
  const auto it = files_.find(key);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

// Cuts a copy; the held file stays whole.
std::optional<std::string> MemoryFiles::ReadFileStart(const fs::path& file, size_t maxBytes) {
  std::optional<std::string> bytes = ReadFile(file);
  if (bytes && bytes->size() > maxBytes) bytes->resize(maxBytes);
  return bytes;
}

PathKind MemoryFiles::KindOf(const fs::path& path) {
  const std::string key = Key(path);
  // So even a question about the kind can load a file's bytes into memory and keep them.
  if (!fromDisk_.empty()) TakeFromDisk(key);
  if (files_.contains(key)) return PathKind::File;
  return FolderAt(key) ? PathKind::Folder : PathKind::Nothing;
}

bool MemoryFiles::ReplaceFile(const fs::path& file, std::string_view bytes) {
  const std::string key = Key(file);
  // Asks KindOf and not FolderAt, so that folders still only on the disk count: one at this path
  // refuses the write, and one above it allows it. The new bytes stay in memory.
  if (key == "/" || KindOf(key) == PathKind::Folder || KindOf(fs::path(key).parent_path()) != PathKind::Folder)
    return false;
  files_.insert_or_assign(key, std::string(bytes));
  return true;
}

bool MemoryFiles::MakeFolders(const fs::path& folder) {
  const std::string key = Key(folder);
  // Every folder on the way, from the top: "/a", "/a/b", ...
  for (size_t end = key.find('/', 1); key.size() > 1; end = key.find('/', end + 1)) {
    const std::string_view at = std::string_view(key).substr(0, end);
    // Nothing is left half made: a held file's parents are all held as folders, so the walk meets
    // the file before it has added anything.
    if (files_.contains(at)) return false;
    if (!folders_.contains(at)) folders_.emplace(at);
    if (end == std::string::npos) break;
  }
  return true;
}

bool MemoryFiles::Put(const fs::path& file, std::string_view bytes) {
  // Key comes first so that parent_path sees no ".." or trailing '/': "/a/b/../c" makes "/a", not
  // "/a/b".
  return MakeFolders(fs::path(Key(file)).parent_path()) && ReplaceFile(file, bytes);
}

size_t MemoryFiles::CopyFromDisk(const fs::path& folder) {
  size_t copied = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Reads from disk itself and not through Files(), which may be this very object.
    if (const auto bytes = disk.ReadFile(it->path()); bytes && Put(it->path(), *bytes)) ++copied;
  }
  return copied;
}

// Files below a KeepFromDisk folder are listed only once they have been taken; folders never are.
std::vector<fs::path> MemoryFiles::Paths() const {
  std::vector<fs::path> paths;
  for (const auto& [key, bytes] : files_) paths.emplace_back(key);
  return paths;
}

void MemoryFiles::Clear() {
  files_.clear();
  folders_.clear();
  // The KeepFromDisk folders go too, so later calls no longer look at the disk.
  fromDisk_.clear();
}

}  // namespace plat
