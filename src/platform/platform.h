// Window-system, file, settings and harness services that game code calls
// besides the DirectX-shaped objects of dx.h. Everything here goes through the
// active backend (SDL for the game, headless for the harness).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace plat {

// --- the window Form1 and the window system ----------------------------------

// The handle that SetCooperativeLevel calls pass (the SDL window id, or 1 headless).
int32_t WindowHandle();
// Shows the window full screen (the 640 x 480 picture scaled and letterboxed), pointer hidden.
void ShowWindow();
// The function that closing the window runs (Form_Unload); it must not return.
void SetUnloadHandler(std::function<void()> handler);
// Closes the window as the game's "Exit" does: runs the unload handler.
[[noreturn]] void UnloadWindow();
// Start-up log: text cursor, and printing into the window (shown as it grows).
void SetXY(int32_t x, int32_t y);
void PrintLine(const std::string& text);  // print and move to the next line
void PrintOn(const std::string& text);    // print and keep the cursor behind it
void SetLogColor(int32_t bgr);
void ClearLog();
// Hands pending window messages to the system once (DoEvents).
void DoEvents();
// The wait primitive: every polling loop calls it between two polls. Processes
// pending messages and sleeps about a millisecond (exactly 1 virtual ms headless).
void Wait();
// The wait for a moment known in advance, by a loop that reads nothing until then:
// sleeps through the platform until the tick count reaches tick (headless: Wait
// after Wait, 1 virtual ms each, so every scenario lands where polling would).
void WaitUntil(int32_t tick);
// A modal message box with an OK button (logged and answered under the harness).
void MessageBox(const std::string& text, const std::string& caption);
// Ends the process with this status, flushing the harness's logs.
[[noreturn]] void EndProcess(int status);
// The error report for an error that reached the top: a message box, exit status 2, nothing saved.
[[noreturn]] void ReportFatalError(const std::string& text);

// --- screens, for the harness's trace and its "wait screen" ------------------

// Marks a screen routine as running while it lives; the innermost one is current.
// Names: startup, logo, title, options, stage, pause, continue, results.
class ScreenScope {
 public:
  explicit ScreenScope(const char* name);
  ~ScreenScope();
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;
};

// --- fields that the harness reads by name ------------------------------------

void RegisterField(const char* name, const int32_t* value);
void RegisterField(const char* name, const int16_t* value);
void RegisterField(const char* name, const double* value);
// A field the platform may also set: a replay starts from the values the recording began with.
void RegisterField(const char* name, int32_t* value);
void RegisterField(const char* name, int16_t* value);
void RegisterField(const char* name, double* value);
// A derived value (counts such as activeEnemies).
void RegisterField(const char* name, std::function<double()> getter);
// The values a field may hold by the game's rules, declared by the field's owner beside
// it. Every registered field must also be a number (not NaN, not infinite).
struct Range {
  double lo, hi;
};
void RegisterRange(const char* name, Range range);
// A rule over a whole table (every slot's kind, every position finite), by the table's
// owner: the check gives "" while the rule holds, else which slot breaks it and how.
void RegisterTableCheck(const char* name, std::function<std::string()> check);
// Registers at static-initialisation time: `static plat::FieldRegistrar r("score", &stage.score);`,
// or with its range: `{"livesLeft", &stage.livesLeft, {-1, 9}}`.
struct FieldRegistrar {
  template <class T>
  FieldRegistrar(const char* name, T value) {
    RegisterField(name, value);
  }
  template <class T>
  FieldRegistrar(const char* name, T value, Range range) {
    RegisterField(name, value);
    RegisterRange(name, range);
  }
};
struct TableCheckRegistrar {
  TableCheckRegistrar(const char* name, std::function<std::string()> check) {
    RegisterTableCheck(name, std::move(check));
  }
};
// The value of a registered field, or nothing when no field has that name.
std::optional<double> ReadField(const std::string& name);

// --- files and settings -------------------------------------------------------

// The folder of the executable (or the harness's --program-folder).
std::filesystem::path ProgramFolder();
// Builds a path from the program folder and a path written the original's way ("\data\grf").
std::filesystem::path ProgramPath(const std::string& backslashPath);
// Folder whose "1.std" and "1.bsd" replace the program folder's data (harness --stage-scripts).
std::optional<std::filesystem::path> StageScriptFolder();

// The per-user settings store: application, section, key; values are decimal text.
// Reads give nullopt for a missing key.
std::optional<std::string> GetSetting(const std::string& app, const std::string& section, const std::string& key);
// Writes replace the file atomically; false (and a message on standard error) when that failed.
bool SaveSetting(const std::string& app, const std::string& section, const std::string& key, const std::string& value);

// --- random numbers -----------------------------------------------------------

// Re-seeds the uniform generator from the clock (virtual under the harness).
void Randomize();
// A uniform value in [0, 1).
double Rnd();

}  // namespace plat
