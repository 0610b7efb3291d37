// The scenario language: one entry per command. A new command is one more entry
// in the table at the bottom (its check and its run).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/headless/harness.h"
#include "platform/headless/headless.h"
#include "platform/input/input_virtual_pads.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {

namespace {

// --- words ---------------------------------------------------------------------

struct KeyName {
  const char* name;
  int32_t code;
};
// The keys the game reads, by the names the scenarios use (DirectInput scan codes).
constexpr KeyName kKeys[] = {{"Z", 0x2C},     {"X", 0x2D},     {"C", 0x2E},    {"V", 0x2F},
                             {"ESC", 0x01},   {"UP", 0xC8},    {"DOWN", 0xD0}, {"LEFT", 0xCB},
                             {"RIGHT", 0xCD}, {"ENTER", 0x1C}, {"SPACE", 0x39}};

// A key by name or as hexadecimal "0x2C"; -1 when it is neither.
int32_t KeyCode(const std::string& w) {
  // Names are matched exactly, capitals included, before the hexadecimal form is tried.
  for (const KeyName& k : kKeys)
    if (w == k.name) return k.code;
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    char* end = nullptr;
    long v = std::strtol(w.c_str() + 2, &end, 16);
    // The whole word must be used up and fit the 256-entry key table: "0xC8" gives 200, while
    // "0x1FF" and "0x2G" give -1.
    if (*end == 0 && v >= 0 && v <= 255) return static_cast<int32_t>(v);
  }
  return -1;
}

bool Number(const std::string& w, double& v) {
  char* end = nullptr;
  v = std::strtod(w.c_str(), &end);
  // strtod stops at the first character it cannot use, so "12ms" is refused because end points at
  // the m. The finite test turns away "inf", "nan" and overflowing numbers such as "1e999".
  return !w.empty() && *end == 0 && std::isfinite(v);
}

bool Count(const std::string& w, uint32_t& v) {
  double d;
  // Going through a double lets "1e3" mean 1000, while "2.5" and "-1" are refused. The limit of
  // 4e9 lies below 2^32, so the cast cannot overflow. On false v is left unset.
  if (!Number(w, d) || d < 0 || d > 4e9 || d != std::floor(d)) return false;
  v = static_cast<uint32_t>(d);
  return true;
}

// The screen routines' names, as their ScreenScope gives them.
constexpr const char* kScreens[] = {"startup", "logo", "title", "options", "stage", "pause", "continue", "results"};

constexpr const char* kOps[] = {"==", "!=", "<", "<=", ">", ">="};
bool IsOp(const std::string& w) {
  for (const char* o : kOps)
    if (w == o) return true;
  return false;
}

bool Holds(double a, const std::string& op, double b) {
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  // Reached for ">=" alone, as CheckCondition lets through no operator outside kOps.
  return a >= b;
}

