// The subcommands: serve (the server and its verifiers), submit (a kept replay to a
// board), list and remove (local administration of the database).
#include "board/cli.h"

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "board/http_checks.h"
#include "board/http_server.h"
#include "board/store.h"
#include "board/workers.h"
#include "platform/internal.h"
#include "platform/program/command_line.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_files.h"

namespace board {
namespace {

// Used only when no data folder lies beside the executable; DefaultProgramFolder returns it
// without checking that it exists.
constexpr const char* kInstalledProgramFolder = "/usr/lib/games/varnel";
constexpr int kDefaultLife = 4;  // the game's own default "Life" setting

// Follows the /proc/self/exe link, so the result depends neither on the working directory nor on
// how the program was started. If the link cannot be read, the current folder stands in.
std::filesystem::path OwnFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(".") : self.parent_path();
}

// The build's program folder (this program sits in it beside the game's data), else the
// installed game's.
std::filesystem::path DefaultProgramFolder() {
  const std::filesystem::path own = OwnFolder();
  std::error_code ec;
  // The error_code overload makes an unreadable path count as "no data here" instead of throwing.
  if (std::filesystem::is_directory(own / "data", ec)) return own;
  return kInstalledProgramFolder;
}

// varnel-sim beside this program, else in the program folder.
std::filesystem::path FindSim(const std::filesystem::path& programFolder) {
  std::error_code ec;
  for (const std::filesystem::path& p : {OwnFolder() / "varnel-sim", programFolder / "varnel-sim"})
    if (std::filesystem::is_regular_file(p, ec)) return p;
  // Neither place holds the harness: this path is returned all the same, so that the check in
  // Serve has a file to name in its message. With --verifiers 0 that check is skipped and a
  // missing harness does not matter.
  return OwnFolder() / "varnel-sim";
}

std::string DefaultDb() {
  return (plat::XdgFolder("XDG_DATA_HOME", ".local/share") / "Orvindel" / "Varnel" / "board.sqlite3").string();
}

// --- serve ----------------------------------------------------------------------------

struct ServeOptions {
  std::string db = DefaultDb();
  std::string listen = "127.0.0.1:8080";
  // Stays empty unless --site is given.
  std::optional<std::filesystem::path> site;
  // hardware_concurrency may return 0 when the count is unknown; the max keeps the default at one
  // verifier or more, since 0 means "only answer".
  int verifiers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::filesystem::path programFolder = DefaultProgramFolder();
  int perMinute = 30;
  int64_t queueLimit = 10000;
  // In seconds; Serve multiplies it by 1000 for Workers, so 30 becomes 30000 ms.
  int leaseSeconds = 30;
  std::string forwardedBy;
};

// An option handler returns "" when it took the value, else the words that say what is wrong with
// it. The option is stored only after the check, so a refused value leaves the default in place.
std::string KeepSite(ServeOptions& o, const std::string& v) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(v) / "index.html", ec))
    return "needs a folder holding index.html";
  o.site = v;
  return "";
}

std::string KeepProgramFolder(ServeOptions& o, const std::string& v) {
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(v) / "data", ec))
    return "needs the game's folder (one holding data/)";
  o.programFolder = v;
  return "";
}

// HOST:PORT, the port 0..65535 (0: any free one, said on the first line).
bool SplitListen(const std::string& v, std::string& host, int& port) {
  // The last colon splits, because an IPv6 host has colons of its own: "[::1]:8080" gives the host
  // "::1", its brackets dropped, and the port 8080. A text with no colon, or with nothing before
  // it such as ":8080", is refused. The host and port are written only on success.
  const size_t colon = v.rfind(':');
  long p = 0;
  if (colon == std::string::npos || colon == 0 || !cmdline::ReadInteger(v.substr(colon + 1), 0, 65535, p)) return false;
  host = v.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  port = static_cast<int>(p);
  return true;
}

// Only tests the value here and keeps the text whole; Serve splits it again when it fills the
// server's configuration.
std::string KeepListen(ServeOptions& o, const std::string& v) {
  std::string host;
  int port = 0;
  if (!SplitListen(v, host, port)) return "needs HOST:PORT (127.0.0.1:8080)";
  o.listen = v;
  return "";
}

