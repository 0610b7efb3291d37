// The scenario harness: plays a scenario file against the real game running on
// the headless backend. It gets control inside every Wait (after the virtual clock
// moved on), after every frame shown and whenever a screen is entered or left; at
// each of those moments it runs the scenario's commands until one of them is a wait
// that is not met yet. A run ends from inside the platform call, never by unwinding
// through game code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace plat {

// One line of a scenario: its verb and its words, comments removed.
struct Command {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

struct Scenario {
  std::string name;  // the file, for messages
  std::vector<Command> commands;
};

// Reads a scenario; false with "line N: why" in error when a line is not a command.
bool ParseScenario(const std::string& text, Scenario& out, std::string& error);

class Harness final : public Driver {
 public:
  // Virtual milliseconds a wait may take unless it names its own timeout, and a shutdown.
  static constexpr uint32_t kDefaultTimeout = 60000;
  static constexpr uint32_t kShutdownLimit = 10000;

  Harness(HeadlessBackend& backend, Scenario scenario, std::filesystem::path outDir);

  // Runs the commands that come before the first wait (before the start-up begins).
  void Start() { Advance(); }
  void OnWait() override { Advance(); }
  void OnFrame() override { Advance(); }
  void OnScreen() override { Advance(); }
  // Too many polls without a wait: fails the run.
  [[noreturn]] void Runaway(uint64_t polls) override;
  // The game is ending with this status: finishes the scenario and gives the run's status.
  int OnExit(int status) override;
  // Ends the run with status 1, naming the scenario line.
  [[noreturn]] void Fail(const Command* at, const std::string& why);

  // For the commands.
  HeadlessBackend& backend() { return backend_; }
  const std::filesystem::path& outDir() const { return outDir_; }
  uint32_t Ms() const;
  int32_t Flips() const;
  // Where the current command began (a wait counts from here).
  uint32_t startMs = 0;
  int32_t startFlips = 0;
  // Asks the window to close (by the scenario or at its end); the shutdown time limit starts.
  void Close();
  bool exiting() const { return exiting_; }

 private:
  void Advance();

  HeadlessBackend& backend_;
  Scenario scenario_;
  std::filesystem::path outDir_;
  size_t next_ = 0;         // the command to run or the wait pending
  bool started_ = false;    // startMs / startFlips set for commands[next_]
  bool advancing_ = false;  // a command's own platform calls do not re-enter
  bool closing_ = false;
  uint32_t closeMs_ = 0;
  bool exiting_ = false;
};

// Whether a command finished or is a wait still pending.
enum class Step { Done, Pending };

// One scenario command. New commands are added to the table in sim_commands.cpp.
struct CommandDef {
  const char* verb;
  // Checks the words when the scenario is read: "" when they are fine, else why not.
  std::string (*check)(const Command& c);
  // Does it (or tests whether a wait is met). May end the run through Harness::Fail.
  Step (*run)(Harness& h, const Command& c);
};
const std::vector<CommandDef>& Commands();
const CommandDef* FindCommand(const std::string& verb);

}  // namespace plat
