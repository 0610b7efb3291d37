// The verifier's child process and its judge.
#include "board/verifier.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "board/http_checks.h"

namespace board {
namespace {

constexpr size_t kOutputCap = 64 << 10;  // of each stream: the verdict lines are a few dozen bytes
constexpr int kOpenFiles = 64;
constexpr size_t kReasonBytes = 300;  // of a reason taken from what the harness printed           // the harness opens
                                      // its logs and the game's data, one at a time

// --- Landlock: writes only beneath the child's own folder ------------------------------

// The ruleset as newer kernels take it (the system's header may know only its first field).
struct RulesetAttr {
  uint64_t handledAccessFs = 0;
  uint64_t handledAccessNet = 0;  // ABI 4
  uint64_t scoped = 0;            // ABI 6
};
constexpr uint64_t kNetBindTcp = 1, kNetConnectTcp = 2;              // LANDLOCK_ACCESS_NET_*
constexpr uint64_t kScopeAbstractUnix = 1, kScopeSignal = 2;         // LANDLOCK_SCOPE_*
constexpr uint64_t kFsRefer = 1ull << 13, kFsTruncate = 1ull << 14;  // ABI 2 and 3

constexpr uint64_t kFsWrites = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                               LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                               LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                               LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                               LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;

// A ruleset that lets writes happen only beneath folder (and, where the kernel knows how,
// no TCP and no signals or abstract sockets beyond the child): its descriptor, or -1.
int MakeRuleset(const std::filesystem::path& folder) {
  const int abi = LandlockAbi();
  if (abi <= 0) return -1;
  RulesetAttr attr;
  attr.handledAccessFs = kFsWrites | (abi >= 2 ? kFsRefer : 0) | (abi >= 3 ? kFsTruncate : 0);
  size_t size = sizeof(uint64_t);
  if (abi >= 4) {
    attr.handledAccessNet = kNetBindTcp | kNetConnectTcp;
    size = 2 * sizeof(uint64_t);
  }
  if (abi >= 6) {
    attr.scoped = kScopeAbstractUnix | kScopeSignal;
    size = sizeof(RulesetAttr);
  }
  const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, size, 0));
  if (ruleset < 0) return -1;
  landlock_path_beneath_attr beneath{};
  beneath.allowed_access = attr.handledAccessFs;
  beneath.parent_fd = open(folder.c_str(), O_PATH | O_CLOEXEC);
  const bool added =
      beneath.parent_fd >= 0 && syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
  if (beneath.parent_fd >= 0) close(beneath.parent_fd);
  if (!added) {
    close(ruleset);
    return -1;
  }
  return ruleset;
}

// --- the child ----------------------------------------------------------------------

struct Limits {
  double cpuSeconds;
  double wallSeconds;
};

Limits LimitsFor(const VerifierLimits& l, uint32_t frames) {
  const double cpu = std::ceil(l.cpuBaseSeconds + frames / l.framesPerCpuSecond);
  return {cpu, cpu * l.wallFactor + l.wallExtraSeconds};
}

void SetLimit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit r{soft, hard};
  setrlimit(resource, &r);
}

// In the child, between fork and exec: only system calls, nothing that allocates.
[[noreturn]] void BecomeChild(const char* folder, int outFd, int errFd, int ruleset, pid_t parent, rlim_t cpu,
                              const VerifierLimits& l, char* const argv[], char* const envp[]) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // a server that dies takes its children with it
  if (getppid() != parent) _exit(127);
  setpgid(0, 0);
  // The server's blocked signals and ignored SIGPIPE would pass through exec.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  dup2(outFd, 1);
  dup2(errFd, 2);
  const int devNull = open("/dev/null", O_RDONLY);
  if (devNull >= 0) dup2(devNull, 0);
  if (ruleset >= 0) dup2(ruleset, 3);
  close_range(ruleset >= 0 ? 4 : 3, ~0u, 0);
  SetLimit(RLIMIT_CPU, cpu, cpu + 1);  // SIGXCPU first, SIGKILL a second later
  if (l.memoryBytes) SetLimit(RLIMIT_AS, l.memoryBytes, l.memoryBytes);
  SetLimit(RLIMIT_FSIZE, l.fileBytes, l.fileBytes);
  SetLimit(RLIMIT_NOFILE, kOpenFiles, kOpenFiles);
  SetLimit(RLIMIT_CORE, 0, 0);
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  if (ruleset >= 0) {
    if (syscall(SYS_landlock_restrict_self, 3, 0) != 0) _exit(127);
    close(3);
  }
  if (chdir(folder) != 0) _exit(127);
  execve(argv[0], argv, envp);
  _exit(127);
}