const cmdline::Program<ServeOptions>& ServeProgram() {
  // Built on the first call and kept until the process ends, so the returned reference stays valid
  // for the caller.
  static const cmdline::Program<ServeOptions> program{
      "varnel-board serve",
      "[--db DB] [--listen HOST:PORT] [--site DIR] [--verifiers N] [--program-folder DIR] [options]",
      {
          {"--db", "DB", "a SQLite file or a postgresql:// URI (default $XDG_DATA_HOME/Orvindel/Varnel/board.sqlite3)",
           cmdline::Keep<&ServeOptions::db>},
          {"--listen", "HOST:PORT", "the address to answer on (default 127.0.0.1:8080; port 0: any free one)",
           KeepListen},
          {"--site", "DIR", "also serves the browser build's site from this folder", KeepSite},
          {"--verifiers", "N", "games verified at once (default: the core count)",
           cmdline::Number<&ServeOptions::verifiers, 0, 1024>},
          {"--program-folder", "DIR",
           "the game folder to verify against (default: the build's or the installed game's)", KeepProgramFolder},
          {"--per-minute", "N", "submissions one address may send in a minute (default 30)",
           cmdline::Number<&ServeOptions::perMinute, 1, 1000000>},
          {"--queue-limit", "N", "queued games beyond which submissions are asked to wait (default 10000)",
           cmdline::Number<&ServeOptions::queueLimit, 1, 100000000>},
          {"--forwarded-by", "ADDRESS",
           "a reverse proxy's address, whose X-Forwarded-For names the client the rate limit counts",
           cmdline::Keep<&ServeOptions::forwardedBy>},
          {"--lease", "SECONDS", "how long a claimed game stays with a verifier that stopped renewing it (default 30)",
           cmdline::Number<&ServeOptions::leaseSeconds, 2, 3600, "needs a number of seconds from 2 to 3600">},
      },
      nullptr,
      "Verifiers 0 only answers: another process sharing the database verifies.\n"};
  return program;
}

// Ends the server on SIGTERM or SIGINT: the signals are taken by a thread of their own.
void StopOnSignal(HttpServer& server) {
  // Needs both signals blocked in every thread, as Serve arranges before it starts any; otherwise
  // one could be delivered elsewhere with its default action and end the process at once. Waiting
  // in an ordinary thread, rather than in a signal handler, lets Stop take locks or allocate. The
  // thread holds a reference to the server and takes one signal only: a second one stays blocked
  // while the workers finish.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  std::thread([set, &server] {
    int signal = 0;
    sigwait(&set, &signal);
    server.Stop();
  }).detach();
}

// The order of the steps matters: signals are blocked first, then everything that can fail is
// tried (database, stage data, harness, port), and only then do the workers start. Each failure
// before that returns 1 with a message, having claimed no game.
int Serve(int argc, char** argv) {
  ServeOptions o;
  if (std::optional<int> status = cmdline::Parse(ServeProgram(), argc, argv, o)) return *status;
  // Blocked here, before any thread starts, so that every thread leaves them to the watcher.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Writing to a connection the client has closed then fails with an error, instead of ending the
  // whole server.
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Store> store;
  try {
    store = OpenStore(o.db);
  } catch (const StoreError& e) {
    std::fprintf(stderr, "varnel-board: %s\n", e.what());
    return 1;
  }
  VerifierConfig verifier;
  verifier.programFolder = o.programFolder;
  verifier.sim = FindSim(o.programFolder);
  // StageDataHash takes no folder as argument, so the override has to be set before the call. A
  // hash of 0 means no stage scripts were found.
  plat::pathOverrides().programFolder = o.programFolder;
  verifier.stageData = plat::replay::StageDataHash();
  if (verifier.stageData == 0) {
    std::fprintf(stderr, "varnel-board: %s holds no stage scripts to verify against\n", o.programFolder.c_str());
    return 1;
  }
  // A process that only answers never starts the harness, so it may run without one.
  if (o.verifiers > 0 && access(verifier.sim.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "varnel-board: the harness %s cannot be run\n", verifier.sim.c_str());
    return 1;
  }

  RemoveLeftFolders();
  // Declared after the store and before the server: locals are destroyed in reverse order, so the
  // server goes first, then any workers, and the store they both use goes last.
  std::unique_ptr<Workers> workers;
  ServerConfig config;
  // The result can be ignored: KeepListen has already accepted this same text, and the default
  // splits too.
  SplitListen(o.listen, config.host, config.port);
  config.site = o.site;
  config.submissionsPerMinute = o.perMinute;
  config.queueLimit = o.queueLimit;
  config.forwardedBy = o.forwardedBy;
  config.defaultLife = kDefaultLife;
  // Captures the pointer itself by reference, because the workers are created only after the
  // server is bound. A call before that finds it null and does nothing.
  config.queued = [&workers] {
    if (workers) workers->Wake();
  };
  HttpServer server(*store, config);
  if (std::string why = server.Bind(); !why.empty()) {
    std::fprintf(stderr, "varnel-board: %s\n", why.c_str());
    return 1;
  }
  workers = std::make_unique<Workers>(*store, verifier, o.verifiers, o.leaseSeconds * 1000LL);
  // The port comes from the server, not from the configuration, which still holds 0 when any free
  // port was asked for.
  std::fprintf(stderr, "varnel-board: listening on %s:%d, database %s, %d verifiers, program folder %s, %s\n",
               config.host.c_str(), server.Port(), DisplayName(o.db).c_str(), o.verifiers, o.programFolder.c_str(),
               LandlockAbi() > 0 ? ("Landlock ABI " + std::to_string(LandlockAbi())).c_str()
                                 : "no Landlock (the verifiers' writes are limited by their folder and limits only)");
  std::fflush(stderr);
  StopOnSignal(server);
  // Blocks until the watcher thread calls Stop; the workers are ended only after that, while the
  // store is still open.
  server.Run();
  workers.reset();  // each finishes the game it plays
  std::fprintf(stderr, "varnel-board: stopped\n");
  return 0;
}

