// The file layer: every whole file the game reads or writes (pictures, waves, stage
// scripts, the settings file) goes through these few calls. The game uses the disk;
// a fuzz target puts a MemoryFiles in its place, so that an input costs no disk at
// all, and the calls behave alike on both (tests/unit/platform_file_layer_test.cpp).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class PathKind { Nothing, File, Folder };

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  // The whole file; nothing when no regular file is there or it cannot be read.
  virtual std::optional<std::string> ReadFile(const std::filesystem::path& file) = 0;
  // At most the first maxBytes of the file, never reading further (a file from outside,
  // whatever its size); nothing as ReadFile.
  virtual std::optional<std::string> ReadFileStart(const std::filesystem::path& file, size_t maxBytes) = 0;
  // What lies at the path (a folder or anything else that is no regular file is a Folder).
  virtual PathKind KindOf(const std::filesystem::path& path) = 0;
  // Replaces the file with exactly these bytes: written to a temporary beside it and
  // renamed over it, so a failure leaves the old file and no temporary. False then.
  virtual bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes) = 0;
  // Makes the folder and any above it that are missing; false when it is no folder after.
  virtual bool MakeFolders(const std::filesystem::path& folder) = 0;
};

// The layer in use: the disk unless one was put in its place.
FileLayer& Files();
// Puts a layer in place of the disk for every later call (nullptr: the disk again). The
// layer must outlive its use.
void UseFileLayer(FileLayer* layer);

// Files kept in memory, by path as written (made absolute against "/"). Folders exist
// when made, or when a file lies below them; "/" always exists.
class MemoryFiles final : public FileLayer {
 public:
  std::optional<std::string> ReadFile(const std::filesystem::path& file) override;
  std::optional<std::string> ReadFileStart(const std::filesystem::path& file, size_t maxBytes) override;
  PathKind KindOf(const std::filesystem::path& path) override;
  bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes) override;
  bool MakeFolders(const std::filesystem::path& folder) override;

  // Puts a file with these bytes in place, with the folders above it (fails as
  // ReplaceFile does when a file stands where a folder must be).
  bool Put(const std::filesystem::path& file, std::string_view bytes);
  // Copies every regular file below a folder of the disk to the same paths here; the count.
  size_t CopyFromDisk(const std::filesystem::path& folder);
  // From now on a file or folder below this folder of the disk that is not held here is
  // looked up on the disk at first use and kept from then on (a program folder's data,
  // for a target that starts the game again and again). Nothing is ever written there.
  void KeepFromDisk(const std::filesystem::path& folder);
  // Every file's path, in order.
  std::vector<std::filesystem::path> Paths() const;
  // Forgets every file and folder.
  void Clear();

 private:
  static std::string Key(const std::filesystem::path& path);
  bool FolderAt(const std::string& key) const;
  // Looks a path below a KeepFromDisk folder up on the disk and keeps what it finds.
  void TakeFromDisk(const std::string& key);

  std::map<std::string, std::string, std::less<>> files_;
  std::set<std::string, std::less<>> folders_;
  std::vector<std::string> fromDisk_;
};

}  // namespace plat