std::string FormatValue(double v) {
  char buf[64];
  // Whole values below 1e15 print without point or exponent, so 3 reads "3"; the others get 17
  // significant digits, enough to read the same double back.
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// FIELD OP VALUE starting at word i.
std::string CheckCondition(const Command& c, size_t i) {
  // Words after the value are left for the caller to judge, since a timeout may follow. The
  // field's name is not looked up here but when the command runs.
  if (c.args.size() < i + 3) return "needs FIELD OP VALUE";
  if (!IsOp(c.args[i + 1])) return "'" + c.args[i + 1] + "' is not one of == != < <= > >=";
  double v;
  if (!Number(c.args[i + 2], v)) return "'" + c.args[i + 2] + "' is not a number";
  return "";
}

double FieldValue(Harness& h, const Command& c, const std::string& name) {
  std::optional<double> v = ReadField(name);
  // Fail does not return, so v holds a value below.
  if (!v) h.Fail(&c, "no field is called '" + name + "'");
  return *v;
}

// A file the scenario names: a plain relative name inside the output folder.
std::string CheckOutFile(const Command& c, const char* ext) {
  if (c.args.size() != 1) return "needs one file name";
  std::filesystem::path p(c.args[0]);
  if (p.is_absolute() || p.empty()) return "the file must be a name inside the output folder";
  // Folders below the output folder are allowed, as in "sub/a.png"; a ".." part is refused
  // wherever it stands.
  for (const auto& part : p)
    if (part == "..") return "the file must be a name inside the output folder";
  if (p.extension() != ext) return std::string("the file must end in ") + ext;
  return "";
}

std::filesystem::path OutFile(Harness& h, const Command& c) {
  std::filesystem::path p = h.outDir() / c.args[0];
  std::error_code ec;
  // An error here is not reported by itself: the caller then fails to write the file and names it.
  std::filesystem::create_directories(p.parent_path(), ec);
  return p;
}

// Timeout from the word at i when present.
std::string CheckTimeout(const Command& c, size_t i) {
  uint32_t t;
  // i is the place of the optional last word. For "wait flips 3 500" it is 2, so four words pass
  // and a fifth is too many.
  if (c.args.size() > i + 1) return "too many words";
  if (c.args.size() == i + 1 && !Count(c.args[i], t)) return "'" + c.args[i] + "' is not a timeout in ms";
  return "";
}

uint32_t TimeoutOf(const Command& c, size_t i) {
  uint32_t t = Harness::kDefaultTimeout;
  if (c.args.size() > i) Count(c.args[i], t);
  return t;
}

Step PendingUnlessLate(Harness& h, const Command& c, size_t timeoutWord, const std::string& what) {
  const uint32_t t = TimeoutOf(c, timeoutWord);
  // Callers test their condition first, so a wait met at the very moment of its timeout still
  // passes. With startMs 1500 and a timeout of 500, the run fails once Ms() reaches 2000.
  if (h.Ms() - h.startMs >= t) h.Fail(&c, "timed out after " + std::to_string(t) + " ms waiting for " + what);
  return Step::Pending;
}

// --- the commands ----------------------------------------------------------------

std::string CheckKeys(const Command& c) {
  if (c.args.empty()) return "needs at least one key";
  for (const auto& k : c.args)
    if (KeyCode(k) < 0) return "'" + k + "' is not a key (Z X C V ESC UP DOWN LEFT RIGHT ENTER SPACE or 0x2C)";
  return "";
}
Step RunDown(Harness& h, const Command& c) {
  // The key stays held across frames and waits until an "up" names it.
  for (const auto& k : c.args) h.backend().SetKey(KeyCode(k), true);
  return Step::Done;
}
Step RunUp(Harness& h, const Command& c) {
  for (const auto& k : c.args) h.backend().SetKey(KeyCode(k), false);
  return Step::Done;
}

std::string CheckWait(const Command& c) {
  if (c.args.empty()) return "wait needs: flips N, ms N, screen NAME, until FIELD OP VALUE or exit";
  const std::string& kind = c.args[0];
  uint32_t n;
  if (kind == "flips" || kind == "ms") {
    if (c.args.size() < 2 || !Count(c.args[1], n)) return "wait " + kind + " needs a count";
    // "wait ms" takes no timeout because the clock alone meets it; "wait flips" may need one if no
    // frames come.
    return kind == "flips" ? CheckTimeout(c, 2) : (c.args.size() > 2 ? "too many words" : "");
  }
  if (kind == "screen") {
    if (c.args.size() < 2) return "wait screen needs a name";
    bool known = false;
    for (const char* name : kScreens) known = known || c.args[1] == name;
    if (!known) return "'" + c.args[1] + "' is not a screen (startup logo title options stage pause continue results)";
    return CheckTimeout(c, 2);
  }
  if (kind == "until") {
    if (std::string why = CheckCondition(c, 1); !why.empty()) return why;
    // The condition fills words 1 to 3, so the timeout is word 4.
    return CheckTimeout(c, 4);
  }
  if (kind == "exit") return CheckTimeout(c, 1);
  return "'" + kind + "' is not a kind of wait (flips, ms, screen, until, exit)";
}
// Called again at each callback while pending, so it keeps no state of its own: progress is
// measured from the harness's startMs and startFlips.
Step RunWait(Harness& h, const Command& c) {
  const std::string& kind = c.args[0];
  uint32_t n = 0;
  if (kind == "ms") {
    Count(c.args[1], n);
    return h.Ms() - h.startMs >= n ? Step::Done : Step::Pending;
  }
  if (kind == "flips") {
    Count(c.args[1], n);
    if (static_cast<uint32_t>(h.Flips() - h.startFlips) >= n) return Step::Done;
    return PendingUnlessLate(h, c, 2, std::to_string(n) + " flips");
  }
  if (kind == "screen") {
    // Met at once when the screen is already the current one; it does not wait for a new entry.
    if (c.args[1] == CurrentScreen()) return Step::Done;
    return PendingUnlessLate(h, c, 2, "screen " + c.args[1]);
  }
  if (kind == "until") {
    // The comparison is exact and sees the field only at the harness's callbacks, so a value that
    // comes and goes between two of them is missed.
    if (Holds(FieldValue(h, c, c.args[1]), c.args[2], std::strtod(c.args[3].c_str(), nullptr))) return Step::Done;
    return PendingUnlessLate(
        h, c, 4,
        c.args[1] + " " + c.args[2] + " " + c.args[3] + " (it is " + FormatValue(FieldValue(h, c, c.args[1])) + ")");
  }
  // exit: met only when the game ends (Harness::OnExit).
  return PendingUnlessLate(h, c, 1, "the game to end");
}

std::string CheckExpect(const Command& c) {
  // The exact count is needed because CheckCondition would accept extra words.
  if (c.args.size() != 3) return "expect needs FIELD OP VALUE";
  return CheckCondition(c, 0);
}
Step RunExpect(Harness& h, const Command& c) {
  // Read once, at this moment: unlike "wait until", a condition that does not hold ends the run
  // right away.
  const double v = FieldValue(h, c, c.args[0]);
  if (!Holds(v, c.args[1], std::strtod(c.args[2].c_str(), nullptr)))
    h.Fail(&c, "expected " + c.args[0] + " " + c.args[1] + " " + c.args[2] + ", but it is " + FormatValue(v));
  return Step::Done;
}

std::string CheckShot(const Command& c) { return CheckOutFile(c, ".png"); }
Step RunShot(Harness& h, const Command& c) {
  if (!h.backend().SaveShot(OutFile(h, c))) h.Fail(&c, "cannot write " + c.args[0]);
  return Step::Done;
}

std::string JsonString(const std::string& s) {
  std::string o = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') o += '\\';
    // Control characters are dropped rather than escaped, so a line break in a name disappears;
    // quotes and backslashes get a backslash in front.
    if (static_cast<unsigned char>(ch) < 0x20) continue;
    o += ch;
  }
  return o + "\"";
}

