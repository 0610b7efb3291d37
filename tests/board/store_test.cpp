// The store's contract, run on every implementation: the queue with its leases, the
// verdicts, the tables, and what survives a reopening. A kind whose server is not installed
// is skipped with a printed reason.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "board/store.h"

// The throwaway PostgreSQL cluster's database, emptied (store_pg_test.cpp).
std::string PgTestDatabase(const std::filesystem::path& folder, std::string& why);

namespace {

struct StoreKind {
  const char* name;
  // A fresh, empty database inside this temporary folder; "" (with why set) when this
  // kind cannot run here.
  std::function<std::string(const std::filesystem::path& folder, std::string& why)> database;
};

void PrintTo(const StoreKind& k, std::ostream* os) { *os << k.name; }

std::vector<StoreKind> Kinds() {
  return {
      {"sqlite", [](const std::filesystem::path& folder, std::string&) { return (folder / "b.sqlite3").string(); }},
      {"postgresql", PgTestDatabase},
  };
}

class StoreTest : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/board-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::string why;
    db_ = GetParam().database(folder_, why);
    if (db_.empty()) GTEST_SKIP() << why;
    store_ = board::OpenStore(db_);
  }
  void TearDown() override {
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  int64_t Add(const std::string& digest, int32_t headerScore = 100, int ship = 0, int life = 4) {
    board::NewGame g;
    g.name = "n-" + digest;
    g.ship = ship;
    g.life = life;
    g.depth = 8;
    g.date = 1'800'000'000;
    g.frames = 6000;
    g.cleared = true;
    g.headerScore = headerScore;
    g.digest = digest;
    const board::Submitted s = store_->Submit(g, {1, 2, 3, static_cast<uint8_t>(digest.size())});
    EXPECT_FALSE(s.duplicate);
    return s.id;
  }

  // Claims and verifies one game as worker w with this score.
  int64_t Verify(const std::string& w, int32_t score) {
    std::optional<board::Claim> c = store_->ClaimNext(w, 60'000);
    EXPECT_TRUE(c.has_value());
    if (!c) return 0;
    store_->MarkVerified(c->id, w, score);
    return c->id;
  }

  std::filesystem::path folder_;
  std::string db_;
  std::unique_ptr<board::Store> store_;
};

TEST_P(StoreTest, SubmitKeepsTheRowAndRefusesTheSameBytesTwice) {
  const int64_t id = Add("aa", 1234);
  const std::optional<board::Game> g = store_->Find(id);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->status, board::Status::Queued);
  EXPECT_EQ(g->name, "n-aa");
  EXPECT_EQ(g->headerScore, 1234);
  EXPECT_FALSE(g->score) << "no score before a verdict";
  EXPECT_EQ(store_->ReplayBytes(id), (std::vector<uint8_t>{1, 2, 3, 2}));
  board::NewGame again;
  again.digest = "aa";
  const board::Submitted s = store_->Submit(again, {9});
  EXPECT_TRUE(s.duplicate);
  EXPECT_EQ(s.id, id);
  EXPECT_EQ(store_->QueuedCount(), 1);
  EXPECT_FALSE(store_->Find(id + 100));
}

