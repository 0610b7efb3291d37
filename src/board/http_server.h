// The HTTP surface: the routes of the API, their limits, the headers every answer
// carries, one log line a request, and (with a site folder) the browser build's pages
// from the same origin. Handlers check what comes in (http_checks.h) and call the store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "board/store.h"

namespace board {

struct ServerConfig {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port (Port() says which)
  std::optional<std::filesystem::path> site;
  int submissionsPerMinute = 30;  // from one address
  // A reverse proxy's address: a request from it is counted against the address that the
  // proxy appended to X-Forwarded-For (its last entry) rather than against the proxy.
  std::string forwardedBy;
  int64_t queueLimit = 10000;    // queued games beyond which a submission waits (503)
  int defaultLife = 4;           // the table GET /api/board shows without life=
  std::function<void()> queued;  // called after a submission is committed (wakes the workers)
};

class HttpServer {
 public:
  HttpServer(Store& store, ServerConfig config);
  ~HttpServer();
  // Binds the address: "" or why not.
  std::string Bind();
  int Port() const;
  // Answers until Stop (from another thread or a signal's watcher).
  void Run();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The Content-Security-Policy of the site: its own scripts and WebAssembly, its inline
// style blocks by their hashes, and nothing from anywhere else.
std::string SitePolicy(const std::string& indexHtml);

}  // namespace board
