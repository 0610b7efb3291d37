// The routes and their headers.
#include "board/http_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "board/http_checks.h"
#include "platform/program/command_line.h"

namespace board {
namespace {

using nlohmann::json;

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr int kDatabaseRetrySeconds = 5;
constexpr int kQueueRetrySeconds = 60;
constexpr int kMaxBoardLimit = 100;
constexpr size_t kThreads = 64;              // connections answered at once; more wait for a free one
constexpr size_t kKeepAliveRequests = 1000;  // on one connection before it is closed
constexpr int kBacklog = 1024;               // connections waiting to be accepted

// What a request's log line starts from: the handler thread's own clock.
thread_local std::chrono::steady_clock::time_point requestStart;
thread_local bool requestTimed = false;

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), kJson);
}

void Error(httplib::Response& res, int status, const std::string& sentence) {
  Answer(res, status, json{{"error", sentence}});
}

const char* ShipName(int ship) { return ship == 0 ? "A" : "B"; }

// The header's date as ISO 8601 in UTC: "2026-12-18T20:15:03Z".
std::string DateText(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return "";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

json GameJson(const Game& g) {
  json j = {{"id", g.id},
            {"status", StatusName(g.status)},
            {"name", g.name},
            {"ship", ShipName(g.ship)},
            {"life", g.life},
            {"depth", g.depth},
            {"date", DateText(g.date)},
            {"frames", g.frames},
            {"cleared", g.cleared}};
  if (g.status == Status::Verified && g.score) j["score"] = *g.score;
  if (g.status == Status::Rejected) j["reason"] = g.reason;
  return j;
}

// A request path for the log: no control character can forge a line, and no line is long.
std::string LogPath(const std::string& path) { return OneLine(path, 200); }

int64_t IdOf(const httplib::Request& req) { return std::stoll(req.matches[1].str()); }

std::string Base64(const unsigned char* data, size_t size) {
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(n));
  return out;
}

// A burst of new connections waits in the queue rather than being refused and retried a
// second later by the client's system (listen again on a listening socket sets its backlog).
void RaiseBacklog(socket_t sock) {
  if (sock != INVALID_SOCKET) listen(sock, kBacklog);
}

}  // namespace

std::string SitePolicy(const std::string& indexHtml) {
  std::string styles = "'self'";
  // Each inline <style> block is allowed by its SHA-256, as the browser hashes its text.
  for (size_t at = indexHtml.find("<style>"); at != std::string::npos; at = indexHtml.find("<style>", at)) {
    at += 7;
    const size_t end = indexHtml.find("</style>", at);
    if (end == std::string::npos) break;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(indexHtml.data() + at, end - at, digest, &size, EVP_sha256(), nullptr);
    styles += " 'sha256-" + Base64(digest, size) + "'";
    at = end;
  }
  return "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; connect-src 'self'; "
         "img-src 'self' data: blob:; style-src " +
         styles +
         "; font-src 'self'; media-src 'self' blob:; manifest-src 'self'; base-uri 'none'; form-action 'none'; "
         "frame-ancestors 'none'";
}

struct HttpServer::Impl {
  Store& store;
  ServerConfig config;
  httplib::Server http;
  RateLimiter limiter;
  socket_t listenSocket = INVALID_SOCKET;

  Impl(Store& s, ServerConfig c) : store(s), config(std::move(c)), limiter(config.submissionsPerMinute) {}

  std::string ClientAddress(const httplib::Request& req) const {
    if (config.forwardedBy.empty() || req.remote_addr != config.forwardedBy || !req.has_header("X-Forwarded-For"))
      return req.remote_addr;
    // Only the entry the proxy itself appended can be believed; those before it are the client's
    // word. A proxy may append a header line of its own rather than extend the client's: the last
    // line is its. What it holds must read as an address, else the proxy's own address counts.
    const std::string list = req.get_header_value("X-Forwarded-For", req.get_header_value_count("X-Forwarded-For") - 1);
    const size_t comma = list.rfind(',');
    std::string last = list.substr(comma == std::string::npos ? 0 : comma + 1);
    last.erase(0, last.find_first_not_of(' '));
    last.erase(last.find_last_not_of(' ') + 1);
    in6_addr parsed{};
    if (inet_pton(AF_INET, last.c_str(), &parsed) != 1 && inet_pton(AF_INET6, last.c_str(), &parsed) != 1)
      return req.remote_addr;
    return last;
  }

