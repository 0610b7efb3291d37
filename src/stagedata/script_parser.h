// The stage-script grammar: plain script text into stageTable rows, shared by
// LoadStageScript and the script tool's check.
//
// Rows by kind (column 1): 1 "#ENEMY": 0 C, 2 X, 3 TYPE, 4 MOVE, 5 GET, 6 HP, 7 NO,
// 8 I (0 when absent), 9 STOP, 10 STY, 11 STTIME. 2 "#TSHOT": 0 C, 2 TYPE, 3 NO.
// 3 "#MOVXY": 0 C, 2 X - 10, 3 Y - 10. 4 "#BXYAT": 0 C, 2 TYPE, 3 X, 4 Y.
//
// Beyond what the scripts are written against:
// - at most kMaxRecords records are kept; later lines are dropped unread, so the row
//   after the last record always stays 0 and ends the script;
// - a number beyond 32 bits saturates at the 32-bit limits (vb::RoundHalfEven);
// - a boss header that the text ends before, or that meets a '#' (a record's
//   keyword, never a number), has 0 for its missing numbers;
// - only a space ends a value text; tabs, like spaces, may lead a number and
//   separate the header's numbers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "stage/stage_state.h"

namespace ScriptParser {

using Row = std::array<int32_t, kStageColumns>;
using Table = std::array<Row, kStageRows>;

// Rows 0..19999 hold records; row 20000 stays the end mark.
constexpr int32_t kMaxRecords = kStageRows - 1;

enum class Kind { Stage, Boss, Other };
// "std" or "bsd" as the path's last three characters; anything else is neither.
Kind KindOfPath(std::string_view path);

// The lenient number reading: leading blanks, a sign, digits, a decimal point with
// digits, an exponent, or "&H" / "&O" with hexadecimal / octal digits, as far as they
// go; the rest is ignored and no number at all gives 0.
double ReadNumber(std::string_view text);

// The boss header: bossPicture, bossMaxHp, boss start x, bossTargetY.
struct Header {
  std::array<int32_t, 4> values{};
  int32_t count = 0;  // how many of the four the text held
};

enum class LineResult {
  NotRecord,   // no keyword in the first six columns (a remark, an empty line, ...)
  Indented,    // a keyword after leading blanks: skipped, as every non-record line
  Stored,      // a complete record, written into row `row`
  MissingTag,  // `tag` is not on the line: the record failed
  NoBlank,     // no blank follows `tag`'s value: the record failed
  Dropped,     // a record-like line after kMaxRecords records: not read
};

struct LineReport {
  int32_t lineNumber = 0;  // 1-based line of the file the line starts on
  LineResult result = LineResult::NotRecord;
  int32_t kind = 0;      // 1..4 for a record line, else 0
  std::string_view tag;  // the failing tag
  int32_t row = 0;       // the row the record was (or would have been) written to
};

struct Summary {
  int32_t rows = 0;  // records stored
  Header header;     // boss scripts only
};

// Parses text (CR LF or LF lines) into table, which the caller has cleared. A boss
// script's text starts with the header. observe, when given, hears of every line.
Summary Parse(std::string_view text, bool bossHeader, Table& table,
              const std::function<void(const LineReport&)>& observe = {});

}  // namespace ScriptParser
