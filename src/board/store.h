// The board's store: one table of games that is both the queue and the record. Each row
// carries its state, its attempts, its last reason and who holds it until when (the lease).
// One interface, two implementations: SQLite on one machine (store_sqlite.cpp), PostgreSQL
// for many processes on many machines (store_pg.cpp). Only a store speaks SQL, and always
// with bound parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace board {

enum class Status { Queued, Verified, Rejected };

// "queued", "verified" or "rejected", as the API and the database spell them.
const char* StatusName(Status s);
// The status a name spells; nothing for any other text.
std::optional<Status> ParseStatus(const std::string& name);

// One row of the table `games`. Both stores create the same columns:
//   id (the key, counting up), status ('queued', 'verified', 'rejected'), name, ship, life,
//   depth, date, frames, cleared (0/1), header_score, score (NULL until verified), reason,
//   attempts, submitted_at, verified_at, digest (unique), bytes (the file), worker and
//   lease_until (unix ms; who holds a queued game, until when).
struct Game {
  int64_t id = 0;
  Status status = Status::Queued;
  std::string name;  // the player's name, as sent (checked UTF-8 text)
  int ship = 0;      // 0 ship A, 1 ship B
  int life = 0;      // the lives setting the game was played with
  int depth = 0;     // the colour depth it was played at
  int64_t date = 0;  // seconds since 1970-01-01 UTC when the game began (the header's)
  uint32_t frames = 0;
  bool cleared = false;
  int32_t headerScore = 0;       // what the file claims; never ranked
  std::optional<int32_t> score;  // what the playback reached; only once verified
  std::string reason;            // the playback's sentence for a rejection, or the last retry's
  int attempts = 0;              // how many times a verifier claimed it
  int64_t submittedAt = 0;       // unix ms
  int64_t verifiedAt = 0;        // unix ms of the verdict; 0 while queued
};

// What a submission brings, checked by the HTTP surface before it reaches the store.
struct NewGame {
  std::string name;
  int ship = 0, life = 0, depth = 0;
  int64_t date = 0;
  uint32_t frames = 0;
  bool cleared = false;
  int32_t headerScore = 0;
  std::string digest;  // SHA-256 of the bytes, lower-case hex: the same bytes twice are one game
};

struct Submitted {
  int64_t id = 0;
  bool duplicate = false;  // the bytes were there already; id is the existing game's
};

struct Claim {
  int64_t id = 0;
  std::vector<uint8_t> bytes;
  int attempts = 0;  // counting this claim
};

struct Entry {
  int rank = 0;
  int64_t id = 0;
  std::string name;
  int32_t score = 0;
  bool cleared = false;
  uint32_t frames = 0;
  int64_t date = 0;
};

// The database cannot be written or read (a read-only file, a full disk, a lost
// connection): the server answers 503 with the sentence, and nothing already committed is lost.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How often a game is claimed before a fault on our side rejects it.
constexpr int kMaxAttempts = 3;

class Store {
 public:
  virtual ~Store() = default;
  // Adds a queued game, committed durably when it returns; the same digest again adds
  // nothing and gives the existing id with duplicate set.
  virtual Submitted Submit(const NewGame& g, const std::vector<uint8_t>& bytes) = 0;
  // The game of this id, any status.
  virtual std::optional<Game> Find(int64_t id) = 0;
  // The bytes as they were sent.
  virtual std::optional<std::vector<uint8_t>> ReplayBytes(int64_t id) = 0;
  // The verified games of one ship and lives setting, best score first, then the one
  // verified first, then the lower id; at most limit, ranked from 1.
  virtual std::vector<Entry> Board(int ship, int life, int limit) = 0;
  // Games still queued (claimed or not).
  virtual int64_t QueuedCount() = 0;
  // Claims one queued game whose lease is free or has run out (FOR UPDATE SKIP LOCKED on
  // PostgreSQL), the oldest first, leasing it to `worker` until now + leaseMs; attempts
  // counts the claims. Nothing when no game is free.
  virtual std::optional<Claim> ClaimNext(const std::string& worker, int64_t leaseMs) = 0;
  // Extends the lease of a game this worker holds; false when it holds it no longer.
  virtual bool Renew(int64_t id, const std::string& worker, int64_t leaseMs) = 0;
  // The verdicts, taken only from the worker holding the lease (a late one changes nothing).
  virtual void MarkVerified(int64_t id, const std::string& worker, int32_t score) = 0;
  virtual void MarkRejected(int64_t id, const std::string& worker, const std::string& reason) = 0;
  // A fault on our side (the verifier killed by the system): back to the queue with the
  // reason kept, or rejected with it once kMaxAttempts claims were made.
  virtual void GiveBack(int64_t id, const std::string& worker, const std::string& reason) = 0;
  // Every game, optionally of one ship and lives setting, by id (local administration).
  virtual std::vector<Game> List(std::optional<int> ship, std::optional<int> life) = 0;
  // Removes a game; false when there was none of that id.
  virtual bool Remove(int64_t id) = 0;
};

// A file path (SQLite: WAL, synchronous=FULL, the folder made if missing) or a
// postgresql:// (or postgres://) URI. Creates the schema if absent. Throws StoreError
// with a sentence when it cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& db);

// The two implementations, which OpenStore chooses between.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);  // store_sqlite.cpp
std::unique_ptr<Store> OpenPgStore(const std::string& uri);       // store_pg.cpp

// Whether a DB argument names a PostgreSQL database rather than a file.
bool IsPostgresUri(const std::string& db);
// The database named for a log line: a URI's password masked.
std::string DisplayName(const std::string& db);

}  // namespace board
