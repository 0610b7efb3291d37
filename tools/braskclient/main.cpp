// braskclient: registers BRASK_DLL, creates DIDLL by its prog id, and prints what
// is held on the keyboard (in the background where SDL runs on X11, else while its
// window has the focus) and the first pad, a line each time that changes.
//
//   braskclient [--register LIBRARY] [--virtual-pad X,Y,BUTTON...] [--until-escape]
//
// --register    the library to register first (default: libBRASK_DLL.so beside this program)
// --virtual-pad attaches an SDL virtual pad (2 axes, 8 buttons) holding raw SDL axis
//               values X and Y and the buttons listed, before the pad is looked for
// --until-escape ends when Escape is held (otherwise when the window is closed)
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "inputlib/brask_dll.h"
#include "inputlib/comp_client.h"
#include "platform/program/command_line.h"

namespace {

using comp::Status;
using comp::VarBool;

struct Options {
  std::string library;
  bool virtualPad = false;
  int16_t padX = 0, padY = 0;
  std::vector<int> padButtons;
  bool untilEscape = false;
};

// Names of the keys worth a name; others print as their scan code.
struct KeyName {
  int32_t code;
  const char* name;
};
constexpr KeyName keyNames[] = {
    {0x01, "Escape"}, {0x1C, "Enter"}, {0x39, "Space"}, {0x2A, "LShift"}, {0x1D, "LCtrl"}, {0x10, "Q"},
    {0x11, "W"},      {0x12, "E"},     {0x13, "R"},     {0x14, "T"},      {0x15, "Y"},     {0x16, "U"},
    {0x17, "I"},      {0x18, "O"},     {0x19, "P"},     {0x1E, "A"},      {0x1F, "S"},     {0x20, "D"},
    {0x21, "F"},      {0x22, "G"},     {0x23, "H"},     {0x24, "J"},      {0x25, "K"},     {0x26, "L"},
    {0x2C, "Z"},      {0x2D, "X"},     {0x2E, "C"},     {0x2F, "V"},      {0x30, "B"},     {0x31, "N"},
    {0x32, "M"},      {0xC8, "Up"},    {0xCB, "Left"},  {0xCD, "Right"},  {0xD0, "Down"},
};

std::string KeyText(int32_t code) {
  for (const KeyName& k : keyNames) {
    if (k.code == code) return k.name;
  }
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

bool ParseNumbers(const std::string& text, std::vector<long>& out) {
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    char* end = nullptr;
    const long v = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end) return false;
    out.push_back(v);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

std::string VirtualPadOption(Options& o, const std::string& text) {
  std::vector<long> n;
  if (!ParseNumbers(text, n) || n.size() < 2 || n[0] < -32768 || n[0] > 32767 || n[1] < -32768 || n[1] > 32767)
    return "needs X,Y in -32768..32767, then buttons 0..7";
  o.virtualPad = true;
  o.padX = static_cast<int16_t>(n[0]);
  o.padY = static_cast<int16_t>(n[1]);
  for (size_t k = 2; k < n.size(); ++k) {
    if (n[k] < 0 || n[k] > 7) return "needs pad buttons from 0 to 7";
    o.padButtons.push_back(static_cast<int>(n[k]));
  }
  return "";
}

const cmdline::Program<Options> program{
    "braskclient",
    "[--register LIBRARY] [--virtual-pad X,Y,BUTTON...] [--until-escape]",
    {
        {"--register", "LIBRARY", "the library to register first (default: libBRASK_DLL.so beside this program)",
         cmdline::Keep<&Options::library>},
        {"--virtual-pad", "X,Y,BUTTON...",
         "attaches an SDL virtual pad holding raw axis values X and Y and the buttons listed", VirtualPadOption},
        {"--until-escape", nullptr, "ends when Escape is held (otherwise when the window is closed)",
         cmdline::Flag<&Options::untilEscape>},
    },
    nullptr,
    "Registers BRASK_DLL, creates DIDLL by its prog id and prints, a line each time it changes,\n"
    "what is held on the keyboard and the first pad.\n"};

// The library beside this program, when no --register names one; "" when it cannot be found.
std::string LibraryBesideProgram() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  self[n] = 0;
  return (std::filesystem::path(self).parent_path() / brask::libraryFile).string();
}

// The library registers itself, as an installer would have it do.
bool Register(const std::string& library) {
  void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "braskclient: %s\n", dlerror());
    return false;
  }
  auto reg = reinterpret_cast<comp::RegisterServerFn>(dlsym(lib, "DllRegisterServer"));
  const Status s = reg ? reg() : comp::E_FAIL;
  dlclose(lib);
  if (comp::Failed(s)) std::fprintf(stderr, "braskclient: registering failed (0x%08X)\n", static_cast<unsigned>(s));
  return comp::Succeeded(s);
}