void ReadInto(int fd, std::string& to, bool& open) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    to.append(buffer, std::min(static_cast<size_t>(n), kOutputCap - std::min(kOutputCap, to.size())));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    open = false;
  }
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

std::filesystem::path TempBase() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

constexpr const char* kTempPrefix = "varnel-board-verify-";

// A folder of its own for one child ("varnel-board-verify-PID-XXXXXX"), removed with
// everything in it when this goes.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (TempBase() / (kTempPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

ChildResult RunChild(const VerifierConfig& c, const std::vector<uint8_t>& bytes, uint32_t frames,
                     const std::function<void()>& onWait) {
  ChildResult r;
  const Limits limits = LimitsFor(c.limits, frames);
  r.cpuLimit = limits.cpuSeconds;
  TempFolder temp;
  if (temp.path.empty()) {
    r.err = "no temporary folder could be made";
    return r;
  }
  const std::filesystem::path file = temp.path / "game.replay";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      r.err = "the replay could not be written into the temporary folder";
      return r;
    }
  }
  for (const char* sub : {"config", "data", "cache", "out"}) std::filesystem::create_directory(temp.path / sub);

  // Everything the child needs is made before the fork: after it, only system calls.
  const std::string wall = std::to_string(static_cast<long>(limits.wallSeconds) + 10);  // ours ends it first
  std::vector<std::string> args = {c.sim.string(),
                                   "--replay",
                                   file.string(),
                                   "--program-folder",
                                   c.programFolder.string(),
                                   "--out",
                                   (temp.path / "out").string(),
                                   "--wall-limit",
                                   wall};
  const std::string t = temp.path.string();
  std::vector<std::string> env = {"HOME=" + t,
                                  "TMPDIR=" + t,
                                  "XDG_CONFIG_HOME=" + t + "/config",
                                  "XDG_DATA_HOME=" + t + "/data",
                                  "XDG_CACHE_HOME=" + t + "/cache",
                                  "XDG_RUNTIME_DIR=" + t,
                                  "LC_ALL=C",
                                  "PATH=/usr/bin:/bin"};
#ifdef VARNEL_BOARD_SANITIZED
  // A sanitizer build's harness reads its options (the suppressions of third-party leaks) here.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
#endif
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    r.err = "no pipe could be made";
    return r;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    r.err = "no pipe could be made";
    return r;
  }
  const int ruleset = MakeRuleset(temp.path);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0)
    BecomeChild(t.c_str(), outPipe[1], errPipe[1], ruleset, parent, static_cast<rlim_t>(limits.cpuSeconds), c.limits,
                argv.data(), envp.data());
  close(outPipe[1]);
  close(errPipe[1]);
  if (ruleset >= 0) close(ruleset);
  if (pid < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    r.err = std::string("the harness could not be started: ") + std::strerror(errno);
    return r;
  }
  r.started = true;

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(static_cast<int64_t>(limits.wallSeconds * 1000));
  constexpr auto kWaitEvery = std::chrono::milliseconds(250);
  auto nextWait = start + kWaitEvery;
  bool outOpen = true, errOpen = true, ended = false;
  int status = 0;
  rusage usage{};
  while (!ended) {
    const auto now = Clock::now();
    if (now >= nextWait) {
      if (onWait) onWait();
      nextWait = now + kWaitEvery;
    }
    if (now >= deadline && !r.killedByUs) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      r.killedByUs = true;
    }
    if (outOpen || errOpen) {
      pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
      if (poll(fds, 2, 100) > 0) {
        if (fds[0].revents) ReadInto(outPipe[0], r.out, outOpen);
        if (fds[1].revents) ReadInto(errPipe[0], r.err, errOpen);
      }
      // Both closed: the child is ending (or has handed its pipes away); wait for it below.
      if (outOpen || errOpen) continue;
    }
    const pid_t w = wait4(pid, &status, WNOHANG, &usage);
    if (w == pid) {
      ended = true;
    } else if (w < 0 && errno != EINTR) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  kill(-pid, SIGKILL);  // anything of its group that outlived it
  r.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  if (WIFEXITED(status)) r.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

// The first line of text that starts with prefix.
std::string LineStarting(const std::string& text, const std::string& prefix) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, prefix.size(), prefix) == 0) return text.substr(at, end - at);
    at = end + 1;
  }
  return "";
}

