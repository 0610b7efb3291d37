#include "script_check.h"

#include <algorithm>
#include <array>
#include <memory>

#include "enemy_path.h"
#include "stage/enemy_rules.h"
#include "stage/fire_patterns.h"
#include "stage/stage_state.h"
#include "stagedata/script_parser.h"

namespace ScriptCheck {
namespace {

using ScriptParser::LineReport;
using ScriptParser::LineResult;
using ScriptParser::Row;

constexpr int32_t kMaxSlot = kBossSlot;  // rows may name slots 0..201
using StageRules::kEnemyTypes;
using StageRules::kFirstFirePattern, StageRules::kLastFirePattern;
constexpr int32_t kItemKinds = 5;

std::string Quoted(std::string_view tag) { return "\"" + std::string(tag) + "\""; }

void CheckRange(std::vector<Finding>& out, int line, std::string_view what, int32_t value, int32_t low, int32_t high) {
  if (value < low || value > high)
    out.push_back({line, std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
                             std::to_string(high)});
}

void CheckValues(std::vector<Finding>& out, int line, const Row& row) {
  switch (row[1]) {
    case 1:
      CheckRange(out, line, "enemy slot", row[7], 0, kMaxSlot);
      CheckRange(out, line, "enemy type", row[3], 0, kEnemyTypes - 1);
      CheckRange(out, line, "item", row[8], 0, kItemKinds);
      break;
    case 2:
      CheckRange(out, line, "fire pattern", row[2], kFirstFirePattern, kLastFirePattern);
      CheckRange(out, line, "enemy slot", row[3], 0, kMaxSlot);
      break;
    case 4: CheckRange(out, line, "fire pattern", row[2], kFirstFirePattern, kLastFirePattern); break;
    default: break;
  }
}

// Who holds each slot, frame by frame, as the rows put enemies in.
struct SlotState {
  int64_t heldUntil = -1;  // the last frame whose rows find the slot taken
  int64_t since = 0;       // the frame its holder came in
  int ownerLine = 0;       // 0: the boss header
  EnemyPath::Leftover leftover;
};

std::string StayText(const SlotState& slot) {
  if (slot.heldUntil == EnemyPath::kForever) return "it never leaves";
  return "it leaves " + std::to_string(slot.heldUntil - slot.since) + " frames after it came";
}

// Plays the "#ENEMY" rows up to the first that stops the script; a boss script is
// played twice, as it repeats from its first row, each pass period frames long.
void CheckSlots(std::vector<Finding>& out, const ScriptParser::Table& table, const std::vector<int>& rowLine,
                int32_t runningRows, bool boss, int64_t period) {
  std::array<SlotState, kEnemySlots> slots{};
  if (boss) slots[kBossSlot].heldUntil = EnemyPath::kForever;
  std::vector<bool> reported(static_cast<size_t>(runningRows), false);
  const int passes = boss && period > 0 ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (int32_t r = 0; r < runningRows; ++r) {
      const Row& row = table[static_cast<size_t>(r)];
      if (row[1] != 1 || row[7] < 0 || row[7] > kMaxSlot) continue;
      // The game puts no enemy in for a type without a table entry: the slot
      // stays as it was (the type is reported on its own).
      if (row[3] < 0 || row[3] >= kEnemyTypes) continue;
      const int64_t frame = pass * period + row[0];
      SlotState& slot = slots[static_cast<size_t>(row[7])];
      if (slot.heldUntil >= frame) {
        if (!reported[static_cast<size_t>(r)]) {
          std::string holder =
              slot.ownerLine == 0 ? std::string("the boss") : "the enemy of line " + std::to_string(slot.ownerLine);
          out.push_back({rowLine[static_cast<size_t>(r)], "slot " + std::to_string(row[7]) + " is still held by " +
                                                              holder + " in frame " + std::to_string(row[0]) +
                                                              (pass > 0 ? " when the script repeats" : "") + " (" +
                                                              StayText(slot) + "): the row is lost"});
          reported[static_cast<size_t>(r)] = true;
        }
        continue;
      }
      slot.ownerLine = rowLine[static_cast<size_t>(r)];
      slot.since = frame;
      if (row[7] == kBossSlot) {
        // The boss's slot never moves on its own: held from its row on.
        slot.heldUntil = EnemyPath::kForever;
        continue;
      }
      const EnemyPath::Stay stay = EnemyPath::Follow(row, slot.leftover);
      slot.leftover = stay.leftover;
      slot.heldUntil = stay.frames == EnemyPath::kForever ? EnemyPath::kForever : frame + stay.frames;
    }
  }
}

}  // namespace

