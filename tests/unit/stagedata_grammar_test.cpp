// The stage-script grammar: number reading, record lines, the boss header, and
// what no text can make the parser do.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "stagedata/script_parser.h"

using ScriptParser::LineReport;
using ScriptParser::LineResult;
using ScriptParser::Row;
using ScriptParser::Table;

namespace {

// Builds an expected row from its leading columns; Row{} leaves the others at 0. The index isn't
// checked, so the list must not be longer than a row.
Row R(std::initializer_list<int32_t> values) {
  Row row{};
  size_t i = 0;
  for (int32_t v : values) row[i++] = v;
  return row;
}

// The table has more than twenty thousand rows, which is a lot for a stack, so it lives on the
// heap. make_unique with empty parentheses also sets every column to 0.
std::unique_ptr<Table> EmptyTable() { return std::make_unique<Table>(); }

}  // namespace

TEST(ScriptGrammar, NumbersAreReadTheLenientWay) {
  // Reading stops at the first character that can't continue the number and keeps what came
  // before: 12E gives 12, &HFFG gives 255, and &O19 gives 1 because 9 is no octal digit. A sign
  // doesn't combine with the & forms, so -&H10 is 0.
  const std::pair<const char*, double> cases[] = {
      {"12", 12},    {"  12", 12},   {"-3", -3},     {"+7", 7},   {"2.5", 2.5}, {"3.5", 3.5},
      {"12AB", 12},  {"AB", 0},      {"", 0},        {"-", 0},    {".5", 0.5},  {"2.", 2},
      {"1E3", 1000}, {"1.5E1", 15},  {"15E-1", 1.5}, {"12E", 12}, {"12E+", 12}, {"&H1F", 31},
      {"&h1f", 31},  {"&HFFG", 255}, {"&O17", 15},   {"&O19", 1}, {"&H", 0},    {"&", 0},
      {"&X1", 0},    {"-&H10", 0},   {"1,5", 1},     {"7\t8", 7}, {"\t9", 9},   {"0x10", 0},
  };
  for (auto [text, value] : cases) EXPECT_DOUBLE_EQ(ScriptParser::ReadNumber(text), value) << '"' << text << '"';
  // Beyond what a double holds: too large saturates when rounded, too small is 0. The
  // digits' place decides which, not the exponent's sign alone.
  const double inf = std::numeric_limits<double>::infinity();
  // A 1 with 400 zeros is 1E400. E-1 and E-5 bring it only to 1E399 and 1E395, still far above the
  // largest double of about 1.8E308, so a negative exponent doesn't save it from infinity.
  const std::string ones400 = "1" + std::string(400, '0');
  // The 1 stands at the 801st decimal place. Even E400 lifts it only to 1E-401, below the smallest
  // double, so the result is 0 despite the large positive exponent.
  const std::string tiny = "0." + std::string(800, '0') + "1";
  const std::pair<std::string, double> farOff[] = {
      {"1E400", inf},
      {"-1E400", -inf},
      {"1E-400", 0},
      {"-1E-400", 0},
      {ones400, inf},
      {ones400 + "E-1", inf},
      {"-" + ones400 + "E-5", -inf},
      {tiny, 0},
      {tiny + "E400", 0},
      {"-" + tiny + "E+300", 0},
      {"1E99999999999999999999", inf},
      {"1E-99999999999999999999", 0},
  };
  // Compared exactly, since the results are infinity or 0. Negative zero equals 0 here, so the
  // sign of a vanished value doesn't matter.
  for (const auto& [text, value] : farOff)
    EXPECT_EQ(ScriptParser::ReadNumber(text), value) << text.substr(0, 12) << "... of " << text.size();
}

TEST(ScriptGrammar, KindComesFromTheLastThreeCharacters) {
  // The match is case-sensitive and needs no dot, so bsd alone is a boss script while x.STD is
  // neither kind. A path shorter than three characters must be handled too.
  const std::pair<const char*, ScriptParser::Kind> cases[] = {
      {"/game/data/1.std", ScriptParser::Kind::Stage},
      {"/game/data/1.bsd", ScriptParser::Kind::Boss},
      {"x.STD", ScriptParser::Kind::Other},
      {"1.std.txt", ScriptParser::Kind::Other},
      {"sd", ScriptParser::Kind::Other},
      {"bsd", ScriptParser::Kind::Boss},
  };
  for (auto [path, kind] : cases) EXPECT_EQ(ScriptParser::KindOfPath(path), kind) << path;
}

