// The queue's workers: threads that claim queued games with a lease, play each in a
// verifier child, renew the lease while it plays and record the verdict. A game whose
// verifier died with its process is claimed again once its lease has run out, by this
// process after a restart or by any other sharing the database.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/store.h"
#include "board/verifier.h"

namespace board {

class Workers {
 public:
  // Starts `count` threads at once; leaseMs is how long a claim holds without a renewal.
  Workers(Store& store, VerifierConfig config, int count, int64_t leaseMs);
  ~Workers();  // stops them, each after the game it is playing
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  // A game was queued: an idle worker looks now rather than at its next round.
  void Wake();

 private:
  void Run(const std::string& worker);
  void Play(const std::string& worker, const Claim& claim);
  void Idle();

  Store& store_;
  VerifierConfig config_;
  int64_t leaseMs_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t wakes_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace board