std::vector<Finding> Check(std::string_view text, bool bossScript) {
  std::vector<Finding> out;
  auto table = std::make_unique<ScriptParser::Table>();
  std::vector<int> rowLine;
  bool droppedReported = false;
  const auto summary = ScriptParser::Parse(text, bossScript, *table, [&](const LineReport& report) {
    switch (report.result) {
      case LineResult::Stored: rowLine.push_back(report.lineNumber); break;
      case LineResult::MissingTag:
        out.push_back({report.lineNumber, "no " + Quoted(report.tag) + " field: the record is skipped"});
        break;
      case LineResult::NoBlank:
        out.push_back(
            {report.lineNumber, "no blank after the " + Quoted(report.tag) + " value: the record is skipped"});
        break;
      case LineResult::Indented:
        out.push_back({report.lineNumber, "the keyword does not start in the first column: the line is skipped"});
        break;
      case LineResult::Dropped:
        if (!droppedReported)
          out.push_back({report.lineNumber, "more than " + std::to_string(ScriptParser::kMaxRecords) +
                                                " records: this one and all after it are dropped"});
        droppedReported = true;
        break;
      case LineResult::NotRecord: break;
    }
  });

  if (bossScript) {
    if (summary.header.count < 4)
      out.push_back({1, "the boss header holds " + std::to_string(summary.header.count) +
                            " of its four numbers (picture, hit points, x, target y); the rest count as 0"});
    if (summary.header.values[0] != 0)
      out.push_back({1, "boss picture " + std::to_string(summary.header.values[0]) + ": only picture 0 exists"});
  }

  // The script runs until a row whose frame is 0 or smaller than the one before it.
  int32_t runningRows = summary.rows;
  for (int32_t r = 0; r < summary.rows; ++r) {
    const Row& row = (*table)[static_cast<size_t>(r)];
    const int line = rowLine[static_cast<size_t>(r)];
    CheckValues(out, line, row);
    const int32_t previous = r > 0 ? (*table)[static_cast<size_t>(r - 1)][0] : 0;
    bool stops = false;
    if (row[0] == 0) {
      out.push_back({line, "frame 0 ends the script here: the rows after it never run"});
      stops = true;
    } else if (row[0] < 0) {
      out.push_back(
          {line, "frame " + std::to_string(row[0]) + " never comes: the script stops here and never runs out"});
      stops = true;
    } else if (row[0] < previous) {
      out.push_back({line, "frame " + std::to_string(row[0]) + " follows frame " + std::to_string(previous) +
                               ": the clock has passed it, so the script stops here and never runs out"});
      stops = true;
    }
    if (stops && runningRows == summary.rows) runningRows = r;
  }

  // A boss script repeats one frame after its last frame (a failed last record's
  // frame, left in the end row, counts too); a stopped script never repeats.
  int64_t period = 0;
  if (runningRows == summary.rows && summary.rows > 0) {
    const int32_t last = (*table)[static_cast<size_t>(summary.rows - 1)][0];
    const int32_t end = (*table)[static_cast<size_t>(summary.rows)][0];
    if (end == 0)
      period = static_cast<int64_t>(last) + 1;
    else if (end >= last)
      period = static_cast<int64_t>(end) + 1;
  }
  CheckSlots(out, *table, rowLine, runningRows, bossScript, period);

  std::stable_sort(out.begin(), out.end(),
                   [](const Finding& a, const Finding& b) { return a.lineNumber < b.lineNumber; });
  return out;
}

}  // namespace ScriptCheck