// --- submit ---------------------------------------------------------------------------

struct SubmitOptions {
  // Each is empty until given; Submit refuses an empty word and checks the other two before it
  // reads or sends anything.
  std::string what, to, name;
};

const cmdline::Program<SubmitOptions> kSubmit{
    "varnel-board submit",
    "FILE|best|RANK --to URL --name NAME",
    {
        {"--to", "URL", "the board (http://HOST:PORT)", cmdline::Keep<&SubmitOptions::to>},
        {"--name", "NAME", "the name to show on the board (1 to 24 characters)", cmdline::Keep<&SubmitOptions::name>},
    },
    cmdline::Once<&SubmitOptions::what, "one FILE, best or RANK only">,
    "best and RANK name a kept game as `Varnel --scores` numbers them.\n"};

// The replay's file: the named one, or the kept game of that rank. "" or why not.
std::string ChooseFile(const std::string& what, std::filesystem::path& file) {
  int rank = 0;
  // The rank test comes first, so a word that NamesARank accepts is never tried as a file name.
  // Any other word is taken as a path unchecked; reading the file reports whether it exists.
  if (!plat::replay::NamesARank(what, rank)) {
    file = what;
    return "";
  }
  const plat::replay::KeptGames kept = plat::replay::BestKeptGames(plat::replay::DefaultFolder());
  // Matches the rank each game carries, not its position in the list.
  for (const plat::replay::KeptGame& g : kept.games)
    if (g.rank == rank) {
      file = g.file;
      return "";
    }
  return "there is no kept game of rank " + std::to_string(rank) + " (Varnel --scores lists them)";
}