// The harness's last line of text, as a reason the board keeps and shows: one line of at
// most kReasonBytes, its control characters made harmless.
std::string LastLine(const std::string& text) {
  size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const size_t start = text.rfind('\n', end);
  const size_t from = start == std::string::npos ? 0 : start + 1;
  return OneLine(text.substr(from, end + 1 - from), kReasonBytes);
}

Verdict Rejected(std::string why) { return {VerdictKind::Rejected, 0, std::move(why)}; }
Verdict Retry(std::string why) { return {VerdictKind::Retry, 0, std::move(why)}; }

}  // namespace

void RemoveLeftFolders() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(TempBase(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(kTempPrefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + std::strlen(kTempPrefix), nullptr, 10);
    struct stat st {};
    // Only our own user's, and only of a process that is gone.
    if (pid <= 0 || lstat(e.path().c_str(), &st) != 0 || st.st_uid != getuid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code rec;
    std::filesystem::remove_all(e.path(), rec);
  }
}

int LandlockAbi() {
  static const int abi = [] {
    const long v = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return v > 0 ? static_cast<int>(v) : 0;
  }();
  return abi;
}

Verdict Judge(const ChildResult& r, const plat::replay::Header& header, uint64_t stageData) {
  if (!r.started) return Retry("the verifier could not run: " + r.err);
  const std::string cpu = std::to_string(static_cast<long>(r.cpuLimit));
  if (r.signal != 0) {
    // A processor limit met is the file's: it asked for more play than its frames can hold.
    if (r.signal == SIGXCPU || r.cpuSeconds >= r.cpuLimit)
      return Rejected("the playback needed more than " + cpu + " s of processor time");
    if (r.err.find("bad_alloc") != std::string::npos)
      return Rejected("the playback needed more memory than a verifier has");
    if (r.signal == SIGXFSZ) return Rejected("the playback wrote more than a verifier may");
    // Killed from outside (the system's memory killer, an administrator) or by our own
    // real-time limit while it was within its processor time: a slow or crowded machine.
    if (r.signal == SIGKILL)
      return Retry(r.killedByUs ? "the verifier ran out of real time on a busy machine"
                                : "the verifier was stopped by the system");
    return Rejected(std::string("the playback stopped with signal ") + std::to_string(r.signal) + " (" +
                    strsignal(r.signal) + ")");
  }
  if (r.exitStatus == 2) {
    // "varnel-sim: FILE: why": the file is refused before play; the sentence is what counts.
    std::string line = LastLine(r.err);
    const size_t at = line.find(": ", line.find(": ") + 2);
    if (line.rfind("varnel-sim: ", 0) == 0 && at != std::string::npos) line = line.substr(at + 2);
    return Rejected(line.empty() ? "the replay is refused by the harness" : line);
  }
  if (r.exitStatus == 1) {
    const std::string departs = LineStarting(r.out, "replay departs at frame ");
    if (!departs.empty()) return Rejected(departs.substr(std::strlen("replay ")));
    if (r.err.find("bad_alloc") != std::string::npos)
      return Rejected("the playback needed more memory than a verifier has");
  }
  if (r.exitStatus != 0) {
    const std::string last = LastLine(r.err);
    return Retry("the verifier ended with status " + std::to_string(r.exitStatus) + (last.empty() ? "" : ": " + last));
  }
  const std::string ends = LineStarting(r.out, "replay ends: ");
  unsigned frames = 0, checkpoints = 0;
  int score = 0;
  if (ends.empty() || std::sscanf(ends.c_str(), "replay ends: frame %u, score %d, %u checkpoints matched", &frames,
                                  &score, &checkpoints) != 3)
    return Retry("the verifier ended without a verdict");
  if (header.stageData != stageData)
    return Rejected("recorded with other stage scripts than the ones this board's game loads");
  if (frames != header.frames)
    return Rejected("the playback ends after " + std::to_string(frames) + " frames, the file says " +
                    std::to_string(header.frames));
  if (checkpoints != header.frames / plat::replay::kCheckpointEvery)
    return Rejected("the playback matched " + std::to_string(checkpoints) + " checkpoints of " +
                    std::to_string(header.frames / plat::replay::kCheckpointEvery));
  if (score != header.finalScore)
    return Rejected("the playback reaches a score of " + std::to_string(score) + ", the file says " +
                    std::to_string(header.finalScore));
  return {VerdictKind::Verified, score, ""};
}

Verdict Verify(const VerifierConfig& config, const std::vector<uint8_t>& bytes, const plat::replay::Header& header,
               const std::function<void()>& onWait) {
  return Judge(RunChild(config, bytes, header.frames, onWait), header, config.stageData);
}

}  // namespace board