SDL_Joystick* AttachPad(const Options& o) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 0);
  SDL_Joystick* joy = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (!joy) {
    std::fprintf(stderr, "braskclient: no virtual pad: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_JoystickSetVirtualAxis(joy, 0, o.padX);
  SDL_JoystickSetVirtualAxis(joy, 1, o.padY);
  for (int b : o.padButtons) SDL_JoystickSetVirtualButton(joy, b, 1);
  return joy;
}

bool Focus(SDL_Window* window) {
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  for (int i = 0; i < 200; ++i) {
    SDL_PumpEvents();
    if (SDL_GetKeyboardFocus() == window) return true;
    SDL_Delay(10);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  if (o.library.empty()) o.library = LibraryBesideProgram();
  if (o.library.empty()) return cmdline::Refuse(program, "cannot find the program folder; give --register");
  if (!Register(o.library)) return 1;
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "braskclient: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Joystick* virtualPad = o.virtualPad ? AttachPad(o) : nullptr;
  if (o.virtualPad && !virtualPad) return 1;
  SDL_Window* window =
      SDL_CreateWindow("braskclient", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 120, SDL_WINDOW_SHOWN);
  if (!window) {
    std::fprintf(stderr, "braskclient: %s\n", SDL_GetError());
    return 1;
  }
  const bool focused = Focus(window);
  const int32_t hWnd = static_cast<int32_t>(SDL_GetWindowID(window));

  brask::_DIDLL* didll = nullptr;
  Status s = comp::CreateInstanceByProgId(brask::progIdDIDLL, brask::IID__DIDLL, reinterpret_cast<void**>(&didll));
  if (comp::Failed(s)) {
    std::fprintf(stderr, "braskclient: cannot create %s (0x%08X)\n", brask::progIdDIDLL, static_cast<unsigned>(s));
    return 1;
  }
  brask::IInputDevice* keyboard = nullptr;
  brask::IInputDevice* pad = nullptr;
  VarBool padFound = comp::VARIANT_FALSE;
  s = didll->Init();
  if (comp::Succeeded(s)) s = didll->InitKeyBord(hWnd, &keyboard);
  const Status padStatus = comp::Succeeded(s) ? didll->InitJoyPad(hWnd, &pad, &padFound) : s;
  std::printf("ready: window %d%s, keyboard %s, pad %s\n", hWnd, focused ? " focused" : " without focus",
              keyboard ? "set up" : "none", padFound ? "found" : (comp::Failed(padStatus) ? "failed" : "none"));
  std::fflush(stdout);

  std::string last;
  bool running = comp::Succeeded(s);
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
    }
    std::string keys;
    bool escape = false;
    for (int32_t code = 0; code < 256; ++code) {
      VarBool down = comp::VARIANT_FALSE;
      didll->GetKey(keyboard, code, &down);
      if (!down) continue;
      keys += " " + KeyText(code);
      escape = escape || code == 0x01;
    }
    std::string line = "keys" + (keys.empty() ? std::string(" -") : keys);
    if (padFound) {
      int32_t x = 0, y = 0;
      VarBool bt[8] = {};
      if (comp::Succeeded(didll->GetJoy(pad, comp::MakeBool(true), &x, &y, &bt[0], &bt[1], &bt[2], &bt[3], &bt[4],
                                        &bt[5], &bt[6], &bt[7]))) {
        line += "; pad x=" + std::to_string(x) + " y=" + std::to_string(y);
        for (int n = 0; n < 8; ++n) {
          if (bt[n]) line += " BT" + std::to_string(n);
        }
      } else {
        line += "; pad lost";
      }
    }
    if (line != last) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
      last = line;
    }
    if (o.untilEscape && escape) running = false;
    SDL_Delay(10);
  }

  // The client owns its devices: it unacquires and releases them; then the instance.
  for (brask::IInputDevice* d : {keyboard, pad}) {
    if (!d) continue;
    d->Unacquire();
    d->Release();
  }
  didll->Release();
  if (virtualPad) SDL_JoystickClose(virtualPad);
  SDL_DestroyWindow(window);
  SDL_Quit();
  std::printf("done\n");
  return comp::Succeeded(s) ? 0 : 1;
}