// Checks the arguments, posts the replay, then polls the game the board answered with until there
// is a verdict. Only a verified game returns 0; an unreachable board, a refusal, a rejection and a
// timeout all return 1. The verdict goes to standard output, progress and errors to standard
// error, so a script can capture the verdict alone.
int Submit(int argc, char** argv) {
  SubmitOptions o;
  if (std::optional<int> status = cmdline::Parse(kSubmit, argc, argv, o)) return *status;
  if (o.what.empty()) return cmdline::Refuse(kSubmit, "a FILE, best or a RANK is needed");
  // rfind with position 0 matches only at the very start, which makes it a prefix test.
  if (o.to.rfind("http://", 0) != 0 && o.to.rfind("https://", 0) != 0)
    return cmdline::Refuse(kSubmit, "--to needs the board's URL (http://HOST:PORT)");
  if (std::string why = CheckName(o.name); !why.empty()) return cmdline::Refuse(kSubmit, "--name: " + why);
  std::filesystem::path file;
  if (std::string why = ChooseFile(o.what, file); !why.empty()) return cmdline::Refuse(kSubmit, why);
  std::vector<uint8_t> bytes;
  if (std::string why = plat::replay::ReadReplayFile(file, bytes); !why.empty()) {
    std::fprintf(stderr, "varnel-board: %s: %s\n", file.c_str(), why.c_str());
    return 1;
  }

  httplib::Client client(o.to);
  client.set_connection_timeout(10);
  client.set_read_timeout(30);
  const std::string body(bytes.begin(), bytes.end());
  // The name travels in the query string, so it must be encoded: "A&B" sent as it is would end the
  // name at "A".
  httplib::Result posted =
      client.Post("/api/games?name=" + httplib::detail::encode_query_param(o.name), body, "application/octet-stream");
  if (!posted) {
    std::fprintf(stderr, "varnel-board: %s cannot be reached: %s\n", o.to.c_str(),
                 httplib::to_string(posted.error()).c_str());
    return 1;
  }
  // With exceptions off, a body that is not JSON gives a discarded value, for which is_object is
  // false; the checks below then handle it like any answer without the expected fields.
  nlohmann::json answer = nlohmann::json::parse(posted->body, nullptr, false);
  // 202 is a replay newly taken and 409 one the board already has. Both answers should carry the
  // game's id, so both go on to wait for the verdict.
  if (posted->status != 202 && posted->status != 409) {
    const std::string why = answer.is_object() && answer.contains("error") && answer["error"].is_string()
                                ? answer["error"].get<std::string>()
                                : "status " + std::to_string(posted->status);
    std::fprintf(stderr, "varnel-board: the board refused %s: %s\n", file.c_str(), OneLine(why, 500).c_str());
    return 1;
  }
  if (!answer.is_object() || !answer.contains("id") || !answer["id"].is_number_integer()) {
    std::fprintf(stderr, "varnel-board: the board's answer holds no game id\n");
    return 1;
  }
  const int64_t id = answer["id"].get<int64_t>();
  if (posted->status == 409)
    std::fprintf(stderr, "varnel-board: this replay was sent before, as game %lld\n", static_cast<long long>(id));

  // The progress line: the status and the seconds waited, on one line rewritten in place.
  const bool tty = isatty(2);
  // The steady clock keeps the ten-minute limit right when the system time is changed during the
  // wait.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    httplib::Result got = client.Get("/api/games/" + std::to_string(id));
    // A failed request or an unreadable answer leaves the status empty, which shows as "no answer"
    // and is asked again, so a short outage does not end the wait.
    nlohmann::json g = got ? nlohmann::json::parse(got->body, nullptr, false) : nlohmann::json();
    const std::string status =
        g.is_object() && g.contains("status") && g["status"].is_string() ? g["status"].get<std::string>() : "";
    const long waited = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
    // A verified game without a whole-number score is not reported; the loop keeps asking until
    // the score is there or time runs out.
    if (status == "verified" && g.contains("score") && g["score"].is_number_integer()) {
      // Returns to the start of the line and erases it, so that the verdict does not follow the
      // remains of the progress text.
      if (tty) std::fputs("\r\033[K", stderr);
      std::printf("game %lld: verified, score %lld\n", static_cast<long long>(id), g["score"].get<long long>());
      return 0;
    }
    if (status == "rejected") {
      if (tty) std::fputs("\r\033[K", stderr);
      const std::string reason = g.contains("reason") && g["reason"].is_string() ? g["reason"].get<std::string>() : "";
      std::printf("game %lld: rejected: %s\n", static_cast<long long>(id), OneLine(reason, 500).c_str());
      return 1;
    }
    // Tested after the verdicts, so one that arrives with the last request still counts.
    if (waited > 600) {
      std::fprintf(stderr, "\nvarnel-board: no verdict after 10 minutes; ask again at %s/api/games/%lld\n",
                   o.to.c_str(), static_cast<long long>(id));
      return 1;
    }
    std::fprintf(stderr, tty ? "\rgame %lld: %s, %ld s" : "game %lld: %s, %ld s\n", static_cast<long long>(id),
                 status.empty() ? "no answer" : OneLine(status, 40).c_str(), waited);
    std::fflush(stderr);
    // A terminal line is rewritten four times a second. Elsewhere each round prints a line of its
    // own, so the pause is 2 s, which keeps a full ten-minute wait to about 300 lines.
    std::this_thread::sleep_for(std::chrono::milliseconds(tty ? 250 : 2000));
  }
}

// --- list and remove --------------------------------------------------------------------

struct AdminOptions {
  std::string db = DefaultDb();
  // Left without a value, each puts no limit on the list; a plain int could not tell "not given"
  // from ship 0, which is A.
  std::optional<int> ship, life;
  std::string id;
};

std::string KeepShip(AdminOptions& o, const std::string& v) {
  // The case counts: "a" is refused. A is stored as 0 and B as 1, and List turns them back into
  // letters.
  if (v != "A" && v != "B") return "is A or B";
  o.ship = v == "A" ? 0 : 1;
  return "";
}

std::string KeepLife(AdminOptions& o, const std::string& v) {
  long n = 0;
  // The bounds are those of a 32-bit integer, so the cast to int below keeps the value. Negative
  // numbers are let through.
  if (!cmdline::ReadInteger(v, INT32_MIN, INT32_MAX, n)) return "needs a whole number (the lives setting)";
  o.life = static_cast<int>(n);
  return "";
}

