/*
 * Turns script text into table rows, using a constant table that maps the tags of a keyword to
 * columns. Parse cuts the text into lines, matches an upper-case copy against the keywords, finds
 * values by their tags and reads them with the same lenient number reader the boss header uses.
 * For a boss script ReadHeader runs first and hands over its end position and line count, so line
 * numbers stay those of the whole text. The row count moves on only after a complete record.
 */
#include "stagedata/script_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "platform/files/from_chars.h"
#include "platform/rounding.h"

namespace ScriptParser {
namespace {

struct Field {
  std::string_view tag;
  int32_t column;
  double offset = 0;  // taken off before rounding: "#MOVXY" writes X and Y with 10 added
};

struct RecordKind {
  std::string_view keyword;
  int32_t kind;
  std::array<Field, 10> fields;
  // The slots past this count hold an empty tag, which a search finds at the start of any line, so
  // a loop over the fields must stop here.
  int32_t fieldCount;
};

// Each keyword is six characters long because KindOfLine compares that many. The order of the
// fields decides which failing tag is reported, not where the tags must stand on the line.
constexpr std::array<RecordKind, 4> kRecordKinds{{
    {.keyword = "#ENEMY",
     .kind = 1,
     .fields = {{{"C:", 0},
                 {"X:", 2},
                 {"TYPE:", 3},
                 {"MOVE:", 4},
                 {"GET:", 5},
                 {"HP:", 6},
                 {"NO:", 7},
                 {"STOP:", 9},
                 {"STY:", 10},
                 {"STTIME:", 11}}},
     .fieldCount = 10},
    {.keyword = "#TSHOT", .kind = 2, .fields = {{{"C:", 0}, {"TYPE:", 2}, {"NO:", 3}}}, .fieldCount = 3},
    {.keyword = "#MOVXY", .kind = 3, .fields = {{{"C:", 0}, {"X:", 2, 10.0}, {"Y:", 3, 10.0}}}, .fieldCount = 3},
    {.keyword = "#BXYAT", .kind = 4, .fields = {{{"C:", 0}, {"TYPE:", 2}, {"X:", 3}, {"Y:", 4}}}, .fieldCount = 4},
}};
constexpr Field kEnemyItem{"I:", 8};  // optional: absent gives 0

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A line shorter than six characters gives a shorter piece and matches nothing; what follows the
// keyword is not looked at. The pointer goes into the constant table and stays valid.
const RecordKind* KindOfLine(std::string_view upper) {
  for (const auto& k : kRecordKinds)
    if (upper.substr(0, 6) == k.keyword) return &k;
  return nullptr;
}

// The digits of base 8 or 16 from the start of text, as a value (no sign).
double ReadBase(std::string_view text, int32_t base) {
  double v = 0;
  for (char c : text) {
    int32_t d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      break;
    // A digit too big for the base ends the number: "178" in base 8 stops at the 8 and gives 1 * 8
    // + 7 = 15.
    if (d >= base) break;
    v = v * base + d;
  }
  return v;
}

// Where one field's value text lies; fails as the grammar says.
enum class Find { Found, MissingTag, NoBlank };
// The tag's first occurrence counts, and the value runs from behind it to the next space: "HP:120
// " gives "120", while "HP: 120" gives an empty text, which reads as 0. The line's end does not
// count as a space, so the last value needs one after it too. value is set only on Found.
Find FindValue(std::string_view line, std::string_view tag, std::string_view& value) {
  size_t at = line.find(tag);
  if (at == std::string_view::npos) return Find::MissingTag;
  size_t blank = line.find(' ', at);
  if (blank == std::string_view::npos) return Find::NoBlank;
  value = line.substr(at + tag.size(), blank - (at + tag.size()));
  return Find::Found;
}

// Reads the boss header's numbers from the start of text; returns where the
// script's lines begin and counts the line ends passed in lineNumber.
size_t ReadHeader(std::string_view text, Header& header, int32_t& lineNumber) {
  size_t pos = 0;
  while (header.count < 4) {
    while (pos < text.size() && (IsSpaceOrTab(text[pos]) || IsLineEnd(text[pos]))) {
      if (text[pos] == '\n') ++lineNumber;
      ++pos;
    }
    if (pos >= text.size()) break;
    if (text[pos] == '#') break;  // a record's keyword, never a number: the header ended early
    size_t end = pos;
    while (end < text.size() && text[end] != ',' && !IsSpaceOrTab(text[end]) && !IsLineEnd(text[end])) ++end;
    // An empty piece between two commas still fills a place with 0: "1,,3" gives 1, 0, 3.
    header.values[header.count++] = vb::RoundHalfEven(ReadNumber(text.substr(pos, end - pos)));
    // One delimiter: blanks, then a comma or a line end.
    pos = end;
    while (pos < text.size() && IsSpaceOrTab(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == ',') {
      ++pos;
    } else if (pos < text.size() && IsLineEnd(text[pos])) {
      if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
      if (text[pos] == '\n') ++lineNumber;
      ++pos;
    }
  }
  return pos;
}

}  // namespace

Kind KindOfPath(std::string_view path) {
  // Without this check the unsigned subtraction below would wrap for a short path. The comparison
  // minds case and asks for no dot.
  if (path.size() < 3) return Kind::Other;
  std::string_view last = path.substr(path.size() - 3);
  if (last == "std") return Kind::Stage;
  if (last == "bsd") return Kind::Boss;
  return Kind::Other;
}

double ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpaceOrTab(text[i])) ++i;
  text.remove_prefix(i);
  if (text.size() >= 2 && text[0] == '&') {
    if (text[1] == 'H' || text[1] == 'h') return ReadBase(text.substr(2), 16);
    if (text[1] == 'O' || text[1] == 'o') return ReadBase(text.substr(2), 8);
    return 0;
  }
  std::string number;
  size_t p = 0;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    if (text[p] == '-') number += '-';
    ++p;
  }
  // The decimal place of the first non-zero digit (1 for "5", 0 for ".5", -1 for ".05")
  // plus the exponent: above 0 the value is large, otherwise small.
  int64_t place = 0;
  bool nonZero = false;
  // Counts digits on both sides of the point, so "5." and ".5" are numbers, while "-" and "." are
  // not and give 0.
  size_t digits = 0;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p, ++digits) {
    number += text[p];
    nonZero = nonZero || text[p] != '0';
    if (nonZero) ++place;
  }
  if (p < text.size() && text[p] == '.') {
    number += '.';
    for (++p; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p, ++digits) {
      number += text[p];
      if (!nonZero && text[p] == '0') --place;
      nonZero = nonZero || text[p] != '0';
    }
  }
  if (digits == 0) return 0;
  if (p < text.size() && (text[p] == 'E' || text[p] == 'e')) {
    size_t q = p + 1;
    std::string exponent = "e";
    bool negativeExponent = false;
    if (q < text.size() && (text[q] == '+' || text[q] == '-')) {
      negativeExponent = text[q] == '-';
      exponent += text[q++];
    }
    size_t start = q;
    int64_t e = 0;
    for (; q < text.size() && text[q] >= '0' && text[q] <= '9'; ++q) {
      exponent += text[q];
      e = std::min<int64_t>(e * 10 + (text[q] - '0'), 1'000'000'000);  // far beyond any double
    }
    if (q > start) {  // "12E" is 12: an exponent needs a digit
      number += exponent;
      place += negativeExponent ? -e : e;
    }
  }
  double v = 0;
  auto [ptr, ec] = plat::FromChars(number.data(), number.data() + number.size(), v);
  (void)ptr;
  // The error code does not tell too large from too small, but place does: "1e400" has 1 + 400 =
  // 401 and becomes infinity, "0.01e-400" has -1 - 400 = -401 and becomes 0.
  if (ec == std::errc::result_out_of_range) {
    // Too small is 0; too large saturates later when rounded into 32 bits.
    if (place <= 0) return 0;
    double inf = std::numeric_limits<double>::infinity();
    return number[0] == '-' ? -inf : inf;
  }
  return ec == std::errc() ? v : 0;
}