  void Submit(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.get_param_value("name");
    if (std::string why = CheckName(name); !why.empty()) return Error(res, 400, why);
    if (int wait = limiter.Take(ClientAddress(req)); wait > 0) {
      res.set_header("Retry-After", std::to_string(wait));
      return Error(res, 429, "too many submissions from this address; try again in " + std::to_string(wait) + " s");
    }
    if (store.QueuedCount() >= config.queueLimit) {
      res.set_header("Retry-After", std::to_string(kQueueRetrySeconds));
      return Error(res, 503, "the queue of games to verify is full; try again later");
    }
    const std::vector<uint8_t> bytes(req.body.begin(), req.body.end());
    NewGame g;
    if (std::string why = ReadSubmission(bytes, g); !why.empty()) return Error(res, 422, why);
    g.name = name;
    const Submitted s = store.Submit(g, bytes);
    if (s.duplicate) return Answer(res, 409, json{{"id", s.id}, {"error", "this replay was sent before"}});
    if (config.queued) config.queued();
    Answer(res, 202, json{{"id", s.id}, {"status", "queued"}});
  }

  void GameStatus(const httplib::Request& req, httplib::Response& res) {
    const std::optional<Game> g = store.Find(IdOf(req));
    if (!g) return Error(res, 404, "there is no game of this id");
    Answer(res, 200, GameJson(*g));
  }

  void Replay(const httplib::Request& req, httplib::Response& res) {
    const int64_t id = IdOf(req);
    const std::optional<std::vector<uint8_t>> bytes = store.ReplayBytes(id);
    if (!bytes) return Error(res, 404, "there is no game of this id");
    res.status = 200;
    res.set_header("Content-Disposition", "attachment; filename=\"varnel-board-" + std::to_string(id) + ".replay\"");
    res.set_content(std::string(bytes->begin(), bytes->end()), "application/octet-stream");
  }

  void Board(const httplib::Request& req, httplib::Response& res) {
    int ship = 0;
    if (req.has_param("ship")) {
      const std::string s = req.get_param_value("ship");
      if (s != "A" && s != "B") return Error(res, 400, "ship is A or B");
      ship = s == "A" ? 0 : 1;
    }
    long life = config.defaultLife, limit = 10;
    // Any lives setting a game can be played with: the options give 0 to 9, a settings file any int32.
    if (req.has_param("life") && !cmdline::ReadInteger(req.get_param_value("life"), INT32_MIN, INT32_MAX, life))
      return Error(res, 400, "life is a whole number (the lives setting)");
    if (req.has_param("limit") && !cmdline::ReadInteger(req.get_param_value("limit"), 1, kMaxBoardLimit, limit))
      return Error(res, 400, "limit is a number from 1 to " + std::to_string(kMaxBoardLimit));
    json entries = json::array();
    for (const Entry& e : store.Board(ship, static_cast<int>(life), static_cast<int>(limit)))
      entries.push_back({{"rank", e.rank},
                         {"id", e.id},
                         {"name", e.name},
                         {"score", e.score},
                         {"cleared", e.cleared},
                         {"frames", e.frames},
                         {"date", DateText(e.date)}});
    Answer(res, 200, json{{"ship", ShipName(ship)}, {"life", life}, {"entries", entries}});
  }

  void Health(httplib::Response& res) { Answer(res, 200, json{{"ok", true}, {"queued", store.QueuedCount()}}); }

  // Runs a handler; the store's failure is a 503 with its sentence.
  template <class F>
  httplib::Server::Handler Guard(F f) {
    return [this, f](const httplib::Request& req, httplib::Response& res) {
      try {
        f(req, res);
      } catch (const StoreError& e) {
        res.headers.erase("Content-Disposition");  // a replay's, set before its bytes could be read
        res.set_header("Retry-After", std::to_string(kDatabaseRetrySeconds));
        Error(res, 503, e.what());
      }
    };
  }

