// The PostgreSQL store: the same table `games` as the SQLite one, shared by any number of
// `varnel-board serve` processes on any number of machines. Verifiers claim rows with
// FOR UPDATE SKIP LOCKED and a lease, so no two hold one game and a game whose verifier
// died is claimed again once its lease runs out. Times come from the database's clock, so
// that leases and the order of verdicts mean the same on every machine. Every statement
// binds its values (PQexecParams); a connection is used by one thread at a time, taken
// from a small pool. A failure is a StoreError with a sentence that names nothing of the
// database, since a 503 shows it to anyone; the log line before it has the details.
#include "board/store.h"

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace board {
namespace {

// Connections a process opens at most: its verifiers and its HTTP threads share them, and a
// server's default max_connections (100) leaves room for several processes.
constexpr size_t kMaxConnections = 16;
// How long a caller waits for a free connection, or for the server to answer at all.
constexpr auto kPoolWait = std::chrono::seconds(10);
constexpr const char* kConnectTimeoutSeconds = "10";
// Each session's settings. A statement that runs longer than 15 s is cancelled by the
// server: the board's queries are all by index, so one that takes this long meets a server
// in trouble. A commit waits for its flush to disk whatever the server's default, since a
// 202 promises that the submission survives a crash.
constexpr const char* kSessionSettings = "SET statement_timeout = '15s'; SET synchronous_commit = on";
// SQLSTATE of a write refused because the database or its transaction is read-only.
constexpr std::string_view kReadOnlyState = "25006";

// Milliseconds since 1970 by the database's clock.
constexpr const char* kNowMs = "(extract(epoch from clock_timestamp()) * 1000)::bigint";

// clang-format off
const std::string kSchema = std::string(
    // Two processes starting together must not both create the table: the lock's number is
    // the board's own ("varnelbd" as ASCII).
    "SELECT pg_advisory_xact_lock(8530224987690000996);"
    "CREATE TABLE IF NOT EXISTS games ("
    "  id            bigserial PRIMARY KEY,"
    "  status        text    NOT NULL DEFAULT 'queued' CHECK (status IN ('queued', 'verified', 'rejected')),"
    "  name          text    NOT NULL,"
    "  ship          integer NOT NULL,"
    "  life          integer NOT NULL,"
    "  depth         integer NOT NULL,"
    "  date          bigint  NOT NULL,"
    "  frames        bigint  NOT NULL,"
    "  cleared       boolean NOT NULL,"
    "  header_score  integer NOT NULL,"
    "  score         integer,"
    "  reason        text    NOT NULL DEFAULT '',"
    "  attempts      integer NOT NULL DEFAULT 0,"
    "  submitted_at  bigint  NOT NULL,"
    "  verified_at   bigint  NOT NULL DEFAULT 0,"
    "  digest        text    NOT NULL UNIQUE,"
    "  bytes         bytea   NOT NULL,"
    "  worker        text    NOT NULL DEFAULT '',"
    "  lease_until   bigint  NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS games_queue ON games (id) WHERE status = 'queued';"
    "CREATE INDEX IF NOT EXISTS games_board ON games (ship, life, score DESC, verified_at, id)"
    "  WHERE status = 'verified';");
// clang-format on

// The columns of a Game, in Game's order, for Find and List.
constexpr const char* kGameColumns =
    "id, status, name, ship, life, depth, date, frames, cleared, header_score, score, reason, attempts, "
    "submitted_at, verified_at";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq's message on one line: its lines and tabs become single spaces.
std::string ErrorText(PGconn* c) {
  const std::string raw = c ? PQerrorMessage(c) : "out of memory";
  std::string text;
  for (char ch : raw) {
    const bool space = ch == '\n' || ch == '\t' || ch == ' ';
    if (space && (text.empty() || text.back() == ' ')) continue;
    text += space ? ' ' : ch;
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One statement's values, as text, or absent (SQL NULL); bytes go as binary.
class Params {
 public:
  Params& Text(std::string_view v) {
    values_.emplace_back(v);
    kinds_.push_back(kText);
    return *this;
  }
  Params& Int(int64_t v) { return Text(std::to_string(v)); }
  Params& Null() {
    values_.emplace_back();
    kinds_.push_back(kNull);
    return *this;
  }
  Params& Bytes(const std::vector<uint8_t>& v) {
    values_.emplace_back(reinterpret_cast<const char*>(v.data()), v.size());
    kinds_.push_back(kBinary);
    return *this;
  }
  int Count() const { return static_cast<int>(values_.size()); }
  // The arrays PQexecParams reads, valid while this object lives unchanged.
  void Arrays(std::vector<const char*>& values, std::vector<int>& lengths, std::vector<int>& formats) const {
    for (size_t i = 0; i < values_.size(); ++i) {
      values.push_back(kinds_[i] == kNull ? nullptr : values_[i].c_str());
      lengths.push_back(static_cast<int>(values_[i].size()));
      formats.push_back(kinds_[i] == kBinary ? 1 : 0);
    }
  }

 private:
  enum Kind { kText, kNull, kBinary };
  std::vector<std::string> values_;
  std::vector<Kind> kinds_;
};

int64_t ToInt(const PGresult* r, int row, int col) { return std::strtoll(PQgetvalue(r, row, col), nullptr, 10); }
bool IsNull(const PGresult* r, int row, int col) { return PQgetisnull(r, row, col) != 0; }
std::string ToText(const PGresult* r, int row, int col) {
  return std::string(PQgetvalue(r, row, col), static_cast<size_t>(PQgetlength(r, row, col)));
}
bool ToBool(const PGresult* r, int row, int col) { return PQgetvalue(r, row, col)[0] == 't'; }
// A bytea column in text form (hex, "\x...").
std::vector<uint8_t> ToBytes(const PGresult* r, int row, int col) {
  size_t n = 0;
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col)), &n);
  if (!raw) throw StoreError("the database sent a replay that cannot be read");
  std::vector<uint8_t> bytes(raw, raw + n);
  PQfreemem(raw);
  return bytes;
}

Game ToGame(const PGresult* r, int row) {
  Game g;
  g.id = ToInt(r, row, 0);
  g.status = ParseStatus(ToText(r, row, 1)).value_or(Status::Queued);
  g.name = ToText(r, row, 2);
  g.ship = static_cast<int>(ToInt(r, row, 3));
  g.life = static_cast<int>(ToInt(r, row, 4));
  g.depth = static_cast<int>(ToInt(r, row, 5));
  g.date = ToInt(r, row, 6);
  g.frames = static_cast<uint32_t>(ToInt(r, row, 7));
  g.cleared = ToBool(r, row, 8);
  g.headerScore = static_cast<int32_t>(ToInt(r, row, 9));
  if (!IsNull(r, row, 10)) g.score = static_cast<int32_t>(ToInt(r, row, 10));
  g.reason = ToText(r, row, 11);
  g.attempts = static_cast<int>(ToInt(r, row, 12));
  g.submittedAt = ToInt(r, row, 13);
  g.verifiedAt = ToInt(r, row, 14);
  return g;
}

class PgStore final : public Store {
 public:
  explicit PgStore(const std::string& uri) : uri_(uri), shown_(DisplayName(uri)) {
    // Made only when absent: a read-only database that has the table is still read.
    Result have =
        Exec("SELECT to_regclass('games') IS NOT NULL AND to_regclass('games_board') IS NOT NULL", Params(), true);
    if (ToBool(have.get(), 0, 0)) return;
    Exec(kSchema.c_str(), Params(), false);
  }
  ~PgStore() override {
    for (PGconn* c : idle_) PQfinish(c);
  }

  Submitted Submit(const NewGame& g, const std::vector<uint8_t>& bytes) override {
    Params p;
    p.Text(g.name).Int(g.ship).Int(g.life).Int(g.depth).Int(g.date).Int(g.frames).Text(g.cleared ? "t" : "f");
    p.Int(g.headerScore).Text(g.digest).Bytes(bytes);
    const std::string insert = std::string(
                                   "INSERT INTO games (name, ship, life, depth, date, frames, cleared, header_score, "
                                   "digest, bytes, submitted_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, ") +
                               kNowMs + ") ON CONFLICT (digest) DO NOTHING RETURNING id";
    // Two senders of the same bytes at once: the second insert waits for the first to
    // commit and does nothing, and the look-up then finds the first's row.
    for (int tries = 0; tries < 2; ++tries) {
      Result r = Exec(insert.c_str(), p, false);
      if (PQntuples(r.get()) == 1) return {ToInt(r.get(), 0, 0), false};
      Result found = Exec("SELECT id FROM games WHERE digest = $1", Params().Text(g.digest), true);
      if (PQntuples(found.get()) == 1) return {ToInt(found.get(), 0, 0), true};
    }
    throw StoreError("the submission could not be stored");
  }

  std::optional<Game> Find(int64_t id) override {
    Result r =
        Exec((std::string("SELECT ") + kGameColumns + " FROM games WHERE id = $1").c_str(), Params().Int(id), true);
    if (PQntuples(r.get()) != 1) return std::nullopt;
    return ToGame(r.get(), 0);
  }

  std::optional<std::vector<uint8_t>> ReplayBytes(int64_t id) override {
    Result r = Exec("SELECT bytes FROM games WHERE id = $1", Params().Int(id), true);
    if (PQntuples(r.get()) != 1) return std::nullopt;
    return ToBytes(r.get(), 0, 0);
  }

  std::vector<Entry> Board(int ship, int life, int limit) override {
    Result r = Exec(
        "SELECT id, name, score, cleared, frames, date FROM games WHERE status = 'verified' AND ship = $1 AND "
        "life = $2 ORDER BY score DESC, verified_at, id LIMIT $3",
        Params().Int(ship).Int(life).Int(limit), true);
    std::vector<Entry> entries;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      entries.push_back({i + 1, ToInt(r.get(), i, 0), ToText(r.get(), i, 1), static_cast<int32_t>(ToInt(r.get(), i, 2)),
                         ToBool(r.get(), i, 3), static_cast<uint32_t>(ToInt(r.get(), i, 4)), ToInt(r.get(), i, 5)});
    }
    return entries;
  }

  int64_t QueuedCount() override {
    Result r = Exec("SELECT count(*) FROM games WHERE status = 'queued'", Params(), true);
    return ToInt(r.get(), 0, 0);
  }

  std::optional<Claim> ClaimNext(const std::string& worker, int64_t leaseMs) override {
    // A game whose verifier died on its last allowed claim is not claimed once more: it is
    // rejected with the reason its lease ran out.
    Exec((std::string("UPDATE games SET status = 'rejected', verified_at = ") + kNowMs +
          ", worker = '', reason = CASE WHEN reason = '' THEN $2 ELSE reason END"
          " WHERE status = 'queued' AND attempts >= $1 AND lease_until < " +
          kNowMs)
             .c_str(),
         Params().Int(kMaxAttempts).Text("its verifier stopped before a verdict on every try"), false);
    Result r = Exec((std::string("UPDATE games SET worker = $1, lease_until = ") + kNowMs +
                     " + $2, attempts = attempts + 1 WHERE id = (SELECT id FROM games WHERE status = 'queued' AND "
                     "attempts < $3 AND lease_until < " +
                     kNowMs + " ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, bytes, attempts")
                        .c_str(),
                    Params().Text(worker).Int(leaseMs).Int(kMaxAttempts), false);
    if (PQntuples(r.get()) != 1) return std::nullopt;
    return Claim{ToInt(r.get(), 0, 0), ToBytes(r.get(), 0, 1), static_cast<int>(ToInt(r.get(), 0, 2))};
  }

  bool Renew(int64_t id, const std::string& worker, int64_t leaseMs) override {
    Result r = Exec((std::string("UPDATE games SET lease_until = ") + kNowMs +
                     " + $3 WHERE id = $1 AND worker = $2 AND status = 'queued'")
                        .c_str(),
                    Params().Int(id).Text(worker).Int(leaseMs), false);
    return Changed(r);
  }

  void MarkVerified(int64_t id, const std::string& worker, int32_t score) override {
    Verdict("status = 'verified', score = $3, reason = ''", Params().Int(id).Text(worker).Int(score));
  }

  void MarkRejected(int64_t id, const std::string& worker, const std::string& reason) override {
    Verdict("status = 'rejected', reason = $3", Params().Int(id).Text(worker).Text(reason));
  }

  void GiveBack(int64_t id, const std::string& worker, const std::string& reason) override {
    Exec((std::string("UPDATE games SET reason = $3, worker = '', lease_until = 0, "
                      "status = CASE WHEN attempts >= $4 THEN 'rejected' ELSE 'queued' END, "
                      "verified_at = CASE WHEN attempts >= $4 THEN ") +
          kNowMs + " ELSE 0 END WHERE id = $1 AND worker = $2 AND status = 'queued'")
             .c_str(),
         Params().Int(id).Text(worker).Text(reason).Int(kMaxAttempts), false);
  }

  std::vector<Game> List(std::optional<int> ship, std::optional<int> life) override {
    Params p;
    ship ? p.Int(*ship) : p.Null();
    life ? p.Int(*life) : p.Null();
    Result r = Exec((std::string("SELECT ") + kGameColumns +
                     " FROM games WHERE ($1::integer IS NULL OR ship = $1) AND ($2::integer IS NULL OR life = $2) "
                     "ORDER BY id")
                        .c_str(),
                    p, true);
    std::vector<Game> games;
    for (int i = 0; i < PQntuples(r.get()); ++i) games.push_back(ToGame(r.get(), i));
    return games;
  }

  bool Remove(int64_t id) override { return Changed(Exec("DELETE FROM games WHERE id = $1", Params().Int(id), false)); }

 private:
  // A connection from the pool, for one thread, given back when it goes out of scope; a
  // broken one is closed instead, and the next caller opens a fresh one.
  class Connection {
   public:
    explicit Connection(PgStore& s) : store_(s), conn_(s.Take()) {}
    ~Connection() { store_.Give(conn_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    PGconn* get() const { return conn_; }
    // Closes a connection that broke, and opens another in its place.
    void Replace() {
      store_.Give(conn_);
      conn_ = nullptr;
      conn_ = store_.Take();
    }

   private:
    PgStore& store_;
    PGconn* conn_;
  };

  PGconn* Take() {
    std::unique_lock lock(mutex_);
    if (!freed_.wait_for(lock, kPoolWait, [&] { return !idle_.empty() || open_ < kMaxConnections; }))
      throw Failure("the database is busy; try again later", "every connection stayed in use");
    if (!idle_.empty()) {
      PGconn* c = idle_.back();
      idle_.pop_back();
      return c;
    }
    ++open_;
    lock.unlock();
    PGconn* c = Connect();
    if (!c) {
      lock.lock();
      --open_;
      freed_.notify_one();
      throw Failure("the database cannot be reached; try again later", lastConnectError_);
    }
    return c;
  }

  void Give(PGconn* c) {
    if (!c) return;
    {
      std::lock_guard lock(mutex_);
      if (PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) == PQTRANS_IDLE) {
        idle_.push_back(c);
      } else {
        PQfinish(c);
        --open_;
      }
    }
    freed_.notify_one();
  }

  void CloseIdle() {
    std::lock_guard lock(mutex_);
    for (PGconn* c : idle_) PQfinish(c);
    open_ -= idle_.size();
    idle_.clear();
    freed_.notify_all();
  }

  // A new connection, or null with the reason kept (libpq's sentences name the host and
  // the user, never a password).
  PGconn* Connect() {
    // The URI's own settings come last and win over these defaults.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {kConnectTimeoutSeconds, "varnel-board", uri_.c_str(), nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 1);
    if (PQstatus(c) != CONNECTION_OK) {
      std::lock_guard lock(mutex_);
      lastConnectError_ = ErrorText(c);
      PQfinish(c);
      return nullptr;
    }
    Result r(PQexec(c, kSessionSettings), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
      std::lock_guard lock(mutex_);
      lastConnectError_ = ErrorText(c);
      PQfinish(c);
      return nullptr;
    }
    return c;
  }

  Result Exec(const char* sql, const Params& p, bool readOnly) {
    Connection c(*this);
    return Run(c, sql, p, readOnly);
  }

  // Runs one statement (or, without values, a script). A read that meets a connection
  // broken while it lay idle (the server restarted) is tried once more on a fresh one; a
  // write is not, since it may have been committed before the answer was lost.
  Result Run(Connection& c, const char* sql, const Params& p, bool readOnly) {
    for (int tries = 0;; ++tries) {
      Result r = Send(c.get(), sql, p);
      const ExecStatusType st = PQresultStatus(r.get());
      if (r && (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)) return r;
      const bool lost = PQstatus(c.get()) != CONNECTION_OK;
      // The idle ones went with it (a server that restarted closed them all).
      if (lost) CloseIdle();
      if (lost && readOnly && tries == 0) {
        c.Replace();
        continue;
      }
      const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
      if (state && kReadOnlyState == state)
        throw Failure("the database is read-only: nothing can be stored now", ErrorText(c.get()));
      if (lost) throw Failure("the database cannot be reached; try again later", ErrorText(c.get()));
      throw Failure("the database refused a statement", ErrorText(c.get()));
    }
  }

  static Result Send(PGconn* c, const char* sql, const Params& p) {
    if (p.Count() == 0) return Result(PQexec(c, sql), &PQclear);
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    p.Arrays(values, lengths, formats);
    return Result(PQexecParams(c, sql, p.Count(), nullptr, values.data(), lengths.data(), formats.data(), 0), &PQclear);
  }

  // The sentence for the caller (which a 503 shows to anyone), and the details, which name
  // the database (its password masked) and the server's own words, for the log only.
  StoreError Failure(const std::string& sentence, const std::string& details) const {
    std::fprintf(stderr, "varnel-board: database %s: %s\n", shown_.c_str(), details.c_str());
    return StoreError(sentence);
  }

  static bool Changed(const Result& r) { return std::string_view(PQcmdTuples(r.get())) != "0"; }

  // A verdict, from the worker that holds the game only.
  void Verdict(const std::string& set, const Params& p) {
    Exec(("UPDATE games SET " + set + ", worker = '', lease_until = 0, verified_at = " + kNowMs +
          " WHERE id = $1 AND worker = $2 AND status = 'queued'")
             .c_str(),
         p, false);
  }

  const std::string uri_;
  const std::string shown_;  // the URI with its password masked, for sentences and logs
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<PGconn*> idle_;
  size_t open_ = 0;
  std::string lastConnectError_;
};

}  // namespace

std::unique_ptr<Store> OpenPgStore(const std::string& uri) { return std::make_unique<PgStore>(uri); }

}  // namespace board