const cmdline::Program<AdminOptions> kList{
    "varnel-board list",
    "--db DB [--ship A|B] [--life N]",
    {
        {"--db", "DB", "a SQLite file or a postgresql:// URI", cmdline::Keep<&AdminOptions::db>},
        {"--ship", "A|B", "only this ship's games", KeepShip},
        {"--life", "N", "only games of this lives setting", KeepLife},
    }};

const cmdline::Program<AdminOptions> kRemove{
    "varnel-board remove",
    "ID --db DB",
    {{"--db", "DB", "a SQLite file or a postgresql:// URI", cmdline::Keep<&AdminOptions::db>}},
    cmdline::Once<&AdminOptions::id, "one ID only">};

int List(int argc, char** argv) {
  AdminOptions o;
  if (std::optional<int> status = cmdline::Parse(kList, argc, argv, o)) return *status;
  // Opening the database and reading from it may both throw StoreError, so the one try covers
  // both.
  try {
    std::unique_ptr<Store> store = OpenStore(o.db);
    std::printf("%6s  %-8s  %4s  %4s  %9s  %9s  %-24s  %s\n", "id", "status", "ship", "life", "score", "claimed",
                "name", "reason");
    for (const Game& g : store->List(o.ship, o.life)) {
      // A game without a score shows "-" here, while the "claimed" column still gives the score
      // from the replay's header.
      const std::string score = g.score ? std::to_string(*g.score) : "-";
      std::printf("%6lld  %-8s  %4s  %4d  %9s  %9d  %-24s  %s\n", static_cast<long long>(g.id), StatusName(g.status),
                  g.ship == 0 ? "A" : "B", g.life, score.c_str(), g.headerScore, g.name.c_str(), g.reason.c_str());
    }
  } catch (const StoreError& e) {
    std::fprintf(stderr, "varnel-board: %s\n", e.what());
    return 1;
  }
  return 0;
}

int Remove(int argc, char** argv) {
  AdminOptions o;
  if (std::optional<int> status = cmdline::Parse(kRemove, argc, argv, o)) return *status;
  long id = 0;
  if (!cmdline::ReadInteger(o.id, 1, LONG_MAX, id)) return cmdline::Refuse(kRemove, "ID needs a game's number");
  try {
    // The store is a temporary that lives until this whole condition is evaluated, so the database
    // stays open during the removal. A false result means no game had this id.
    if (!OpenStore(o.db)->Remove(id)) {
      std::fprintf(stderr, "varnel-board: there is no game %ld\n", id);
      return 1;
    }
  } catch (const StoreError& e) {
    std::fprintf(stderr, "varnel-board: %s\n", e.what());
    return 1;
  }
  std::printf("removed game %ld\n", id);
  return 0;
}

constexpr const char* kUsage =
    "usage: varnel-board COMMAND [options]\n"
    "  serve    answers the board's API and verifies what is sent to it\n"
    "  submit   sends a kept replay to a board and waits for its verdict\n"
    "  list     lists a database's games (local administration)\n"
    "  remove   removes a game from a database (local administration)\n"
    "'varnel-board COMMAND --help' says more.\n";

}  // namespace

int RunCli(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Each subcommand reads the arguments after its name, and is named in its messages as
  // started ("varnel-board serve").
  int (*run)(int, char**) = command == "serve"    ? Serve
                            : command == "submit" ? Submit
                            : command == "list"   ? List
                            : command == "remove" ? Remove
                                                  : nullptr;
  if (run) {
    // A caller of exec may pass an empty name or none; the fixed name then stands in for it.
    const std::string program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "varnel-board";
    std::string startedAs = std::filesystem::path(program).filename().string() + " " + command;
    // Shifts the arguments by one. "/usr/bin/varnel-board serve --verifiers 0" has an argc of 4;
    // the subcommand gets 3: "varnel-board serve", "--verifiers" and "0".
    std::vector<char*> args(argv + 1, argv + argc);
    // Points into startedAs, which must therefore stay alive and unchanged until run returns.
    args[0] = startedAs.data();
    // argv ends with a null pointer by convention; the range copied above stops before it, so it
    // is added again and left out of the count.
    args.push_back(nullptr);
    return run(argc - 1, args.data());
  }
  std::fprintf(stderr, "varnel-board: %s\n%s",
               command.empty() ? "a command is needed" : ("unknown command " + command).c_str(), kUsage);
  return cmdline::kUsageStatus;
}

}  // namespace board
