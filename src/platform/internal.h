// What the platform's own files share among themselves and with the two
// backends: the display's pixel format, the screen stack, the unload handler,
// the flip count and the paths the harness may override. Game code never sees this.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct SDL_Palette;
struct SDL_Surface;
struct SDL_RWops;

namespace plat {

// The display mode chosen by SetDisplayMode; every surface is made in its format.
struct Display {
  int32_t bpp = 0;                 // 0 until SetDisplayMode
  uint32_t sdlFormat = 0;          // SDL_PIXELFORMAT_INDEX8, RGB565, BGR24 or RGB888
  SDL_Palette* palette = nullptr;  // the program palette (8 bits only), shared by every surface
  int32_t flips = 0;               // flips so far (the harness's `flips`)
  ~Display();
};
Display& display();

// Creates an SDL surface of the display format whose pixels we own, cleared to raw 0.
// Raises dx::DxError when no display mode is set.
SDL_Surface* NewDisplaySurface(int32_t width, int32_t height);

// The innermost screen routine running, or "" before the first.
const char* CurrentScreen();
// "" when every screen routine running is one of the game's screens, else which is not.
std::string CheckScreens();

// Runs the unload handler (or ends the process when there is none); does not return.
[[noreturn]] void RunUnloadHandler();
// A close request from the window system: runs the unload unless it already runs.
void HandleCloseRequest();
// The window as before the first run, with no unload handler: a headless run whose end
// was thrown out of the unload (the game fuzzer's) plays the next game in the same process.
void ReopenWindow();

// Overrides that the harness sets before the game starts.
struct PathOverrides {
  std::optional<std::filesystem::path> programFolder;
  std::optional<std::filesystem::path> stageScripts;
  std::optional<std::filesystem::path> settingsFile;
};
PathOverrides& pathOverrides();

// A base folder of the XDG rules: the variable's value when it is an absolute path, else
// HOME joined with the fallback (".config", ".local/share").
std::filesystem::path XdgFolder(const char* variable, const char* fallbackUnderHome);

// A reader of SDL's over bytes in memory (a whole file the file layer read), for SDL's
// loaders; null when they are too many for it.
SDL_RWops* MemoryReader(const std::string& bytes);

// Writes size bytes into file through a temporary beside it and a rename, so that a crash
// leaves the old file or the new one, never half of one. A symbolic link (or a chain of
// them, read from each link's own folder) stays: the write goes to the file at its end, in
// that file's folder. An existing file keeps its permission bits; a new one has the usual
// ones (0666 less the umask). The bytes are synced before the rename and the folder after
// it, and only then is the file written. A file-size limit (ulimit -f) does not end the
// process: SIGXFSZ is ignored while writing, and the write then fails (EFBIG) as on a full
// disk. After a failure before the rename the temporary is removed. "" when written, else
// why not, in the system's words.
std::string WriteFileAtomically(const std::filesystem::path& file, const void* data, size_t size);

// Writes size bytes as a new file in folder, under the first of name(1), name(2), ...,
// name(names) that nothing has, as WriteFileAtomically writes. An existing file is never
// replaced, even one that another process makes meanwhile: the rename itself refuses.
// written is the file's path once it is in place (set too when only the folder's sync then
// fails). "" when written, else why not.
std::string WriteNewFile(const std::filesystem::path& folder, const std::function<std::string(int)>& name, int names,
                         const void* data, size_t size, std::filesystem::path& written);

// The settings file that GetSetting and SaveSetting use for an application.
std::filesystem::path SettingsFile(const std::string& app);

// Every registered field with its value, in name order (the harness's `state`).
void ForEachField(const std::function<void(const std::string&, double)>& visit);
// The fields registered with a pointer the platform may write through, in name order; and a write.
void ForEachSettableField(const std::function<void(const std::string&, double)>& visit);
bool SetField(const std::string& name, double value);
// The first broken rule of the registered fields (a value outside its range, or not a
// finite number) and of the table checks, as "NAME = VALUE, outside LO..HI"; "" when all hold.
std::string CheckFields();
// Whether a settable field can hold this value: "" or why not (no such field, not a
// finite number, not a whole number for an integer field, beyond its type's range, and
// with declaredRange outside the range its owner declared).
std::string CheckFieldValue(const std::string& name, double value, bool declaredRange);

// A short description of the window font found (face and file), or why there is none.
std::string FontReport();

}  // namespace plat
