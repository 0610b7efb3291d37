/*
 * Turns scenario text into checked commands and plays them in order from inside the platform's own
 * calls. Parsing runs the check of each command, which is why the later run can index its words
 * without testing them again. The wait, frame and screen callbacks lead to Advance, which runs
 * commands until a wait is pending and takes up that same wait at the next callback. When the
 * commands run out it asks the window to close, and OnExit deals with whatever is left once the
 * game ends.
 */
#include "platform/headless/harness.h"

#include <cstdio>
#include <sstream>

#include "platform/headless/headless.h"
#include "platform/internal.h"

namespace plat {

bool ParseScenario(const std::string& text, Scenario& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    Command c;
    c.line = line;
    if (!(words >> c.verb)) continue;
    for (std::string w; words >> w;) c.args.push_back(w);
    const CommandDef* def = FindCommand(c.verb);
    if (!def) {
      error = "line " + std::to_string(line) + ": unknown command '" + c.verb + "'";
      return false;
    }
    if (std::string why = def->check(c); !why.empty()) {
      error = "line " + std::to_string(line) + ": " + why;
      return false;
    }
    // After a bad line the commands before it are still in out, so the result must be tested
    // before out is used.
    out.commands.push_back(std::move(c));
  }
  return true;
}

Harness::Harness(HeadlessBackend& backend, Scenario scenario, std::filesystem::path outDir)
    : backend_(backend), scenario_(std::move(scenario)), outDir_(std::move(outDir)) {}

uint32_t Harness::Ms() const { return backend_.Ms(); }
int32_t Harness::Flips() const { return display().flips; }

void Harness::Close() {
  if (closing_) return;
  closing_ = true;
  closeMs_ = Ms();
  backend_.RequestClose();
}

void Harness::Fail(const Command* at, const std::string& why) {
  std::string where = scenario_.name + (at ? " line " + std::to_string(at->line) : " (after its last command)");
  std::string text = where + ": " + why + " [ms=" + std::to_string(Ms()) + " flips=" + std::to_string(Flips()) +
                     " screen=" + (*CurrentScreen() ? CurrentScreen() : "(none)") + "]";
  backend_.LogMessage("FAILED " + text);
  std::fprintf(stderr, "varnel-sim: %s\n", text.c_str());
  backend_.LogTrace("failed at ms=" + std::to_string(Ms()));
  backend_.FlushLogs();
  std::fflush(stderr);
  // _Exit runs no destructors or exit handlers and need not flush streams, hence the flushes
  // above.
  std::_Exit(1);
}

void Harness::Runaway(uint64_t polls) {
  Fail(next_ < scenario_.commands.size() ? &scenario_.commands[next_] : nullptr,
       "runaway: " + std::to_string(polls) + " polls of the clock or devices without a wait");
}

void Harness::Advance() {
  if (advancing_ || exiting_) return;
  advancing_ = true;
  for (;;) {
    // Tested before each command, so a wait still pending after the close cannot hold the run open
    // past the limit.
    if (closing_ && Ms() - closeMs_ > kShutdownLimit)
      Fail(next_ < scenario_.commands.size() ? &scenario_.commands[next_] : nullptr,
           "the shutdown did not finish within " + std::to_string(kShutdownLimit) + " ms of the close");
    if (next_ >= scenario_.commands.size()) {
      Close();  // out of commands: close the window; the run ends when the shutdown is done
      break;
    }
    const Command& c = scenario_.commands[next_];
    // A pending wait comes back here at each callback, so its start is taken once: with startMs at
    // 1500, "wait ms 250" is met when Ms() reaches 1750.
    if (!started_) {
      started_ = true;
      startMs = Ms();
      startFlips = Flips();
    }
    if (FindCommand(c.verb)->run(*this, c) == Step::Pending) break;
    ++next_;
    started_ = false;
  }
  advancing_ = false;
}

int Harness::OnExit(int status) {
  if (exiting_) return status;
  exiting_ = true;
  if (status == 2) return 2;  // the error report: its text is in messages.log already
  // The game has ended: a pending "wait exit" is met, every other wait can never be.
  for (; next_ < scenario_.commands.size(); ++next_) {
    const Command& c = scenario_.commands[next_];
    const bool isWait = c.verb == "wait";
    if (isWait && c.args[0] == "exit") continue;
    if (isWait) Fail(&c, "the game ended (status " + std::to_string(status) + ") while this wait was pending");
    if (!started_) {
      startMs = Ms();
      startFlips = Flips();
    }
    // What follows the last wait still runs, so an expect or a shot can look at the final state;
    // if it fails, the process ends with status 1 here.
    FindCommand(c.verb)->run(*this, c);
    started_ = false;
  }
  return status;
}

const CommandDef* FindCommand(const std::string& verb) {
  for (const CommandDef& d : Commands())
    if (verb == d.verb) return &d;
  return nullptr;
}

}  // namespace plat