Summary Parse(std::string_view text, bool bossHeader, Table& table,
              const std::function<void(const LineReport&)>& observe) {
  Summary summary;
  int32_t lineNumber = 1;
  size_t pos = 0;
  if (bossHeader) pos = ReadHeader(text, summary.header, lineNumber);

  std::string upper;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = end + 1;

    // value points into this copy, so it is good only until the next line; report.tag points at a
    // constant and outlasts it.
    upper.assign(raw);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

    LineReport report;
    report.lineNumber = lineNumber++;
    report.row = summary.rows;
    const RecordKind* kind = KindOfLine(upper);
    if (kind == nullptr) {
      size_t lead = upper.find_first_not_of(" \t");
      if (lead != std::string::npos && lead > 0 && KindOfLine(std::string_view(upper).substr(lead)))
        report.result = LineResult::Indented;
      if (observe) observe(report);
      continue;
    }
    report.kind = kind->kind;
    if (summary.rows >= kMaxRecords) {
      report.result = LineResult::Dropped;
      if (observe) observe(report);
      continue;
    }

    Row& row = table[summary.rows];
    report.result = LineResult::Stored;
    std::string_view value;
    for (int32_t f = 0; f < kind->fieldCount && report.result == LineResult::Stored; ++f) {
      const Field& field = kind->fields[f];
      Find found = FindValue(upper, field.tag, value);
      if (found == Find::Found) {
        row[field.column] = vb::RoundHalfEven(ReadNumber(value) - field.offset);
      } else {
        report.result = found == Find::MissingTag ? LineResult::MissingTag : LineResult::NoBlank;
        report.tag = field.tag;
      }
    }
    // The optional tag is tried only after the required ones succeeded. Absent it is no failure,
    // but present without a space behind it, it fails the record like the others.
    if (report.result == LineResult::Stored && kind->kind == 1) {
      Find found = FindValue(upper, kEnemyItem.tag, value);
      if (found == Find::Found) {
        row[kEnemyItem.column] = vb::RoundHalfEven(ReadNumber(value));
      } else if (found == Find::MissingTag) {
        row[kEnemyItem.column] = 0;
      } else {
        report.result = LineResult::NoBlank;
        report.tag = kEnemyItem.tag;
      }
    }
    if (report.result == LineResult::Stored) {
      // Column 1 belongs to no field and is written last, so a record that failed halfway leaves
      // the kind at 0 in a cleared table, and the next record goes into the same row.
      row[1] = kind->kind;
      ++summary.rows;
    }
    if (observe) observe(report);
  }
  return summary;
}

}  // namespace ScriptParser