struct LineCase {
  const char* name;
  const char* text;
  std::vector<Row> rows;  // the table's first rows; every later row stays 0
  // Counts complete records only. It can be smaller than the number of rows listed, because a
  // failed record leaves columns behind without being counted.
  int32_t stored;
};

TEST(ScriptGrammar, RecordLinesFillRowsAsTheGrammarSays) {
  constexpr const char* kExample = "#ENEMY C:120 X:300 TYPE:1 MOVE:0 GET:100 HP:5 NO:3 STOP:1 STY:200 STTIME:60 I:2 ";
  // The columns don't follow the order of the line: column 1 is the record's kind, and the I:
  // value 2 stands in column 8, between NO: and STOP:.
  const Row example = R({120, 1, 300, 1, 0, 100, 5, 3, 2, 1, 200, 60});
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A value counts only when a
  // blank follows it, so a line ending right after its last value fails. The kind is written only
  // for a complete record: a failed one shows 0 in column 1, and the next record reuses its row.
  const LineCase cases[] = {
      {"the example line", kExample, {example}, 1},
      {"2.5, 3.5, 12AB and AB",
       "#ENEMY C:1 X:2.5 TYPE:3.5 MOVE:12AB GET:AB HP:1 NO:0 STOP:0 STY:0 STTIME:0 ",
       {R({1, 1, 2, 4, 12, 0, 1, 0, 0, 0, 0, 0})},
       1},
      {"lower-case keyword and tags",
       "#enemy c:120 x:300 type:1 move:0 get:100 hp:5 no:3 stop:1 sty:200 sttime:60 i:2 ",
       {example},
       1},
      {"keyword after a blank", " #ENEMY C:120 X:300 TYPE:1 MOVE:0 GET:100 HP:5 NO:3 STOP:1 STY:200 STTIME:60 ", {}, 0},
      {"missing last blank: columns written so far stay, no kind",
       "#ENEMY C:120 X:300 TYPE:1 MOVE:0 GET:100 HP:5 NO:3 STOP:1 STY:200 STTIME:60",
       {R({120, 0, 300, 1, 0, 100, 5, 3, 0, 1, 200, 0})},
       0},
      {"absent I: gives 0",
       "#ENEMY C:7 X:1 TYPE:2 MOVE:1 GET:3 HP:4 NO:5 STOP:0 STY:6 STTIME:8 ",
       {R({7, 1, 1, 2, 1, 3, 4, 5, 0, 0, 6, 8})},
       1},
      {"I: without a blank fails the record",
       "#ENEMY C:1 X:1 TYPE:1 MOVE:0 GET:1 HP:1 NO:1 STOP:0 STY:0 STTIME:0 I:2",
       {R({1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0})},
       0},
      {"#MOVXY 12 and 5 store 2 and -5", "#MOVXY C:9 X:12 Y:5 ", {R({9, 3, 2, -5})}, 1},
      {"#MOVXY takes 10 off before rounding", "#MOVXY C:9 X:10.5 Y:11.5 ", {R({9, 3, 0, 2})}, 1},
      {"a frame of 0 is stored", "#TSHOT C:0 TYPE:1 NO:2 ", {R({0, 2, 1, 2})}, 1},
      {"fields in any order", "#TSHOT NO:4 TYPE:7 C:30 ", {R({30, 2, 7, 4})}, 1},
      {"#BXYAT", "#BXYAT C:5 TYPE:13 X:-20 Y:111 ", {R({5, 4, 13, -20, 111})}, 1},
      {"the keyword is the first six characters alone", "#TSHOTS C:1 TYPE:1 NO:1 ", {R({1, 2, 1, 1})}, 1},
      {"remarks, empty lines and other words are skipped", "; remark\n\n#ENEMIES C:1\nENEMY C:1\n", {}, 0},
      {"a tag's first occurrence counts, even inside another tag",
       "#BXYAT C:1 TYPE:2 X:3 STY:9 Y:4 ",
       {R({1, 4, 2, 3, 9})},
       1},
      {"a value runs to the first blank", "#TSHOT C:7TYPE:3 NO:1 ", {R({7, 2, 3, 1})}, 1},
      {"empty, hexadecimal and octal values", "#TSHOT C: TYPE:&H0D NO:&O17 ", {R({0, 2, 13, 15})}, 1},
      {"values beyond 32 bits saturate", "#MOVXY C:1 X:1E12 Y:-99999999999 ", {R({1, 3, INT32_MAX, INT32_MIN})}, 1},
      {"CR LF and LF lines",
       "#TSHOT C:1 TYPE:1 NO:1 \r\n#TSHOT C:2 TYPE:2 NO:2 \n#TSHOT C:3 TYPE:3 NO:3 ",
       {R({1, 2, 1, 1}), R({2, 2, 2, 2}), R({3, 2, 3, 3})},
       3},
      {"a failed record's columns stay until a later record overwrites them",
       "#ENEMY C:50 X:300 TYPE:1 MOVE:0 GET:100 HP:5 NO:3 \n#TSHOT C:60 TYPE:2 NO:3 \n",
       {R({60, 2, 2, 3, 0, 100, 5, 3})},
       1},
      {"a failed last record leaves its frame in the end row",
       "#TSHOT C:5 TYPE:1 NO:0 \n#TSHOT C:9 TYPE:1\n",
       {R({5, 2, 1, 0}), R({9})},
       1},
  };
  for (const auto& c : cases) {
    // A new table for each case, because Parse leaves alone the columns it doesn't write and
    // leftovers would spoil the next comparison.
    auto table = EmptyTable();
    const auto summary = ScriptParser::Parse(c.text, false, *table);
    EXPECT_EQ(summary.rows, c.stored) << c.name;
    // No case stores more than three records, so a fourth row is compared to show that nothing was
    // written past the last one.
    for (size_t r = 0; r < 4; ++r) {
      const Row expected = r < c.rows.size() ? c.rows[r] : Row{};
      EXPECT_EQ((*table)[r], expected) << c.name << ", row " << r;
    }
  }
}

