// The per-user settings store: one INI file per application, values as text.
// A write rewrites the whole file through a temporary and a rename, so a crash
// leaves either the old file or the new one; lines it cannot parse are kept as
// they are but never read, and other sections and keys survive.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/files/file_layer.h"
#include "platform/internal.h"
#include "platform/page.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"

namespace plat {

namespace {

// The blanks a name or value loses at its ends: isspace's in the C locale the game runs
// in, looked up rather than compared, as every line of the file goes through here.
constexpr std::array<bool, 256> kBlank = [] {
  std::array<bool, 256> t{};
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

std::string_view Trim(std::string_view s) {
  const char* b = s.data();
  const char* e = b + s.size();
  while (b < e && kBlank[static_cast<unsigned char>(*b)]) ++b;
  while (e > b && kBlank[static_cast<unsigned char>(e[-1])]) --e;
  return {b, static_cast<size_t>(e - b)};
}

bool SameName(std::string_view a, std::string_view b) {
  // Names compare without regard to case, as the original store did.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// One line of the file as read: a section header, a key line, or anything else (kept
// verbatim). The views point into the file's text.
struct Line {
  enum Kind { Section, Key, Other } kind = Other;
  std::string_view text;   // the line as read
  std::string_view name;   // section or key name
  std::string_view value;  // key value
};

// The byte-order mark some editors put at the start of a UTF-8 file.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

Line Parsed(std::string_view raw) {
  Line l;
  l.text = raw;
  const std::string_view t = Trim(raw);
  if (t.empty()) return l;
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
    l.kind = Line::Section;
    l.name = Trim({t.data() + 1, t.size() - 2});
  } else if (const size_t eq = t.find('='); eq != std::string_view::npos && eq > 0 && t[0] != ';' && t[0] != '#') {
    l.kind = Line::Key;
    l.name = Trim({t.data(), eq});
    l.value = Trim({t.data() + eq + 1, t.size() - eq - 1});
  }
  return l;
}

// The settings file's text; a byte-order mark at the start is no part of the first
// line (it would hide a section header there).
struct SettingsText {
  std::string all;
  bool bom = false;
  std::string_view body;  // all without the mark

  explicit SettingsText(const std::filesystem::path& file) : all(Files().ReadFile(file).value_or("")), body(all) {
    bom = body.starts_with(kUtf8Bom);
    if (bom) body.remove_prefix(kUtf8Bom.size());
  }
  // body points into all, which must stay where it is.
  SettingsText(const SettingsText&) = delete;
  SettingsText& operator=(const SettingsText&) = delete;

  // visit(line, inSection) for every line, LF or CR LF ended, in order; inSection
  // tells whether the line lies in the named section or is its header.
  template <class Visit>
  void ForEachLine(std::string_view section, Visit visit) const {
    const char* at = body.data();
    const char* const end = at + body.size();
    bool inSection = false;
    while (at < end) {
      const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      std::string_view raw(at, static_cast<size_t>((lineEnd ? lineEnd : end) - at));
      at = lineEnd ? lineEnd + 1 : end;
      if (raw.ends_with('\r')) raw.remove_suffix(1);
      const Line l = Parsed(raw);
      if (l.kind == Line::Section) inSection = SameName(l.name, section);
      visit(l, inSection);
    }
  }
};

}  // namespace

std::filesystem::path SettingsFile(const std::string& app) {
  if (pathOverrides().settingsFile) return *pathOverrides().settingsFile;
  return XdgFolder("XDG_CONFIG_HOME", ".config") / app / "settings.ini";
}

std::optional<std::string> GetSetting(const std::string& app, const std::string& section, const std::string& key) {
  if (auto answer = replay::SettingAnswer(app, section, key)) return answer;
  std::optional<std::string> found;
  const SettingsText read(SettingsFile(app));
  read.ForEachLine(section, [&](const Line& l, bool inSection) {
    if (inSection && l.kind == Line::Key && SameName(l.name, key)) found = l.value;  // the last one wins
  });
  return found;
}

bool SaveSetting(const std::string& app, const std::string& section, const std::string& key, const std::string& value) {
  if (replay::Playing()) return true;  // watching a replay changes no setting
  const std::filesystem::path file = SettingsFile(app);
  const SettingsText read(file);
  // Every key line of that name in the section takes the value; without one, a new
  // line follows the section's last line that is not blank, or a new section ends the
  // file (after a blank line, unless the file ends in one).
  std::string out;
  out.reserve(read.all.size() + section.size() + key.size() + value.size() + 8);
  if (read.bom) out += kUtf8Bom;  // the file stays as its editor wrote it
  const std::string keyLine = key + "=" + value + "\n";
  bool replaced = false, endsBlank = true;
  size_t insertAt = std::string::npos;  // where in out the section's last line ends
  read.ForEachLine(section, [&](const Line& l, bool inSection) {
    const bool takesValue = inSection && l.kind == Line::Key && SameName(l.name, key);
    if (takesValue)
      out.append(l.name).append("=").append(value).append("\n");
    else
      out.append(l.text).append("\n");
    replaced = replaced || takesValue;
    endsBlank = Trim(l.text).empty();
    if (inSection && (l.kind == Line::Section || !endsBlank)) insertAt = out.size();
  });
  if (!replaced && insertAt != std::string::npos) {
    out.insert(insertAt, keyLine);
  } else if (!replaced) {
    if (!endsBlank) out += "\n";
    out.append("[").append(section).append("]\n").append(keyLine);
  }
  // Its folder first: on a first run nothing of it exists yet.
  if (file.has_parent_path()) Files().MakeFolders(file.parent_path());
  if (!Files().ReplaceFile(file, out)) {
    std::fprintf(stderr, "Varnel: could not write the settings file %s\n", file.c_str());
    return false;
  }
  page::SettingsWritten();
  return true;
}

}  // namespace plat