  void Routes() {
    http.Post("/api/games", Guard([this](const auto& req, auto& res) { Submit(req, res); }));
    http.Get(R"(/api/games/(\d{1,18}))", Guard([this](const auto& req, auto& res) { GameStatus(req, res); }));
    http.Get(R"(/api/games/(\d{1,18})/replay)", Guard([this](const auto& req, auto& res) { Replay(req, res); }));
    http.Get("/api/board", Guard([this](const auto& req, auto& res) { Board(req, res); }));
    http.Get("/api/health", Guard([this](const auto&, auto& res) {
               try {
                 Health(res);
               } catch (const StoreError& e) { Answer(res, 503, json{{"ok", false}, {"error", e.what()}}); }
             }));
  }

  void Headers() {
    std::string policy = SitePolicy("");
    if (config.site) {
      std::ifstream in(*config.site / "index.html", std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      policy = SitePolicy(text.str());
    }
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Content-Security-Policy", policy},
                              {"Referrer-Policy", "no-referrer"},
                              {"X-Frame-Options", "DENY"},
                              {"Cross-Origin-Opener-Policy", "same-origin"},
                              {"Cross-Origin-Resource-Policy", "same-origin"},
                              // The page looks for it on its own answer: where it is, the page shows the board.
                              {"Varnel-Board", "1"}});
    http.set_payload_max_length(kMaxBodyBytes);
    // Each answer leaves at once: without it an answer after the first on a kept connection
    // waits for the client's delayed acknowledgement (about 40 ms).
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    // The library listens with a backlog of 5; the socket is kept so that Bind can raise it.
    http.set_socket_options([this](socket_t sock) {
      httplib::default_socket_options(sock);
      listenSocket = sock;
    });
    http.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    // A declared body over the limit is refused before a byte of it is read, and the
    // connection closed rather than read to its end.
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      requestStart = std::chrono::steady_clock::now();
      requestTimed = true;
      if (req.has_header("Content-Length")) {
        long length = 0;
        if (!cmdline::ReadInteger(req.get_header_value("Content-Length"), 0, LONG_MAX, length) ||
            static_cast<size_t>(length) > kMaxBodyBytes) {
          res.set_header("Connection", "close");
          Error(res, 413, "the body is over 256 KiB, more than any replay");
          return httplib::Server::HandlerResponse::Handled;
        }
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      if (!res.has_header("Content-Type")) res.set_header("Content-Type", "application/octet-stream");
      if (req.path.rfind("/api/", 0) == 0) res.set_header("Cache-Control", "no-store");
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty()) return;
      if (res.status == 413) return Error(res, 413, "the body is over 256 KiB, more than any replay");
      if (res.status == 404) return Error(res, 404, "there is nothing here");
      Error(res, res.status, "the request cannot be answered");
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      Error(res, 500, "the server failed on this request");
    });
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      double ms = 0;
      if (requestTimed)
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
      requestTimed = false;
      std::fprintf(stderr, "%s %s %d %.1f ms\n", LogPath(req.method).c_str(), LogPath(req.path).c_str(), res.status,
                   ms);
    });
    if (config.site) {
      http.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
      http.set_file_extension_and_mimetype_mapping("js", "text/javascript; charset=utf-8");
      http.set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
      http.set_file_extension_and_mimetype_mapping("json", "application/json");
      http.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
      http.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
      http.set_mount_point("/", config.site->string());
    }
  }
};

HttpServer::HttpServer(Store& store, ServerConfig config) : impl_(std::make_unique<Impl>(store, std::move(config))) {
  impl_->Routes();
  impl_->Headers();
}

HttpServer::~HttpServer() = default;

std::string HttpServer::Bind() {
  Impl& i = *impl_;
  if (i.config.port == 0) {
    const int port = i.http.bind_to_any_port(i.config.host);
    if (port <= 0) return "cannot listen on " + i.config.host;
    i.config.port = port;
    RaiseBacklog(i.listenSocket);
    return "";
  }
  if (!i.http.bind_to_port(i.config.host, i.config.port))
    return "cannot listen on " + i.config.host + ":" + std::to_string(i.config.port);
  RaiseBacklog(i.listenSocket);
  return "";
}

int HttpServer::Port() const { return impl_->config.port; }

void HttpServer::Run() { impl_->http.listen_after_bind(); }

void HttpServer::Stop() { impl_->http.stop(); }

}  // namespace board
