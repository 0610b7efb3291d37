// The score board's load: board reads and submissions against a varnel-board server on
// this machine, bounded in requests and time. bench/board_load.sh starts the servers and
// runs it; it prints one line of figures a run.
//
//   board_load reads URL PATH CONNECTIONS SECONDS [RATE]
//     CONNECTIONS keep-alive clients GET PATH for SECONDS; with RATE, at that many requests
//     a second in all, each latency counted from when its request was due (so a server that
//     falls behind shows it); without, each client sends its next request on the answer.
//   board_load submit URL REPLAY COUNT CONNECTIONS FIRST [wait]
//     sends COUNT different copies of the replay file REPLAY (its header's date moved by
//     FIRST, FIRST + 1, ..., the checksum made good, so that none is a duplicate); with
//     "wait", then waits until the board has a verdict for every one accepted.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/replay/replay_format.h"

namespace {

using Clock = std::chrono::steady_clock;

// The bounds of one run: whatever the arguments say, it stops by itself.
constexpr int kMaxConnections = 256;
constexpr double kMaxSeconds = 120;
constexpr int kMaxSubmissions = 100000;
constexpr size_t kMaxLatencies = 2000000;
constexpr double kVerdictWaitSeconds = 600;

constexpr const char* kUsage =
    "usage: board_load reads URL PATH CONNECTIONS SECONDS [RATE]\n"
    "       board_load submit URL REPLAY COUNT CONNECTIONS FIRST [wait]\n"
    "URL is http://127.0.0.1:PORT (this machine only). reads: CONNECTIONS keep-alive clients GET PATH\n"
    "for SECONDS (at most 120), at RATE requests a second in all or as fast as answered. submit: COUNT\n"
    "different copies of the replay REPLAY (dates moved by FIRST on), then with wait every verdict.\n";

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "board_load: %s\n%s", why.c_str(), kUsage);
  std::exit(2);
}

struct Target {
  std::string host;
  int port = 0;
};

// Only this machine's loopback addresses are targets.
Target ParseUrl(const std::string& url) {
  const std::string scheme = "http://";
  if (url.rfind(scheme, 0) != 0) Fail("the URL must start with http://");
  std::string rest = url.substr(scheme.size());
  if (const size_t slash = rest.find('/'); slash != std::string::npos) rest.resize(slash);
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos) Fail("the URL must name a port");
  Target t{rest.substr(0, colon), std::atoi(rest.c_str() + colon + 1)};
  if (t.host != "127.0.0.1" && t.host != "localhost" && t.host != "[::1]") Fail("only 127.0.0.1 is a target");
  if (t.port <= 0 || t.port > 65535) Fail("the port must be 1 to 65535");
  return t;
}

int Count(const char* text, int low, int high, const char* what) {
  const int n = std::atoi(text);
  if (n < low || n > high) Fail(std::string(what) + " must be " + std::to_string(low) + " to " + std::to_string(high));
  return n;
}

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
  return sorted[i];
}

int Reads(const Target& t, const std::string& path, int connections, double seconds, double rate) {
  std::mutex mutex;
  std::vector<double> latencies;  // milliseconds
  std::atomic<long> errors = 0;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client(t.host, t.port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(10, 0);
      std::vector<double> mine;
      // Paced: this client's requests are due every connections / rate seconds, the clients
      // spread over that period.
      const double period = rate > 0 ? connections / rate : 0;
      Clock::time_point due =
          start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period * c / connections));
      while (true) {
        if (rate > 0) std::this_thread::sleep_until(due);
        const Clock::time_point sent = rate > 0 ? due : Clock::now();
        if (sent >= end) break;
        auto res = client.Get(path);
        const Clock::time_point got = Clock::now();
        if (!res || res->status != 200)
          ++errors;
        else if (mine.size() < kMaxLatencies / static_cast<size_t>(connections))
          mine.push_back(std::chrono::duration<double, std::milli>(got - sent).count());
        due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
      }
      std::lock_guard lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  }
  for (auto& th : threads) th.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(latencies.begin(), latencies.end());
  std::printf(
      "reads connections=%d rate=%s requests=%zu errors=%ld req_per_s=%.0f p50_ms=%.3f p99_ms=%.3f max_ms=%.3f\n",
      connections, rate > 0 ? std::to_string(static_cast<int>(rate)).c_str() : "max", latencies.size(), errors.load(),
      static_cast<double>(latencies.size()) / elapsed, Percentile(latencies, 0.5), Percentile(latencies, 0.99),
      latencies.empty() ? 0 : latencies.back());
  return errors.load() == 0 ? 0 : 1;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A verdict for every accepted game, by polling each one; gives the counts of each status.
