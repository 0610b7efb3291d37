// The worker loop.
#include "board/workers.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "platform/replay/replay_format.h"

namespace board {
namespace {

// How often an idle worker looks for games queued by another process or freed by a lease.
constexpr auto kIdleRound = std::chrono::seconds(1);

// "host:pid:nonce:n": unique across processes and restarts, so that a worker never takes
// a verdict for a claim another made.
std::string WorkerName(int n) {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  static const uint32_t nonce = std::random_device{}();
  char text[320];
  std::snprintf(text, sizeof text, "%s:%d:%08x:%d", host, static_cast<int>(getpid()), nonce, n);
  return text;
}

}  // namespace

Workers::Workers(Store& store, VerifierConfig config, int count, int64_t leaseMs)
    : store_(store), config_(std::move(config)), leaseMs_(leaseMs) {
  for (int i = 0; i < count; ++i) threads_.emplace_back([this, i] { Run(WorkerName(i + 1)); });
}

Workers::~Workers() {
  stopping_ = true;
  Wake();
  for (std::thread& t : threads_) t.join();
}

void Workers::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++wakes_;
  }
  wake_.notify_all();
}

void Workers::Idle() {
  std::unique_lock lock(mutex_);
  const uint64_t seen = wakes_;
  wake_.wait_for(lock, kIdleRound, [&] { return stopping_ || wakes_ != seen; });
}

void Workers::Run(const std::string& worker) {
  while (!stopping_) {
    try {
      std::optional<Claim> claim = store_.ClaimNext(worker, leaseMs_);
      if (!claim) {
        Idle();
        continue;
      }
      Play(worker, *claim);
    } catch (const StoreError& e) {
      // The database is away (read-only, full, unreachable): the claim's lease runs out and
      // the game is claimed again when it is back.
      std::fprintf(stderr, "varnel-board: verifier %s: %s\n", worker.c_str(), e.what());
      Idle();
    }
  }
}

void Workers::Play(const std::string& worker, const Claim& claim) {
  plat::replay::Replay replay;
  if (std::string why = plat::replay::DecodeReplay(claim.bytes.data(), claim.bytes.size(), replay); !why.empty()) {
    store_.MarkRejected(claim.id, worker, why);
    return;
  }
  // The lease is renewed every third of its length while the child plays.
  auto lastRenewal = std::chrono::steady_clock::now();
  const auto renewEvery = std::chrono::milliseconds(leaseMs_ / 3);
  const Verdict v = Verify(config_, claim.bytes, replay.header, [&] {
    if (std::chrono::steady_clock::now() - lastRenewal < renewEvery) return;
    lastRenewal = std::chrono::steady_clock::now();
    try {
      store_.Renew(claim.id, worker, leaseMs_);
    } catch (const StoreError&) {}
  });
  switch (v.kind) {
    case VerdictKind::Verified: store_.MarkVerified(claim.id, worker, v.score); break;
    case VerdictKind::Rejected: store_.MarkRejected(claim.id, worker, v.reason); break;
    case VerdictKind::Retry:
      std::fprintf(stderr, "varnel-board: game %lld, attempt %d: %s\n", static_cast<long long>(claim.id),
                   claim.attempts, v.reason.c_str());
      store_.GiveBack(claim.id, worker, v.reason);
      break;
  }
}

}  // namespace board