struct HeaderCase {
  const char* name;
  const char* text;
  // Numbers the text doesn't supply stay 0; the count tells them apart from zeros that were really
  // read.
  std::array<int32_t, 4> header;
  int32_t count;
  std::vector<Row> rows;
};

TEST(ScriptGrammar, BossHeaderIsTheFirstFourNumbers) {
  const Row shot = R({1, 2, 1, 0});
  // A record's # ends the header early: 1,50 followed by #TSHOT gives a count of 2 and the record
  // is still stored. An empty field between commas, on the other hand, counts as a number with the
  // value 0.
  const HeaderCase cases[] = {
      {"commas and CR LF", "0,300,209,40\r\n#MOVXY C:1 X:10 Y:12 \r\n", {0, 300, 209, 40}, 4, {R({1, 3, 0, 2})}},
      {"blanks, one number a line", "0\n300\n  209\n40 \n#TSHOT C:1 TYPE:1 NO:0 \n", {0, 300, 209, 40}, 4, {shot}},
      {"a fifth number starts the script's first line",
       "0 300 209 40 5\n#TSHOT C:1 TYPE:1 NO:0 \n",
       {0, 300, 209, 40},
       4,
       {shot}},
      {"the rest of the header line is a line of the script",
       "0,300,209,40,#TSHOT C:1 TYPE:1 NO:0 \n",
       {0, 300, 209, 40},
       4,
       {shot}},
      {"header numbers read leniently", "2.5, 3.5,12AB ,&HFF\n", {2, 4, 12, 255}, 4, {}},
      {"an empty field is 0", "0,,209,40\n", {0, 0, 209, 40}, 4, {}},
      {"fewer than four before a record", "1,50\n#TSHOT C:1 TYPE:1 NO:0 \n", {1, 50, 0, 0}, 2, {shot}},
      {"an empty text", "", {0, 0, 0, 0}, 0, {}},
  };
  for (const auto& c : cases) {
    auto table = EmptyTable();
    const auto summary = ScriptParser::Parse(c.text, true, *table);
    EXPECT_EQ(summary.header.values, c.header) << c.name;
    EXPECT_EQ(summary.header.count, c.count) << c.name;
    EXPECT_EQ(summary.rows, static_cast<int32_t>(c.rows.size())) << c.name;
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ((*table)[r], c.rows[r]) << c.name << ", row " << r;
  }
  // The header is no record of its own, and a stage script has none.
  auto table = EmptyTable();
  // The same line read as a stage script yields no header, so only the flag decides, not the look
  // of the text.
  EXPECT_EQ(ScriptParser::Parse("0,300,209,40\n", false, *table).header.count, 0);
}

