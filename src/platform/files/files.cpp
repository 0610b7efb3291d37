// The program folder, the paths built from it the original's way ("\data\grf"), and SDL's
// readers over files read whole.
#include <SDL.h>

#include <climits>
#include <cstdlib>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {

PathOverrides& pathOverrides() {
  static PathOverrides overrides;
  return overrides;
}

std::filesystem::path ProgramFolder() {
  if (pathOverrides().programFolder) return *pathOverrides().programFolder;
  // The folder of the executable, never the working folder or argv[0].
  static const std::filesystem::path folder = [] {
    std::filesystem::path p;
    if (char* base = SDL_GetBasePath()) {
      p = std::filesystem::path(base);
      SDL_free(base);
    } else {
      p = std::filesystem::current_path();
    }
    return p;
  }();
  return folder;
}

std::filesystem::path ProgramPath(const std::string& backslashPath) {
  std::filesystem::path p = ProgramFolder();
  std::string part;
  // Both separators split, so "\data\grf" and "data/grf" name the same file; names keep
  // their spaces and extra dots untouched.
  for (char c : backslashPath) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) p /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) p /= part;
  return p;
}

std::filesystem::path XdgFolder(const char* variable, const char* fallbackUnderHome) {
  const char* xdg = std::getenv(variable);
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / fallbackUnderHome;
}

SDL_RWops* MemoryReader(const std::string& bytes) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

std::optional<std::filesystem::path> StageScriptFolder() { return pathOverrides().stageScripts; }

}  // namespace plat