std::map<std::string, int> WaitForVerdicts(const Target& t, const std::vector<int64_t>& ids) {
  httplib::Client client(t.host, t.port);
  client.set_keep_alive(true);
  std::map<std::string, int> verdicts;
  const Clock::time_point give_up =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kVerdictWaitSeconds));
  for (int64_t id : ids) {
    while (true) {
      auto res = client.Get("/api/games/" + std::to_string(id));
      std::string status = "unreadable";
      if (res && res->status == 200) status = nlohmann::json::parse(res->body, nullptr, false).value("status", "");
      if (status != "queued") {
        ++verdicts[status];
        break;
      }
      if (Clock::now() > give_up) Fail("no verdict within " + std::to_string(kVerdictWaitSeconds) + " s");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  return verdicts;
}

int Submit(const Target& t, const std::string& replayPath, int count, int connections, int64_t first, bool wait) {
  plat::replay::Replay replay;
  const std::vector<uint8_t> original = ReadFile(replayPath);
  if (const std::string why = plat::replay::DecodeReplay(original.data(), original.size(), replay); !why.empty())
    Fail(replayPath + ": " + why);
  const int64_t date = replay.header.date;
  std::vector<std::vector<uint8_t>> files;
  for (int i = 0; i < count; ++i) {
    replay.header.date = date + first + i;
    files.push_back(plat::replay::EncodeReplay(replay));
  }
  std::mutex mutex;
  std::map<int, int> statuses;
  std::vector<int64_t> ids;
  std::atomic<int> next = 0;
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&] {
      httplib::Client client(t.host, t.port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30, 0);
      for (int i = next++; i < count; i = next++) {
        const auto& body = files[static_cast<size_t>(i)];
        auto res = client.Post("/api/games?name=load" + std::to_string(i), reinterpret_cast<const char*>(body.data()),
                               body.size(), "application/octet-stream");
        std::lock_guard lock(mutex);
        ++statuses[res ? res->status : 0];
        if (res && res->status == 202)
          ids.push_back(nlohmann::json::parse(res->body, nullptr, false).value("id", int64_t{0}));
      }
    });
  }
  for (auto& th : threads) th.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::string shown;
  for (auto [status, n] : statuses) shown += " " + std::to_string(status) + ":" + std::to_string(n);
  std::printf("submit connections=%d sent=%d accepted=%zu accepted_per_s=%.0f seconds=%.3f statuses=%s\n", connections,
              count, ids.size(), static_cast<double>(ids.size()) / elapsed, elapsed, shown.c_str() + 1);
  if (!wait) return ids.size() == static_cast<size_t>(count) ? 0 : 1;
  const std::map<std::string, int> verdicts = WaitForVerdicts(t, ids);
  const double all = std::chrono::duration<double>(Clock::now() - start).count();
  shown.clear();
  for (const auto& [status, n] : verdicts) shown += " " + status + ":" + std::to_string(n);
  std::printf("verdicts games=%zu seconds=%.3f frames_each=%u verdicts=%s\n", ids.size(), all, replay.header.frames,
              shown.empty() ? "" : shown.c_str() + 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--help" || mode == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (mode == "reads" && (argc == 6 || argc == 7)) {
    const double seconds = std::atof(argv[5]);
    if (seconds <= 0 || seconds > kMaxSeconds) Fail("SECONDS must be above 0 and at most 120");
    const double rate = argc == 7 ? std::atof(argv[6]) : 0;
    if (rate < 0 || rate > 1e6) Fail("RATE must be 0 to 1000000");
    return Reads(ParseUrl(argv[2]), argv[3], Count(argv[4], 1, kMaxConnections, "CONNECTIONS"), seconds, rate);
  }
  if (mode == "submit" && (argc == 7 || argc == 8)) {
    if (argc == 8 && std::string(argv[7]) != "wait") Fail("the last argument may only be \"wait\"");
    return Submit(ParseUrl(argv[2]), argv[3], Count(argv[4], 1, kMaxSubmissions, "COUNT"),
                  Count(argv[5], 1, kMaxConnections, "CONNECTIONS"), std::atoll(argv[6]), argc == 8);
  }
  Fail(mode.empty() ? "reads or submit is needed" : "there is no command " + mode);
}