TEST_P(StoreTest, ClaimsAreLeasedAndVerdictsComeOnlyFromTheHolder) {
  const int64_t first = Add("a"), second = Add("b");
  const std::optional<board::Claim> c1 = store_->ClaimNext("w1", 60'000);
  const std::optional<board::Claim> c2 = store_->ClaimNext("w2", 60'000);
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(c1->id, first) << "the oldest first";
  EXPECT_EQ(c2->id, second);
  EXPECT_EQ(c1->attempts, 1);
  EXPECT_FALSE(store_->ClaimNext("w3", 60'000)) << "both are leased";
  store_->MarkVerified(first, "w2", 5);  // not its holder: nothing changes
  EXPECT_EQ(store_->Find(first)->status, board::Status::Queued);
  EXPECT_TRUE(store_->Renew(first, "w1", 60'000));
  EXPECT_FALSE(store_->Renew(first, "w2", 60'000));
  store_->MarkVerified(first, "w1", 5);
  store_->MarkRejected(second, "w2", "departs at frame 61: the state differs");
  const board::Game g1 = *store_->Find(first), g2 = *store_->Find(second);
  EXPECT_EQ(g1.status, board::Status::Verified);
  EXPECT_EQ(g1.score, 5);
  EXPECT_GT(g1.verifiedAt, 0);
  EXPECT_EQ(g2.status, board::Status::Rejected);
  EXPECT_EQ(g2.reason, "departs at frame 61: the state differs");
  EXPECT_FALSE(store_->Renew(first, "w1", 60'000)) << "a finished game holds no lease";
  EXPECT_EQ(store_->QueuedCount(), 0);
}

TEST_P(StoreTest, ALeaseThatRanOutIsClaimedAgainAndThreeFaultsReject) {
  const int64_t id = Add("a");
  ASSERT_TRUE(store_->ClaimNext("dead", 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::optional<board::Claim> c = store_->ClaimNext("alive", 60'000);
  ASSERT_TRUE(c) << "the dead verifier's lease ran out";
  EXPECT_EQ(c->attempts, 2);
  store_->MarkVerified(id, "dead", 1);  // a late verdict of the old holder
  EXPECT_EQ(store_->Find(id)->status, board::Status::Queued);
  store_->GiveBack(id, "alive", "the verifier was stopped by the system");
  c = store_->ClaimNext("alive", 60'000);
  ASSERT_TRUE(c) << "given back, it is free at once";
  EXPECT_EQ(c->attempts, 3);
  store_->GiveBack(id, "alive", "the verifier was stopped by the system");
  const board::Game g = *store_->Find(id);
  EXPECT_EQ(g.status, board::Status::Rejected) << "after the third attempt";
  EXPECT_EQ(g.reason, "the verifier was stopped by the system");
  EXPECT_FALSE(store_->ClaimNext("alive", 60'000));
}

// A verifier that dies on every try: after the last allowed claim's lease runs out, the
// game is rejected with a reason rather than claimed for ever.
TEST_P(StoreTest, LeasesLostOnEveryTryReject) {
  const int64_t id = Add("a");
  for (int i = 0; i < board::kMaxAttempts; ++i) {
    ASSERT_TRUE(store_->ClaimNext("dies", 1)) << "claim " << i + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(store_->ClaimNext("dies", 1));
  const std::optional<board::Game> g = store_->Find(id);
  EXPECT_EQ(g->status, board::Status::Rejected);
  EXPECT_EQ(g->attempts, board::kMaxAttempts);
  EXPECT_FALSE(g->reason.empty());
}

TEST_P(StoreTest, TablesRankVerifiedGamesOfOneShipAndLivesBestFirstTiesToTheEarlier) {
  Add("low", 10);
  Add("tie1", 50);
  Add("tie2", 50);
  Add("other-ship", 90, 1);
  Add("other-life", 90, 0, 5);
  Add("rejected", 99);
  const int64_t low = Verify("w", 10), tie1 = Verify("w", 50);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const int64_t tie2 = Verify("w", 50);
  Verify("w", 90);
  Verify("w", 90);
  std::optional<board::Claim> r = store_->ClaimNext("w", 60'000);
  ASSERT_TRUE(r);
  store_->MarkRejected(r->id, "w", "no");
  const std::vector<board::Entry> board = store_->Board(0, 4, 10);
  ASSERT_EQ(board.size(), 3u);
  EXPECT_EQ(board[0].id, tie1) << "of equal scores the one verified first";
  EXPECT_EQ(board[1].id, tie2);
  EXPECT_EQ(board[2].id, low);
  EXPECT_EQ(board[2].rank, 3);
  EXPECT_EQ(store_->Board(0, 4, 1).size(), 1u);
  EXPECT_EQ(store_->Board(1, 4, 10).size(), 1u);
  EXPECT_EQ(store_->List(std::nullopt, std::nullopt).size(), 6u);
  EXPECT_EQ(store_->List(1, std::nullopt).size(), 1u);
  EXPECT_EQ(store_->List(0, 5).size(), 1u);
  EXPECT_TRUE(store_->Remove(tie1));
  EXPECT_FALSE(store_->Remove(tie1));
  EXPECT_EQ(store_->Board(0, 4, 10).front().id, tie2);
}

TEST_P(StoreTest, WhatWasCommittedIsThereAfterReopening) {
  const int64_t id = Add("kept");
  store_.reset();
  store_ = board::OpenStore(db_);
  ASSERT_TRUE(store_->Find(id));
  EXPECT_EQ(store_->QueuedCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreTest, testing::ValuesIn(Kinds()),
                         [](const testing::TestParamInfo<StoreKind>& i) { return std::string(i.param.name); });

TEST(StoreNames, APasswordIsNeverShown) {
  EXPECT_EQ(board::DisplayName("postgresql://board:s3cret@db.example/board"),
            "postgresql://board:***@db.example/board");
  EXPECT_EQ(board::DisplayName("postgresql://db.example/board"), "postgresql://db.example/board");
  EXPECT_EQ(board::DisplayName("postgres://db.example/board?user=b&password=s3cret&sslmode=require"),
            "postgres://db.example/board?user=b&password=***&sslmode=require");
  EXPECT_EQ(board::DisplayName("/var/lib/board.sqlite3"), "/var/lib/board.sqlite3");
}

}  // namespace
