// The verifier: plays one submitted replay on the headless harness (varnel-sim) in a
// child process of its own, within limits of processor time, memory, file size, open
// files and real time, with a cleared environment and a temporary folder that is its
// home, its working folder and (with Landlock) the only folder it may write. A crash, a
// hang or a limit costs that child, never the server. Then judges what it printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/replay/replay_format.h"

namespace board {

// The harness needs about 100 MiB of address space. A sanitizer build's harness reserves
// terabytes for its shadow memory, so there the address space is not limited.
#ifdef VARNEL_BOARD_SANITIZED
constexpr uint64_t kMemoryLimit = 0;
#else
constexpr uint64_t kMemoryLimit = 512ull << 20;
#endif

struct VerifierLimits {
  // Processor seconds: base + frames / framesPerCpuSecond. The harness plays about 40,000
  // frames a processor second; the limit leaves ten times that.
  double cpuBaseSeconds = 2;
  double framesPerCpuSecond = 4000;
  uint64_t memoryBytes = kMemoryLimit;  // address space; 0: none
  uint64_t fileBytes = 64ull << 20;     // any one file it writes (its logs)
  double wallFactor = 3;                // real time: this many times the processor limit,
  double wallExtraSeconds = 5;          // plus this (the child's start on a crowded machine)
};

struct VerifierConfig {
  std::filesystem::path sim;            // varnel-sim
  std::filesystem::path programFolder;  // the game folder it verifies against
  uint64_t stageData = 0;               // StageDataHash of that folder's stage scripts
  VerifierLimits limits;
};

// How a child ended, as the judge needs it.
struct ChildResult {
  bool started = false;     // false: it could not be started (our side)
  int exitStatus = -1;      // when it exited
  int signal = 0;           // when a signal ended it
  bool killedByUs = false;  // our real-time limit ended it
  double cpuSeconds = 0;    // processor time it used
  double cpuLimit = 0;
  std::string out, err;  // what it printed (the first 64 KiB of each)
};

enum class VerdictKind {
  Verified,  // plays exactly, of this stage, to the header's score
  Rejected,  // the file's fault, with a sentence
  Retry,     // our side's fault (the system killed it, or it could not start): back to the queue
};

struct Verdict {
  VerdictKind kind = VerdictKind::Retry;
  int32_t score = 0;   // when verified
  std::string reason;  // when rejected or retried
};

// What the board believes of a finished child: verified only when it exited 0 saying it
// played every frame and checkpoint to the header's score, and the file's stage data is
// the board's game's.
Verdict Judge(const ChildResult& r, const plat::replay::Header& header, uint64_t stageData);

// Runs the child on these bytes (their header already decoded) and judges it. onWait is
// called about four times a second while it runs (the worker renews its lease there).
Verdict Verify(const VerifierConfig& config, const std::vector<uint8_t>& bytes, const plat::replay::Header& header,
               const std::function<void()>& onWait);

// Removes the temporary folders that verifiers of a process that died (kill -9, a power
// cut) left in TMPDIR; the server calls it as it starts.
void RemoveLeftFolders();

// Whether Landlock confines the children's writes on this kernel (its ABI version, 0: not).
int LandlockAbi();

}  // namespace board