std::string CheckState(const Command& c) { return CheckOutFile(c, ".json"); }
Step RunState(Harness& h, const Command& c) {
  std::ofstream out(OutFile(h, c));
  out << "{\n  \"screen\": " << JsonString(CurrentScreen()) << ",\n  \"ms\": " << h.Ms()
      << ",\n  \"flips\": " << h.Flips() << ",\n  \"fields\": {";
  bool first = true;
  ForEachField([&](const std::string& name, double v) {
    // The comma goes before each field but the first, so none trails after the last, and with no
    // fields the object is simply empty.
    out << (first ? "\n" : ",\n") << "    " << JsonString(name) << ": " << FormatValue(v);
    first = false;
  });
  out << "\n  }\n}\n";
  // A file that could not be opened leaves the stream failed and the writes above without effect,
  // so one test here catches it.
  if (!out) h.Fail(&c, "cannot write " + c.args[0]);
  return Step::Done;
}

// pad [I] x N | y N | down B... | up B...: the virtual pads of --pad / --pads.
std::string CheckPad(const Command& c) { return CheckPadWords(c.args); }
Step RunPad(Harness& h, const Command& c) {
  // Words that passed CheckPad can still be refused when applied, and that reason fails the run on
  // this line.
  if (std::string why = ApplyPadWords(c.args); !why.empty()) h.Fail(&c, why);
  return Step::Done;
}

std::string CheckNothing(const Command& c) { return c.args.empty() ? "" : "takes no words"; }
Step RunClose(Harness& h, const Command&) {
  // Only asks for the close: the commands after it go on at once, and the game sees it at its next
  // Wait or event pump. A second close changes nothing, so the time limit still counts from the
  // first.
  h.Close();
  return Step::Done;
}

}  // namespace

const std::vector<CommandDef>& Commands() {
  // Built on the first call and kept unchanged for the whole run, so the pointers FindCommand
  // gives out stay valid. Each check must cover every word its run indexes.
  static const std::vector<CommandDef> table = {
      {"down", CheckKeys, RunDown},       {"up", CheckKeys, RunUp},     {"wait", CheckWait, RunWait},
      {"expect", CheckExpect, RunExpect}, {"shot", CheckShot, RunShot}, {"state", CheckState, RunState},
      {"close", CheckNothing, RunClose},  {"pad", CheckPad, RunPad},
  };
  return table;
}

}  // namespace plat
