// The per-user settings store: one INI file per application, values as text.
// A write rewrites the whole file through a temporary and a rename, so a crash
// leaves either the old file or the new one; lines it cannot parse are kept as
// they are but never read, and other sections and keys survive.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/internal.h"
#include "platform/page.h"
#include "platform/platform.h"
#include "platform/replay.h"

namespace plat {

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
  // Names compare without regard to case, as the original store did.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// One line of the file as read: a section header, a key line, or anything else (kept verbatim).
struct Line {
  enum Kind { Section, Key, Other } kind = Other;
  std::string text;   // the line as read
  std::string name;   // section or key name
  std::string value;  // key value
};

// The byte-order mark some editors put at the start of a UTF-8 file.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// The file's lines, LF or CR LF ended; a byte-order mark at the start is no part of the
// first line (it would hide a section header there), and bom tells whether there was one.
std::vector<Line> ReadLines(const std::filesystem::path& file, bool* bom = nullptr) {
  std::vector<Line> lines;
  std::ifstream input(file, std::ios::binary);
  std::stringstream text;
  text << input.rdbuf();
  std::string all = text.str();
  const bool hasBom = all.starts_with(kUtf8Bom);
  if (bom) *bom = hasBom;
  std::istringstream in(hasBom ? all.substr(3) : all);
  std::string raw;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line l;
    l.text = raw;
    std::string t = Trim(raw);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      l.kind = Line::Section;
      l.name = Trim(t.substr(1, t.size() - 2));
    } else if (auto eq = t.find('='); eq != std::string::npos && eq > 0 && t[0] != ';' && t[0] != '#') {
      l.kind = Line::Key;
      l.name = Trim(t.substr(0, eq));
      l.value = Trim(t.substr(eq + 1));
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

}  // namespace

std::filesystem::path SettingsFile(const std::string& app) {
  if (pathOverrides().settingsFile) return *pathOverrides().settingsFile;
  return XdgFolder("XDG_CONFIG_HOME", ".config") / app / "settings.ini";
}

std::optional<std::string> GetSetting(const std::string& app, const std::string& section, const std::string& key) {
  if (auto answer = replay::SettingAnswer(app, section, key)) return answer;
  bool inSection = false;
  std::optional<std::string> found;
  for (const Line& l : ReadLines(SettingsFile(app))) {
    if (l.kind == Line::Section)
      inSection = SameName(l.name, section);
    else if (l.kind == Line::Key && inSection && SameName(l.name, key))
      found = l.value;  // the last one wins
  }
  return found;
}

bool SaveSetting(const std::string& app, const std::string& section, const std::string& key, const std::string& value) {
  if (replay::Playing()) return true;  // watching a replay changes no setting
  const std::filesystem::path file = SettingsFile(app);
  bool bom = false;
  std::vector<Line> lines = ReadLines(file, &bom);
  bool inSection = false, replaced = false;
  size_t sectionEnd = std::string::npos;  // index after the last line of the section
  for (size_t i = 0; i < lines.size(); ++i) {
    Line& l = lines[i];
    if (l.kind == Line::Section) {
      inSection = SameName(l.name, section);
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (l.kind == Line::Key && SameName(l.name, key)) {
      l.text = l.name + "=" + value;
      replaced = true;
    }
    if (!Trim(l.text).empty()) sectionEnd = i + 1;
  }
  if (!replaced) {
    Line l;
    l.text = key + "=" + value;
    if (sectionEnd == std::string::npos) {
      if (!lines.empty() && !Trim(lines.back().text).empty()) lines.push_back(Line{});
      Line head;
      head.text = "[" + section + "]";
      lines.push_back(head);
      lines.push_back(l);
    } else {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), l);
    }
  }
  std::ostringstream out;
  if (bom) out << kUtf8Bom;  // the file stays as its editor wrote it
  for (const Line& l : lines) out << l.text << '\n';
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::string content = out.str();
  if (!WriteFileAtomically(file, content.data(), content.size()).empty()) {
    std::fprintf(stderr, "Varnel: could not write the settings file %s\n", file.c_str());
    return false;
  }
  page::SettingsWritten();
  return true;
}

}  // namespace plat
