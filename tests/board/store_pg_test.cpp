// What only the PostgreSQL store has to show: several processes' workers claiming from one
// table at once, leases that run out by the database's clock, and the sentences it gives
// when the database refuses; and the database that store_test.cpp runs the store's contract
// on. Each test process starts a throwaway cluster of its own (tests/board/pg_cluster.sh)
// when it first needs one, unless VARNEL_TEST_PG_URI names one already.
#include <libpq-fe.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board/store.h"

namespace {

using board::Status;

// The cluster of this process, started on first use and removed when the tests end; a
// watcher removes it too should the process be killed.
class Cluster : public testing::Environment {
 public:
  // Its URI, or "" with why set (no PostgreSQL server installed here, or it did not start).
  const std::string& Uri(std::string& why) {
    std::call_once(started_, [this] { Start(); });
    why = why_;
    return uri_;
  }
  void TearDown() override {
    if (dir_.empty()) return;
    const std::string stop = std::string("bash ") + VARNEL_PG_CLUSTER + " stop '" + dir_ + "/pg'";
    if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "the cluster in %s could not be stopped\n", dir_.c_str());
    rmdir(dir_.c_str());
  }

 private:
  void Start() {
    if (const char* given = std::getenv("VARNEL_TEST_PG_URI")) {
      uri_ = given;
      return;
    }
    char pattern[] = "/tmp/board-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
      why_ = "no temporary folder for the cluster";
      return;
    }
    dir_ = pattern;
    chmod(dir_.c_str(), 0711);  // the server's user passes through to its own folder
    const std::string start =
        "PG_CLUSTER_WATCH=" + std::to_string(getpid()) + " bash " + VARNEL_PG_CLUSTER + " start '" + dir_ + "/pg' 2>&1";
    std::string out;
    FILE* p = popen(start.c_str(), "r");
    char buffer[512];
    while (p && std::fgets(buffer, sizeof buffer, p)) out += buffer;
    const int status = p ? pclose(p) : -1;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    if (status == 0 && out.rfind("postgresql://", 0) == 0) {
      uri_ = out;
    } else {
      why_ = out.empty() ? "the cluster did not start" : out;
    }
  }

  std::once_flag started_;
  std::string dir_, uri_, why_;
};
Cluster* const cluster = static_cast<Cluster*>(testing::AddGlobalTestEnvironment(new Cluster));

std::string Uri() {
  std::string why;
  return cluster->Uri(why);
}

// A statement of the test's own, outside the store (to reset the table or change the
// database's settings).
void Sql(const std::string& sql) {
  // Its own session is never read-only, whatever the database was set to.
  const std::string uri = Uri();
  const char* keys[] = {"dbname", "options", nullptr};
  const char* values[] = {uri.c_str(), "-c default_transaction_read_only=off", nullptr};
  PGconn* c = PQconnectdbParams(keys, values, 1);
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c, sql.c_str());
  EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) << PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
}

board::NewGame Game(int n) {
  board::NewGame g;
  g.name = "p" + std::to_string(n);
  g.ship = n % 2;
  g.life = 4;
  g.depth = 16;
  g.date = 1700000000 + n;
  g.frames = 600;
  g.headerScore = 1000 * n;
  g.digest = std::string(60, '0') + std::to_string(1000 + n);
  return g;
}

class PgStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (cluster->Uri(why).empty()) GTEST_SKIP() << why;
    Sql("DROP TABLE IF EXISTS games");
    store = board::OpenStore(Uri());
  }
  std::unique_ptr<board::Store> store;
};

// Two stores stand for two serve processes: their workers, all at once, claim every game
// exactly once, and every verdict lands.
TEST_F(PgStoreTest, WorkersOfTwoProcessesClaimEachGameOnce) {
  constexpr int kGames = 120;
  for (int n = 0; n < kGames; ++n) store->Submit(Game(n), {1, 2, 3, static_cast<uint8_t>(n)});
  auto other = board::OpenStore(Uri());
  std::mutex mutex;
  std::map<int64_t, int> claims;
  std::vector<std::thread> workers;
  for (int w = 0; w < 12; ++w) {
    board::Store& s = w % 2 ? *other : *store;
    workers.emplace_back([&, w] {
      const std::string name = "w" + std::to_string(w);
      while (auto c = s.ClaimNext(name, 60000)) {
        {
          std::lock_guard lock(mutex);
          ++claims[c->id];
        }
        s.MarkVerified(c->id, name, static_cast<int32_t>(c->id));
      }
    });
  }
  for (auto& t : workers) t.join();
  ASSERT_EQ(claims.size(), static_cast<size_t>(kGames));
  for (auto [id, n] : claims) EXPECT_EQ(n, 1) << "game " << id;
  EXPECT_EQ(store->QueuedCount(), 0);
  EXPECT_EQ(other->Board(0, 4, 1000).size(), static_cast<size_t>(kGames / 2));
}

// A lease that runs out frees the game for another worker; the first one's late verdict
// then changes nothing, and the second's counts.
TEST_F(PgStoreTest, LeaseRunsOutAndTheGameIsClaimedAgain) {
  const int64_t id = store->Submit(Game(1), {9}).id;
  ASSERT_TRUE(store->ClaimNext("dead", 300));
  EXPECT_FALSE(store->ClaimNext("live", 300)) << "claimed while the lease holds";
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  auto again = store->ClaimNext("live", 60000);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, id);
  EXPECT_EQ(again->attempts, 2);
  EXPECT_FALSE(store->Renew(id, "dead", 60000));
  store->MarkVerified(id, "dead", 5);
  EXPECT_EQ(store->Find(id)->status, Status::Queued);
  EXPECT_TRUE(store->Renew(id, "live", 60000));
  store->MarkVerified(id, "live", 1000);
  EXPECT_EQ(store->Find(id)->score, 1000);
}

// A read-only database: writes are refused with a sentence that says so, reads go on.
TEST_F(PgStoreTest, ReadOnlyDatabaseRefusesWritesWithASentence) {
  store->Submit(Game(3), {3});
  Sql("ALTER DATABASE varnel_board SET default_transaction_read_only = on");
  auto readOnly = board::OpenStore(Uri());  // new connections take the setting
  try {
    readOnly->Submit(Game(4), {4});
    ADD_FAILURE() << "a read-only database took a submission";
  } catch (const board::StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
  }
  EXPECT_EQ(readOnly->QueuedCount(), 1);
  Sql("ALTER DATABASE varnel_board RESET default_transaction_read_only");
}

// A database that cannot be reached is a StoreError whose sentence names nothing of it (a
// 503 shows it to anyone); the log line names it, without the password.
TEST(PgStoreOpen, UnreachableDatabaseIsNamedInTheLogWithoutThePassword) {
  testing::internal::CaptureStderr();
  std::string what;
  try {
    board::OpenStore("postgresql://board:s3cret-word@127.0.0.1:1/board?connect_timeout=2");
  } catch (const board::StoreError& e) { what = e.what(); }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(what, "the database cannot be reached; try again later");
  EXPECT_NE(log.find("postgresql://board:***@127.0.0.1:1/board"), std::string::npos) << log;
  EXPECT_NE(log.find("Connection refused"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cret-word"), std::string::npos) << log;
}

}  // namespace

// The store's contract (store_test.cpp) on PostgreSQL: the cluster's database, its table
// dropped, so that each case starts empty.
std::string PgTestDatabase(const std::filesystem::path&, std::string& why) {
  const std::string uri = cluster->Uri(why);
  if (!uri.empty()) Sql("DROP TABLE IF EXISTS games");
  return uri;
}