TEST(ScriptGrammar, EveryLineIsReportedWithItsNumber) {
  const char* text =
      "0 300 209 40 ; rest of the header line\r\n"
      "#TSHOT C:1 TYPE:1 NO:0 \r\n"
      "#TSHOT C:2 NO:0 \r\n"
      "  #MOVXY C:3 X:10 Y:10 \r\n"
      "#BXYAT C:4 TYPE:1 X:0 Y:0\r\n"
      "#MOVXY C:5 X:10 Y:10 \r\n";
  std::vector<LineReport> reports;
  auto table = EmptyTable();
  // Each report is copied, so that all of them can be compared after Parse has returned.
  ScriptParser::Parse(text, true, *table, [&](const LineReport& r) { reports.push_back(r); });
  struct Expected {
    int32_t line;
    LineResult result;
    std::string_view tag;
    int32_t row;
  };
  const Expected expected[] = {
      {1, LineResult::NotRecord, "", 0}, {2, LineResult::Stored, "", 0},    {3, LineResult::MissingTag, "TYPE:", 1},
      {4, LineResult::Indented, "", 1},  {5, LineResult::NoBlank, "Y:", 1}, {6, LineResult::Stored, "", 1},
  };
  // Stops the test on a different count, since the loop indexes both lists with one counter.
  ASSERT_EQ(reports.size(), std::size(expected));
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].lineNumber, expected[i].line) << i;
    EXPECT_EQ(reports[i].result, expected[i].result) << i;
    EXPECT_EQ(reports[i].tag, expected[i].tag) << i;
    EXPECT_EQ(reports[i].row, expected[i].row) << i;
  }
}

TEST(ScriptGrammar, RecordsBeyondTwentyThousandAreDroppedAndTheEndMarkStays) {
  std::string text;
  // Two records more than fit. They are numbered from 1, so the last row kept, at index
  // kMaxRecords - 1, must hold the frame kMaxRecords.
  for (int i = 1; i <= ScriptParser::kMaxRecords + 2; ++i) text += "#TSHOT C:" + std::to_string(i) + " TYPE:1 NO:0 \n";
  text += "#TSHOT C:99999 TYPE:1\n";  // a failed record would otherwise write into the end row
  auto table = EmptyTable();
  int32_t dropped = 0;
  const auto summary = ScriptParser::Parse(text, false, *table, [&](const LineReport& r) {
    if (r.result == LineResult::Dropped) ++dropped;
  });
  EXPECT_EQ(summary.rows, ScriptParser::kMaxRecords);
  // The two surplus records and the incomplete one after them: once the table is full, a record is
  // dropped before its fields are written.
  EXPECT_EQ(dropped, 3);
  EXPECT_EQ((*table)[ScriptParser::kMaxRecords - 1][0], ScriptParser::kMaxRecords);
  EXPECT_EQ((*table)[ScriptParser::kMaxRecords], Row{});
}

// Texts made of the grammar's own pieces in random order: whatever they hold,
// stored rows carry a kind 1..4 and the row after the last one has none.
TEST(ScriptGrammar, NoTextBreaksTheTable) {
  // Single blanks are listed twice, which makes them likelier and lets more records complete. The
  // zero character needs an explicit length, as a plain literal would give an empty string.
  const std::vector<std::string> pieces = {"#ENEMY",  "#TSHOT",
                                           "#MOVXY",  "#BXYAT",
                                           "#enemy",  " ",
                                           " ",       "C:",
                                           "X:",      "Y:",
                                           "TYPE:",   "MOVE:",
                                           "GET:",    "HP:",
                                           "NO:",     "I:",
                                           "STOP:",   "STY:",
                                           "STTIME:", "1",
                                           "-2",      "3.5",
                                           "E9",      "E999",
                                           "&H",      "FF",
                                           "&O",      ".",
                                           ",",       "\r\n",
                                           "\n",      "\r",
                                           "\t",      std::string("\0", 1),
                                           "\xff",    "999999999999"};
  // A fixed seed makes a failing text come up again on the next run. The generator's numbers are
  // used directly with %, because the standard's distributions may differ from one library to
  // another.
  std::mt19937 random(2024);
  auto table = EmptyTable();
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    // The table is shared by all rounds, so it is emptied first; otherwise kinds from an earlier
    // text could stand behind the last row.
    table->fill(Row{});
    // Odd rounds read the text as a boss script, so both ways through the parser are covered.
    const bool boss = round % 2 == 1;
    const auto summary = ScriptParser::Parse(text, boss, *table);
    ASSERT_GE(summary.rows, 0);
    ASSERT_LE(summary.header.count, 4);
    for (int32_t r = 0; r < summary.rows; ++r) {
      ASSERT_GE((*table)[r][1], 1) << text;
      ASSERT_LE((*table)[r][1], 4) << text;
    }
    // Only the kind is checked here, since a failed last record may leave its frame in this row.
    // Texts of fewer than 400 pieces can't fill the table, so the row exists.
    ASSERT_EQ((*table)[summary.rows][1], 0) << text;
  }
}
