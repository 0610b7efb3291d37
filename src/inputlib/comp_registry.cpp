/*
 * Keeps class registrations in one text file that is read afresh on each call, with no copy held
 * in memory between calls. Lookups parse the file into sections, find one by name and copy values
 * out of it. Changes parse it the same way, drop and append whole sections in the list, then write
 * the full list back. Ids are stored as text, so a prog id leads to a class only if its CLSID line
 * parses.
 */
#include "inputlib/comp_registry.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace comp {

namespace {

// A section keeps its lines as read, so that what this code does not know survives a rewrite.
struct Section {
  std::string name;                // between the brackets; empty for lines before the first section
  std::vector<std::string> lines;  // the lines after the header
};

// Folds ASCII letters only, whatever the locale; the bytes of other UTF-8 characters must match
// exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The result points into the argument's characters and must not outlive them. A trailing '\r' is
// cut too, so files with CRLF line ends parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::vector<Section> ReadStore() {
  // Starts with the nameless section, so back() below is valid from the first line on, and a
  // missing file yields just this one empty section.
  std::vector<Section> sections(1);
  std::ifstream in(RegistryPath());
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view t = Trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      sections.push_back(Section{std::string(t.substr(1, t.size() - 2)), {}});
    } else {
      // Stores the line untrimmed, so its own spacing survives a rewrite.
      sections.back().lines.push_back(line);
    }
  }
  return sections;
}

bool WriteStore(const std::vector<Section>& sections) {
  const std::filesystem::path path = RegistryPath();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return false;
  std::ostringstream text;
  for (const Section& s : sections) {
    if (!s.name.empty()) text << '[' << s.name << "]\n";
    for (const std::string& l : s.lines) text << l << '\n';
  }
  // Placed beside the target so that the rename stays within one file system; the process id keeps
  // two processes off the same temporary file.
  const std::filesystem::path temp = path.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return false;  // nothing made, so nothing to remove
    out << text.str();
    // Pushes the buffered text out now, so that a full disk shows in the stream state tested next.
    out.flush();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

// The value of key in the section, if present.
std::optional<std::string> Value(const Section& s, std::string_view key) {
  for (const std::string& l : s.lines) {
    const std::string_view t = Trim(l);
    if (t.empty() || t.front() == ';' || t.front() == '#') continue;
    const size_t eq = t.find('=');
    // Splits at the first '=', so a value may contain one itself: "Name = a=b" yields "a=b". The
    // first line with the key wins.
    if (eq != std::string_view::npos && SameText(Trim(t.substr(0, eq)), key))
      return std::string(Trim(t.substr(eq + 1)));
  }
  return std::nullopt;
}

// The pointer goes into the caller's vector, so a later Remove or AddSection on that vector can
// invalidate it.
const Section* Find(const std::vector<Section>& sections, std::string_view name) {
  for (const Section& s : sections) {
    if (!s.name.empty() && SameText(s.name, name)) return &s;
  }
  return nullptr;
}

std::string ClassSection(const Guid& clsid) { return "CLSID\\" + GuidToString(clsid); }
std::string ProgIdSection(std::string_view progId) { return "ProgID\\" + std::string(progId); }

// Takes out duplicates of the name as well, but never the nameless section.
void Remove(std::vector<Section>& sections, std::string_view name) {
  std::erase_if(sections, [&](const Section& s) { return !s.name.empty() && SameText(s.name, name); });
}

// A blank line between sections, so the file reads well; the last section keeps one too.
void AddSection(std::vector<Section>& sections, std::string name, std::vector<std::string> lines) {
  lines.emplace_back();
  sections.push_back(Section{std::move(name), std::move(lines)});
}

}  // namespace

std::filesystem::path RegistryPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // A relative value is ignored, as the base directory rules say.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    // Without a usable HOME the store falls under the current working directory.
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".config";
  }
  return base / "components" / "registry.ini";
}

Status RegisterClass(const ClassRegistration& reg) {
  std::vector<Section> sections = ReadStore();
  const std::string classSection = ClassSection(reg.clsid);
  // Removing before adding keeps one section per class; the new one goes to the end of the file.
  Remove(sections, classSection);
  AddSection(sections, classSection,
             {"Name=" + reg.name, "InprocServer32=" + reg.libraryPath, "ThreadingModel=" + reg.threadingModel,
              "ProgID=" + reg.progId});
  if (!reg.progId.empty()) {
    Remove(sections, ProgIdSection(reg.progId));
    AddSection(sections, ProgIdSection(reg.progId), {"CLSID=" + GuidToString(reg.clsid)});
  }
  return WriteStore(sections) ? S_OK : E_FAIL;
}

Status UnregisterClass(const Guid& clsid, std::string_view progId) {
  std::vector<Section> sections = ReadStore();
  const size_t before = sections.size();
  Remove(sections, ClassSection(clsid));
  // Another class may have taken the prog id since: its entry stays.
  if (const Section* p = Find(sections, ProgIdSection(progId))) {
    Guid named;
    const std::optional<std::string> v = Value(*p, "CLSID");
    // The section p points to may move or vanish in this Remove, so p is not used afterwards; v is
    // a copy.
    if (v && GuidFromString(*v, named) && named == clsid) Remove(sections, ProgIdSection(progId));
  }
  // Nothing is added in this function, so an equal count means no section was removed and the file
  // need not be rewritten.
  if (sections.size() == before) return S_OK;
  return WriteStore(sections) ? S_OK : E_FAIL;
}

std::optional<Guid> ClassFromProgId(std::string_view progId) {
  const std::vector<Section> sections = ReadStore();
  const Section* p = Find(sections, ProgIdSection(progId));
  if (!p) return std::nullopt;
  const std::optional<std::string> v = Value(*p, "CLSID");
  Guid g;
  // An entry whose CLSID line is absent or malformed counts as not registered.
  if (!v || !GuidFromString(*v, g)) return std::nullopt;
  return g;
}

std::optional<ClassRegistration> FindClass(const Guid& clsid) {
  const std::vector<Section> sections = ReadStore();
  const Section* s = Find(sections, ClassSection(clsid));
  if (!s) return std::nullopt;
  ClassRegistration r;
  r.clsid = clsid;
  r.name = Value(*s, "Name").value_or("");
  r.libraryPath = Value(*s, "InprocServer32").value_or("");
  r.threadingModel = Value(*s, "ThreadingModel").value_or("");
  r.progId = Value(*s, "ProgID").value_or("");
  // The other values may be missing and come back empty, but without a library path there is
  // nothing to load.
  if (r.libraryPath.empty()) return std::nullopt;
  return r;
}

}  // namespace comp
