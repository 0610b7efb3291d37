// Files written whole: the bytes go into a temporary beside the file's true place and are
// synced; the temporary is renamed over the file (the settings) or onto a name that no file
// has (a replay); then the folder is synced. After a crash the folder holds the old file or
// the new one, never half of one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/internal.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// Links followed before a chain counts as a loop: the kernel's own limit.
constexpr int kMaxLinks = 40;
// Temporaries tried beside one file: the first is free unless a process of the same id
// crashed there, or another thread of this one writes the same file.
constexpr int kMaxTemporaries = 100;

std::string Why(int error) { return std::strerror(error); }

// A file-size limit would end the process with SIGXFSZ halfway through the write, leaving
// the temporary behind; ignored, the write fails (EFBIG) like a full disk.
struct IgnoreFileSizeSignal {
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ~IgnoreFileSizeSignal() { std::signal(SIGXFSZ, previous); }
};

// Where a write to file lands: the end of its chain of symbolic links (file itself when it is
// none), each relative link read from its own folder, and the permission bits of the file
// there (none when there is none yet). "" or why not: a loop, a link that cannot be read, or
// something there that is not a plain file.
std::string EndOfLinks(const fs::path& file, fs::path& end, std::optional<mode_t>& mode) {
  end = file;
  mode.reset();
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(end.c_str(), &st) != 0) return errno == ENOENT ? "" : Why(errno);
    if (S_ISREG(st.st_mode)) {
      mode = st.st_mode & 07777;
      return "";
    }
    if (!S_ISLNK(st.st_mode)) return "not a plain file";
    if (links == kMaxLinks) return Why(ELOOP);
    std::error_code ec;
    const fs::path target = fs::read_symlink(end, ec);
    if (ec) return ec.message();
    end = target.is_absolute() ? target : end.parent_path() / target;
  }
}

// A temporary of this process beside a file; removed unless it became the file.
struct Temporary {
  fs::path path;
  int fd = -1;
  ~Temporary() {
    if (fd >= 0) ::close(fd);
    if (!path.empty()) ::unlink(path.c_str());
  }
};

// Makes a new temporary beside the file `beside`: never through a link nor over a file, and
// with the usual mode of a new file (0666 less the umask).
std::string OpenTemporary(const fs::path& beside, Temporary& t) {
  for (int n = 0; n < kMaxTemporaries; ++n) {
    fs::path path = beside;
    path += ".tmp" + std::to_string(::getpid()) + (n ? "-" + std::to_string(n) : "");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      t.path = path;
      t.fd = fd;
      return "";
    }
    if (errno != EEXIST) return Why(errno);
  }
  return "no free name for a temporary beside " + beside.filename().string();
}

// Writes every byte into the temporary, gives it mode (when there is one), syncs and closes it.
std::string WriteAndSync(Temporary& t, const void* data, size_t size, std::optional<mode_t> mode) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(t.fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? Why(errno) : "the write failed";
    at += n;
    size -= static_cast<size_t>(n);
  }
  if (mode && ::fchmod(t.fd, *mode) != 0) return Why(errno);
  if (::fsync(t.fd) != 0) return Why(errno);
  const int fd = t.fd;
  t.fd = -1;
  if (::close(fd) != 0) return Why(errno);
  return "";
}

// Makes the folder's names (a rename into it) as lasting as the files' bytes.
std::string SyncFolder(const fs::path& folder) {
#ifdef __EMSCRIPTEN__
  // The page's folders are stored whole, by a file's own fsync and again by the page after
  // every write (web/page-pre.js): a folder has nothing more of its own to store.
  (void)folder;
  return "";
#else
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot sync the folder: " + Why(errno);
  // EINVAL: a filesystem that keeps nothing of a folder to sync.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  return synced ? "" : "cannot sync the folder: " + Why(error);
#endif
}

// Renames from as to, unless something (a file, a folder, a link, even a dangling one) has
// that name already: -1 and EEXIST then, as on any other failure -1 and errno.
int RenameNoReplace(const char* from, const char* to) {
#if defined(__EMSCRIPTEN__)
  // The page's files belong to this one program: the page copies them in before it starts
  // and out after its writes, so no one can take the name between the look and the rename.
  struct stat st {};
  if (::lstat(to, &st) == 0) return errno = EEXIST, -1;
  return ::rename(from, to);
#else
#if defined(__linux__)
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // EINVAL: a filesystem that cannot (NFS, some FUSE); ENOSYS: a kernel before 3.15.
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A hard link never replaces either; the temporary's own name then goes (were that to
  // fail, the file is written all the same and only a temporary is left).
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
#endif
}

}  // namespace

std::string WriteFileAtomically(const fs::path& file, const void* data, size_t size) {
  fs::path end;
  std::optional<mode_t> mode;
  if (std::string why = EndOfLinks(file, end, mode); !why.empty()) return why;
  IgnoreFileSizeSignal ignoreFileSizeSignal;
  Temporary t;
  if (std::string why = OpenTemporary(end, t); !why.empty()) return why;
  if (std::string why = WriteAndSync(t, data, size, mode); !why.empty()) return why;
  if (::rename(t.path.c_str(), end.c_str()) != 0) return Why(errno);
  t.path.clear();  // it is the file now
  return SyncFolder(end.parent_path());
}

std::string WriteNewFile(const fs::path& folder, const std::function<std::string(int)>& name, int names,
                         const void* data, size_t size, fs::path& written) {
  written.clear();
  fs::path file = folder / name(1);
  IgnoreFileSizeSignal ignoreFileSizeSignal;
  Temporary t;
  if (std::string why = OpenTemporary(file, t); !why.empty()) return why;
  if (std::string why = WriteAndSync(t, data, size, std::nullopt); !why.empty()) return why;
  for (int n = 1; n <= names; ++n) {
    if (n > 1) file = folder / name(n);
    if (RenameNoReplace(t.path.c_str(), file.c_str()) == 0) {
      t.path.clear();
      written = file;
      return SyncFolder(folder);
    }
    if (errno != EEXIST) return Why(errno);
  }
  return "no free name in " + folder.string();
}

}  // namespace plat
