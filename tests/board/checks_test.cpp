// The board's own checks: names, the rate limit, and what the judge believes of a child.
#include <signal.h>

#include <gtest/gtest.h>

#include "board/http_checks.h"
#include "board/http_server.h"
#include "board/verifier.h"

namespace {

// CheckName answers an accepted name with an empty text. Length counts code points, not bytes: 24
// two-byte letters are 48 bytes and pass. Some literals are written in two pieces because the "b"
// after an escape is itself a hexadecimal digit and would join it.
TEST(BoardChecks, Names) {
  struct Case {
    const char* name;
    bool ok;
  };
  // clang-format off
  const Case cases[] = {
      {"Ann", true},
      {"<b>Ann</b>", true},                           // markup is text, shown as text
      {"\xE3\x83\x90\xE3\x83\xBC\xE3\x83\x8A", true},  // three code points of kana
      {"123456789012345678901234", true},             // 24 characters
      {"1234567890123456789012345", false},           // 25
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", true},  // 24 two-byte
      {"", false},
      {"   ", false},                    // nothing to see
      {"a\tb", false},                   // a control character
      {"a\x7F", false},                  // DEL
      {"a\xC2\x85", false},              // C1 NEL
      {"a\xE2\x80\xAE" "b", false},      // right-to-left override
      {"a\xE2\x81\xA6" "b", false},      // left-to-right isolate
      {"a\xE2\x81\xA9" "b", false},      // pop directional isolate, the range's last
      {"a\xE2\x80\xA8" "b", false},      // line separator
      {"\xC0\xAF", false},               // an overlong '/'
      {"\xED\xA0\x80", false},           // a surrogate
      {"\xF4\x90\x80\x80", false},       // past U+10FFFF
      {"\xE3\x83", false},               // cut short
      {"\xFF", false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(board::CheckName(c.name).empty(), c.ok) << c.name;
}

// The time is passed in, so the test never has to wait. Take gives 0 when the request may go on,
// otherwise the seconds until one may: the first of the two, at 0 s, expires at 60 s, so at 20 s
// the answer is 60 - 20 = 40.
TEST(BoardChecks, RateLimitCountsAMinutePerAddress) {
  board::RateLimiter limiter(2);
  const auto t0 = board::RateLimiter::Clock::now();
  EXPECT_EQ(limiter.Take("a", t0), 0);
  EXPECT_EQ(limiter.Take("a", t0 + std::chrono::seconds(10)), 0);
  EXPECT_EQ(limiter.Take("a", t0 + std::chrono::seconds(20)), 40) << "the first of the two leaves the minute at 60 s";
  EXPECT_EQ(limiter.Take("b", t0 + std::chrono::seconds(20)), 0) << "another address has its own count";
  // Passes only if the refused request at 20 s was not counted; otherwise those at 10 s and 20 s
  // would still fill the limit of two.
  EXPECT_EQ(limiter.Take("a", t0 + std::chrono::seconds(60)), 0) << "a minute on, one is free again";
  // This address and the next both begin with the groups 2001:db8:0:0 and differ only in the lower
  // 64 bits, so together they use up one limit of two.
  EXPECT_EQ(limiter.Take("2001:db8::1", t0), 0);
  EXPECT_EQ(limiter.Take("2001:db8:0:0:ffff::2", t0), 0);
  EXPECT_GT(limiter.Take("2001:db8::3", t0), 0) << "one IPv6 /64 is one address";
  EXPECT_EQ(board::Counted("2001:db8:1:2:3:4:5:6"), "2001:db8:1:2::/64");
  // An IPv4-mapped address has to stay whole: its first 64 bits are zero for every IPv4 client,
  // and cutting it to a /64 would make them all share one count.
  EXPECT_EQ(board::Counted("::ffff:192.0.2.1"), "::ffff:192.0.2.1");
  EXPECT_EQ(board::Counted("192.0.2.1"), "192.0.2.1");
}

TEST(BoardChecks, TheSitePolicyAllowsItsInlineStyleByHashAndNothingFromElsewhere) {
  const std::string policy = board::SitePolicy("<html><style>a</style><p>x</p></html>");
  // The SHA-256 of "a", in base64, as a browser hashes the block's text.
  EXPECT_NE(policy.find("style-src 'self' 'sha256-ypeBEsobvcr6wjGzmiPcTaeG7/gUfE5yuYB3ha/uSLs='"), std::string::npos)
      << policy;
  // The semicolon is part of the search, so the test also fails when a further source is appended
  // to the directive. 'wasm-unsafe-eval' lets WebAssembly compile without allowing eval of script
  // text.
  EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval';"), std::string::npos) << policy;
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
  EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
  EXPECT_EQ(policy.find("*"), std::string::npos) << policy;
}

// A playback is believed only when its frames, score and checkpoints fit the header and the
// header's stage data equals the caller's value. Rejected puts the blame on the file; Retry is for
// ends that say nothing about it, such as a kill by the system.
TEST(BoardJudge, BelievesOnlyAnExactPlaybackOfItsStage) {
  plat::replay::Header h;
  h.frames = 6000;
  h.finalScore = 1000;
  h.stageData = 42;
  const auto ends = [](unsigned frames, int score, unsigned checkpoints) {
    board::ChildResult r;
    r.started = true;
    r.exitStatus = 0;
    r.cpuLimit = 4;
    r.out = "replay ends: frame " + std::to_string(frames) + ", score " + std::to_string(score) + ", " +
            std::to_string(checkpoints) + " checkpoints matched\n";
    return r;
  };
  using K = board::VerdictKind;
  struct Case {
    board::ChildResult r;
    uint64_t stage;
    K kind;
    const char* reason;  // a part of it
  };
  board::ChildResult departs;
  departs.started = true, departs.exitStatus = 1,
  departs.out = "replay departs at frame 61: the game's state differs\n";
  board::ChildResult refused;
  refused.started = true, refused.exitStatus = 2,
  refused.err = "varnel-sim: /t/game.replay: damaged: its start state\n";
  board::ChildResult cpu;
  cpu.started = true, cpu.signal = SIGXCPU, cpu.cpuLimit = 4, cpu.cpuSeconds = 4;
  board::ChildResult oom;
  // Only 0.2 of 4 seconds were used, so the processor limit does not explain the kill, and the
  // file is not blamed.
  oom.started = true, oom.signal = SIGKILL, oom.cpuLimit = 4, oom.cpuSeconds = 0.2;
  // Differs from oom only in the flag, which alone must change the reason to real time.
  board::ChildResult slow = oom;
  slow.killedByUs = true;
  board::ChildResult crash;
  crash.started = true, crash.signal = SIGSEGV, crash.cpuLimit = 4;
  board::ChildResult notStarted;
  const Case cases[] = {
      {ends(6000, 1000, 100), 42, K::Verified, ""},
      {ends(6000, 1000, 100), 43, K::Rejected, "other stage scripts"},  // another stage's
      {ends(6000, 1200, 100), 42, K::Rejected, "score of 1200"},        // an ended-early game's reached score
      {ends(5999, 1000, 100), 42, K::Rejected, "5999 frames"},
      {ends(6000, 1000, 99), 42, K::Rejected, "99 checkpoints"},
      {departs, 42, K::Rejected, "departs at frame 61"},
      {refused, 42, K::Rejected, "damaged: its start state"},
      {cpu, 42, K::Rejected, "processor time"},  // the file's
      {oom, 42, K::Retry, "stopped by the system"},
      {slow, 42, K::Retry, "real time"},
      {crash, 42, K::Rejected, "signal 11"},
      {notStarted, 42, K::Retry, "could not run"},
  };
  for (const Case& c : cases) {
    const board::Verdict v = board::Judge(c.r, h, c.stage);
    EXPECT_EQ(v.kind, c.kind) << c.reason << ": " << v.reason;
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
    if (v.kind == K::Verified) { EXPECT_EQ(v.score, 1000); }
  }
  // What the harness printed becomes a reason the board shows: one short line, no control sequence.
  board::ChildResult noisy = refused;
  // The same refusal with an escape sequence and 100000 characters added, so the judge has to both
  // strip and cut it; size() makes the limit below 300 bytes, not characters.
  noisy.err = "varnel-sim: /t/game.replay: \x1b[2J" + std::string(100000, 'x') + "\n";
  const board::Verdict v = board::Judge(noisy, h, 42);
  EXPECT_EQ(v.kind, K::Rejected);
  EXPECT_LE(v.reason.size(), 300u);
  EXPECT_EQ(v.reason.find('\x1b'), std::string::npos) << v.reason.substr(0, 20);
}

}  // namespace
