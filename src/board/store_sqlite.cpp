// The SQLite store: one file on one machine. WAL, so readers never wait for the writer;
// synchronous=FULL, so a committed submission survives a power cut; a busy timeout, so
// a second process (an administrator's list or remove) waits instead of failing.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "board/store.h"

namespace board {
namespace {

constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS games (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  status TEXT NOT NULL DEFAULT 'queued',
  name TEXT NOT NULL,
  ship INTEGER NOT NULL,
  life INTEGER NOT NULL,
  depth INTEGER NOT NULL,
  date INTEGER NOT NULL,
  frames INTEGER NOT NULL,
  cleared INTEGER NOT NULL,
  header_score INTEGER NOT NULL,
  score INTEGER,
  reason TEXT NOT NULL DEFAULT '',
  attempts INTEGER NOT NULL DEFAULT 0,
  submitted_at INTEGER NOT NULL,
  verified_at INTEGER NOT NULL DEFAULT 0,
  digest TEXT NOT NULL UNIQUE,
  bytes BLOB NOT NULL,
  worker TEXT NOT NULL DEFAULT '',
  lease_until INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS games_queue ON games (status, id);
CREATE INDEX IF NOT EXISTS games_board ON games (ship, life, status, score DESC, verified_at, id);
)";

constexpr const char* kGameColumns =
    "id, status, name, ship, life, depth, date, frames, cleared, header_score, score, reason, attempts, "
    "submitted_at, verified_at";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) Fail("cannot be read");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, const std::vector<uint8_t>& v) {
    sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while there is a row; false at the end.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(rc == SQLITE_CONSTRAINT ? "refuses the row" : "cannot be written or read");
  }
  void Run() {
    while (Step()) {}
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  std::vector<uint8_t> Blob(int col) const {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
    return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(stmt_, col)) : std::vector<uint8_t>();
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw StoreError(std::string("the score board's database ") + what + " (" + sqlite3_errmsg(db_) + ")");
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

Game ReadGame(const Statement& s) {
  Game g;
  g.id = s.Int(0);
  g.status = ParseStatus(s.Text(1)).value_or(Status::Queued);
  g.name = s.Text(2);
  g.ship = static_cast<int>(s.Int(3));
  g.life = static_cast<int>(s.Int(4));
  g.depth = static_cast<int>(s.Int(5));
  g.date = s.Int(6);
  g.frames = static_cast<uint32_t>(s.Int(7));
  g.cleared = s.Int(8) != 0;
  g.headerScore = static_cast<int32_t>(s.Int(9));
  if (!s.IsNull(10)) g.score = static_cast<int32_t>(s.Int(10));
  g.reason = s.Text(11);
  g.attempts = static_cast<int>(s.Int(12));
  g.submittedAt = s.Int(13);
  g.verifiedAt = s.Int(14);
  return g;
}

class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path) : path_(path) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    db_ = Connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
      Exec("PRAGMA journal_mode=WAL");
      Exec("PRAGMA synchronous=FULL");
      Exec("PRAGMA foreign_keys=ON");
      Exec(kSchema);
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteStore() override {
    for (sqlite3* r : readers_) sqlite3_close(r);
    sqlite3_close(db_);
  }

  Submitted Submit(const NewGame& g, const std::vector<uint8_t>& bytes) override {
    std::lock_guard lock(mutex_);
    Writable();
    Transaction t(*this);
    {
      Statement find(db_, "SELECT id FROM games WHERE digest = ?");
      find.Bind(1, g.digest);
      if (find.Step()) return {find.Int(0), true};
    }
    Statement insert(db_,
                     "INSERT INTO games (name, ship, life, depth, date, frames, cleared, header_score, "
                     "submitted_at, digest, bytes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, g.name).Bind(2, g.ship).Bind(3, g.life).Bind(4, g.depth).Bind(5, g.date);
    insert.Bind(6, static_cast<int64_t>(g.frames)).Bind(7, g.cleared ? 1 : 0).Bind(8, g.headerScore);
    insert.Bind(9, NowMs()).Bind(10, g.digest).Bind(11, bytes);
    insert.Run();
    const int64_t id = sqlite3_last_insert_rowid(db_);
    t.Commit();
    return {id, false};
  }

  std::optional<Game> Find(int64_t id) override {
    Reader reader(*this);
    Statement s(reader.db, std::string("SELECT ") + kGameColumns + " FROM games WHERE id = ?");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return ReadGame(s);
  }

  std::optional<std::vector<uint8_t>> ReplayBytes(int64_t id) override {
    Reader reader(*this);
    Statement s(reader.db, "SELECT bytes FROM games WHERE id = ?");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return s.Blob(0);
  }

  std::vector<Entry> Board(int ship, int life, int limit) override {
    Reader reader(*this);
    Statement s(reader.db,
                "SELECT id, name, score, cleared, frames, date FROM games WHERE ship = ? AND life = ? AND "
                "status = 'verified' ORDER BY score DESC, verified_at, id LIMIT ?");
    s.Bind(1, ship).Bind(2, life).Bind(3, limit);
    std::vector<Entry> entries;
    while (s.Step()) {
      Entry e;
      e.rank = static_cast<int>(entries.size()) + 1;
      e.id = s.Int(0);
      e.name = s.Text(1);
      e.score = static_cast<int32_t>(s.Int(2));
      e.cleared = s.Int(3) != 0;
      e.frames = static_cast<uint32_t>(s.Int(4));
      e.date = s.Int(5);
      entries.push_back(std::move(e));
    }
    return entries;
  }

  int64_t QueuedCount() override {
    Reader reader(*this);
    Statement s(reader.db, "SELECT count(*) FROM games WHERE status = 'queued'");
    s.Step();
    return s.Int(0);
  }

  std::optional<Claim> ClaimNext(const std::string& worker, int64_t leaseMs) override {
    std::lock_guard lock(mutex_);
    Writable();
    Transaction t(*this);
    const int64_t now = NowMs();
    // A game whose verifier died on its last allowed claim is not claimed once more: it is
    // rejected with the reason its lease ran out.
    Statement lost(db_,
                   "UPDATE games SET status = 'rejected', verified_at = ?1, worker = '', "
                   "reason = CASE WHEN reason = '' THEN ?2 ELSE reason END "
                   "WHERE status = 'queued' AND attempts >= ?3 AND lease_until <= ?1");
    lost.Bind(1, now).Bind(2, std::string("its verifier stopped before a verdict on every try")).Bind(3, kMaxAttempts);
    lost.Run();
    Statement pick(db_,
                   "SELECT id, bytes, attempts FROM games WHERE status = 'queued' AND attempts < ? AND "
                   "lease_until <= ? ORDER BY id LIMIT 1");
    pick.Bind(1, kMaxAttempts).Bind(2, now);
    if (!pick.Step()) {
      t.Commit();
      return std::nullopt;
    }
    Claim c{pick.Int(0), pick.Blob(1), static_cast<int>(pick.Int(2)) + 1};
    Statement take(db_, "UPDATE games SET worker = ?, lease_until = ?, attempts = attempts + 1 WHERE id = ?");
    take.Bind(1, worker).Bind(2, now + leaseMs).Bind(3, c.id).Run();
    t.Commit();
    return c;
  }

  bool Renew(int64_t id, const std::string& worker, int64_t leaseMs) override {
    std::lock_guard lock(mutex_);
    Writable();
    Statement s(db_, "UPDATE games SET lease_until = ? WHERE id = ? AND worker = ? AND status = 'queued'");
    s.Bind(1, NowMs() + leaseMs).Bind(2, id).Bind(3, worker).Run();
    return sqlite3_changes(db_) == 1;
  }

  void MarkVerified(int64_t id, const std::string& worker, int32_t score) override {
    std::lock_guard lock(mutex_);
    Writable();
    Statement s(
        db_,
        "UPDATE games SET status = 'verified', score = ?, reason = '', verified_at = ?, worker = '', lease_until = 0 "
        "WHERE id = ? AND worker = ? AND status = 'queued'");
    s.Bind(1, score).Bind(2, NowMs()).Bind(3, id).Bind(4, worker).Run();
  }

  void MarkRejected(int64_t id, const std::string& worker, const std::string& reason) override {
    std::lock_guard lock(mutex_);
    Writable();
    Statement s(db_,
                "UPDATE games SET status = 'rejected', reason = ?, verified_at = ?, worker = '', lease_until = 0 "
                "WHERE id = ? AND worker = ? AND status = 'queued'");
    s.Bind(1, reason).Bind(2, NowMs()).Bind(3, id).Bind(4, worker).Run();
  }

  void GiveBack(int64_t id, const std::string& worker, const std::string& reason) override {
    std::lock_guard lock(mutex_);
    Writable();
    // The last allowed attempt turns the game down; an earlier one frees its lease at once.
    Statement s(db_,
                "UPDATE games SET reason = ?, worker = '', lease_until = 0, "
                "status = CASE WHEN attempts >= ? THEN 'rejected' ELSE 'queued' END, "
                "verified_at = CASE WHEN attempts >= ? THEN ? ELSE 0 END "
                "WHERE id = ? AND worker = ? AND status = 'queued'");
    s.Bind(1, reason).Bind(2, kMaxAttempts).Bind(3, kMaxAttempts).Bind(4, NowMs()).Bind(5, id).Bind(6, worker);
    s.Run();
  }

  std::vector<Game> List(std::optional<int> ship, std::optional<int> life) override {
    Reader reader(*this);
    Statement s(reader.db, std::string("SELECT ") + kGameColumns +
                               " FROM games WHERE (?1 IS NULL OR ship = ?1) AND (?2 IS NULL OR life = ?2) ORDER BY id");
    if (ship) s.Bind(1, *ship);
    if (life) s.Bind(2, *life);
    std::vector<Game> games;
    while (s.Step()) games.push_back(ReadGame(s));
    return games;
  }

  bool Remove(int64_t id) override {
    std::lock_guard lock(mutex_);
    Writable();
    Statement s(db_, "DELETE FROM games WHERE id = ?");
    s.Bind(1, id).Run();
    return sqlite3_changes(db_) == 1;
  }

 private:
  // BEGIN IMMEDIATE takes the write lock at once: a claim never reads a game that another
  // process then takes from under it. Rolled back unless committed.
  class Transaction {
   public:
    explicit Transaction(SqliteStore& s) : s_(s) { s_.Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
      if (!done_) sqlite3_exec(s_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
      s_.Exec("COMMIT");
      done_ = true;
    }

   private:
    SqliteStore& s_;
    bool done_ = false;
  };

  // A connection of its own for each reader at a time: in WAL mode reads never wait for
  // the writer's commit, nor for one another.
  struct Reader {
    explicit Reader(SqliteStore& s) : store(s) {
      {
        std::lock_guard lock(s.readersMutex_);
        if (!s.readers_.empty()) {
          db = s.readers_.back();
          s.readers_.pop_back();
        }
      }
      if (!db) db = s.Connect(SQLITE_OPEN_READWRITE);
    }
    ~Reader() {
      std::lock_guard lock(store.readersMutex_);
      store.readers_.push_back(db);
    }
    SqliteStore& store;
    sqlite3* db = nullptr;
  };

  sqlite3* Connect(int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw StoreError("the score board's database " + path_ + " cannot be opened (" + why + ")");
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
  }

  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw StoreError("the score board's database cannot be written or read (" + why + ")");
    }
  }

  // A handle opened before the file was made read-only would still write through; the
  // file's own permission decides, as it would for a handle opened now.
  void Writable() {
    if (access(path_.c_str(), W_OK) != 0)
      throw StoreError("the score board's database cannot be written just now (its file is read-only)");
  }

  std::string path_;
  sqlite3* db_ = nullptr;  // the one writer, used under mutex_
  std::mutex mutex_;
  std::vector<sqlite3*> readers_;  // idle reading connections
  std::mutex readersMutex_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace board
