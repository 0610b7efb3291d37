// Command lines read from a table: one row per option, with the name of its value
// for the usage text, a line of help and the function that applies it. Every
// program answers --help (or -h) with its usage on standard output and status 0,
// and refuses an unknown option or a bad value with the reason and the usage on
// standard error and status 2; a refused option's reason names it. Both name the command
// as it was started (`varnel` installed, `Varnel` in the build). A new option is one more
// row in the program's table.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cmdline {

constexpr int kUsageStatus = 2;

template <class Options>
struct Option {
  const char* name;   // "--window"
  const char* value;  // the value's name in the usage ("FILE"); nullptr for a flag
  const char* help;
  // Applies the option; "" when fine, else why not, said of the value after the option's
  // name ("needs a number from 1 to 60" reads "--minutes needs a number from 1 to 60").
  std::string (*apply)(Options& o, const std::string& value);
};

template <class Options>
struct Program {
  const char* name;      // "varnel-sim": the first word of every message until Parse knows the started name
  const char* synopsis;  // what follows the name on the usage line
  std::vector<Option<Options>> options;
  // Takes a word that is no option (an operand), in order; nullptr refuses every operand.
  std::string (*operand)(Options& o, const std::string& word) = nullptr;
  const char* notes = nullptr;  // printed after the list of options
};

// The name the command was started as (argv[0]'s file name), which Parse keeps; empty before.
inline std::string& StartedAs() {
  static std::string name;
  return name;
}

// The command's name in its messages and usage: as started, else the table's.
template <class Options>
std::string CommandName(const Program<Options>& p) {
  return StartedAs().empty() ? p.name : StartedAs();
}

template <class Options>
std::string Usage(const Program<Options>& p) {
  std::string u = "usage: " + CommandName(p) + " " + p.synopsis + "\n";
  for (const Option<Options>& d : p.options) {
    std::string left = std::string("  ") + d.name + (d.value ? std::string(" ") + d.value : "");
    left.resize(left.size() < 24 ? 24 : left.size() + 1, ' ');
    u += left + d.help + "\n";
  }
  u += "  --help                print this and exit\n";
  if (p.notes) u += std::string("\n") + p.notes;
  return u;
}

// Says why on standard error, then the usage; the status to exit with.
template <class Options>
int Refuse(const Program<Options>& p, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s", CommandName(p).c_str(), why.c_str(), Usage(p).c_str());
  return kUsageStatus;
}

// Reads the arguments into o. The status to exit with at once (0 after --help, 2 after a
// refused argument, each with its message printed), or nothing when the program goes on.
template <class Options>
std::optional<int> Parse(const Program<Options>& p, int argc, char** argv, Options& o) {
  if (argc > 0 && argv[0] && *argv[0]) StartedAs() = std::filesystem::path(argv[0]).filename().string();
  bool operandsOnly = false;  // after "--" every word is an operand
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!operandsOnly && (arg == "--help" || arg == "-h")) {
      std::fputs(Usage(p).c_str(), stdout);
      return 0;
    }
    if (!operandsOnly && arg == "--") {
      operandsOnly = true;
      continue;
    }
    if (operandsOnly || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!p.operand) return Refuse(p, "unexpected argument " + arg);
      if (std::string why = p.operand(o, arg); !why.empty()) return Refuse(p, why);
      continue;
    }
    const Option<Options>* def = nullptr;
    for (const Option<Options>& d : p.options)
      if (arg == d.name) def = &d;
    if (!def) return Refuse(p, "unknown option " + arg);
    std::string value;
    if (def->value) {
      if (i + 1 >= argc) return Refuse(p, arg + " needs " + def->value);
      value = argv[++i];
    }
    if (std::string why = def->apply(o, value); !why.empty()) return Refuse(p, arg + " " + why);
  }
  return std::nullopt;
}

// A whole decimal number in lo..hi; false (to is untouched) otherwise.
inline bool ReadInteger(const std::string& text, long lo, long hi, long& to) {
  long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  to = v;
  return true;
}

// --- rows that only keep a value ------------------------------------------------
// What most rows do, written once: `{"--out", "DIR", "...", cmdline::Keep<&Options::out>}`.

template <class Member>
struct MemberOf;
template <class Options, class T>
struct MemberOf<T Options::*> {
  using Class = Options;
  using Type = T;
};

// A refusal's text as a template argument: `cmdline::Once<&Options::file, "one FILE only">`.
template <std::size_t N>
struct Why {
  char text[N];
  constexpr Why(const char (&t)[N]) { std::copy_n(t, N, text); }
};

// Keeps the value as it is given (a path, a name).
template <auto field>
std::string Keep(typename MemberOf<decltype(field)>::Class& o, const std::string& value) {
  o.*field = value;
  return "";
}

// A flag: the option sets it.
template <auto field>
std::string Flag(typename MemberOf<decltype(field)>::Class& o, const std::string&) {
  o.*field = true;
  return "";
}

// A whole number in lo..hi into the field; else why (by default "needs a number from lo to hi").
template <auto field, long lo, long hi, Why why = "">
std::string Number(typename MemberOf<decltype(field)>::Class& o, const std::string& value) {
  long n = 0;
  if (!ReadInteger(value, lo, hi, n))
    return why.text[0] ? std::string(why.text)
                       : "needs a number from " + std::to_string(lo) + " to " + std::to_string(hi);
  o.*field = static_cast<typename MemberOf<decltype(field)>::Type>(n);
  return "";
}

// An operand that may be given once: kept in the field, refused with why the second time.
template <auto field, Why why>
std::string Once(typename MemberOf<decltype(field)>::Class& o, const std::string& word) {
  if (!(o.*field).empty()) return why.text;
  o.*field = word;
  return "";
}

}  // namespace cmdline
