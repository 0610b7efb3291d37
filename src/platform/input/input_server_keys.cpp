#include "platform/input/input_server_keys.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>

#include "platform/input/input_keymap.h"

#if defined(VARNEL_X11_KEYBOARD)
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace plat {

namespace {

struct LinuxKey {
  int code;  // the kernel's input key code
  SDL_Scancode sdl;
};

// Every key of the Linux input codes that has a DirectInput scan code, by its SDL scancode.
constexpr LinuxKey linuxKeys[] = {
    {1, SDL_SCANCODE_ESCAPE},
    {2, SDL_SCANCODE_1},
    {3, SDL_SCANCODE_2},
    {4, SDL_SCANCODE_3},
    {5, SDL_SCANCODE_4},
    {6, SDL_SCANCODE_5},
    {7, SDL_SCANCODE_6},
    {8, SDL_SCANCODE_7},
    {9, SDL_SCANCODE_8},
    {10, SDL_SCANCODE_9},
    {11, SDL_SCANCODE_0},
    {12, SDL_SCANCODE_MINUS},
    {13, SDL_SCANCODE_EQUALS},
    {14, SDL_SCANCODE_BACKSPACE},
    {15, SDL_SCANCODE_TAB},
    {16, SDL_SCANCODE_Q},
    {17, SDL_SCANCODE_W},
    {18, SDL_SCANCODE_E},
    {19, SDL_SCANCODE_R},
    {20, SDL_SCANCODE_T},
    {21, SDL_SCANCODE_Y},
    {22, SDL_SCANCODE_U},
    {23, SDL_SCANCODE_I},
    {24, SDL_SCANCODE_O},
    {25, SDL_SCANCODE_P},
    {26, SDL_SCANCODE_LEFTBRACKET},
    {27, SDL_SCANCODE_RIGHTBRACKET},
    {28, SDL_SCANCODE_RETURN},
    {29, SDL_SCANCODE_LCTRL},
    {30, SDL_SCANCODE_A},
    {31, SDL_SCANCODE_S},
    {32, SDL_SCANCODE_D},
    {33, SDL_SCANCODE_F},
    {34, SDL_SCANCODE_G},
    {35, SDL_SCANCODE_H},
    {36, SDL_SCANCODE_J},
    {37, SDL_SCANCODE_K},
    {38, SDL_SCANCODE_L},
    {39, SDL_SCANCODE_SEMICOLON},
    {40, SDL_SCANCODE_APOSTROPHE},
    {41, SDL_SCANCODE_GRAVE},
    {42, SDL_SCANCODE_LSHIFT},
    {43, SDL_SCANCODE_BACKSLASH},
    {44, SDL_SCANCODE_Z},
    {45, SDL_SCANCODE_X},
    {46, SDL_SCANCODE_C},
    {47, SDL_SCANCODE_V},
    {48, SDL_SCANCODE_B},
    {49, SDL_SCANCODE_N},
    {50, SDL_SCANCODE_M},
    {51, SDL_SCANCODE_COMMA},
    {52, SDL_SCANCODE_PERIOD},
    {53, SDL_SCANCODE_SLASH},
    {54, SDL_SCANCODE_RSHIFT},
    {55, SDL_SCANCODE_KP_MULTIPLY},
    {56, SDL_SCANCODE_LALT},
    {57, SDL_SCANCODE_SPACE},
    {58, SDL_SCANCODE_CAPSLOCK},
    {59, SDL_SCANCODE_F1},
    {60, SDL_SCANCODE_F2},
    {61, SDL_SCANCODE_F3},
    {62, SDL_SCANCODE_F4},
    {63, SDL_SCANCODE_F5},
    {64, SDL_SCANCODE_F6},
    {65, SDL_SCANCODE_F7},
    {66, SDL_SCANCODE_F8},
    {67, SDL_SCANCODE_F9},
    {68, SDL_SCANCODE_F10},
    {69, SDL_SCANCODE_NUMLOCKCLEAR},
    {70, SDL_SCANCODE_SCROLLLOCK},
    {71, SDL_SCANCODE_KP_7},
    {72, SDL_SCANCODE_KP_8},
    {73, SDL_SCANCODE_KP_9},
    {74, SDL_SCANCODE_KP_MINUS},
    {75, SDL_SCANCODE_KP_4},
    {76, SDL_SCANCODE_KP_5},
    {77, SDL_SCANCODE_KP_6},
    {78, SDL_SCANCODE_KP_PLUS},
    {79, SDL_SCANCODE_KP_1},
    {80, SDL_SCANCODE_KP_2},
    {81, SDL_SCANCODE_KP_3},
    {82, SDL_SCANCODE_KP_0},
    {83, SDL_SCANCODE_KP_PERIOD},
    {86, SDL_SCANCODE_NONUSBACKSLASH},
    {87, SDL_SCANCODE_F11},
    {88, SDL_SCANCODE_F12},
    {89, SDL_SCANCODE_INTERNATIONAL1},
    {92, SDL_SCANCODE_INTERNATIONAL4},
    {93, SDL_SCANCODE_INTERNATIONAL2},
    {94, SDL_SCANCODE_INTERNATIONAL5},
    {96, SDL_SCANCODE_KP_ENTER},
    {97, SDL_SCANCODE_RCTRL},
    {98, SDL_SCANCODE_KP_DIVIDE},
    {99, SDL_SCANCODE_PRINTSCREEN},
    {100, SDL_SCANCODE_RALT},
    {102, SDL_SCANCODE_HOME},
    {103, SDL_SCANCODE_UP},
    {104, SDL_SCANCODE_PAGEUP},
    {105, SDL_SCANCODE_LEFT},
    {106, SDL_SCANCODE_RIGHT},
    {107, SDL_SCANCODE_END},
    {108, SDL_SCANCODE_DOWN},
    {109, SDL_SCANCODE_PAGEDOWN},
    {110, SDL_SCANCODE_INSERT},
    {111, SDL_SCANCODE_DELETE},
    {113, SDL_SCANCODE_MUTE},
    {114, SDL_SCANCODE_VOLUMEDOWN},
    {115, SDL_SCANCODE_VOLUMEUP},
    {116, SDL_SCANCODE_POWER},
    {117, SDL_SCANCODE_KP_EQUALS},
    {119, SDL_SCANCODE_PAUSE},
    {121, SDL_SCANCODE_KP_COMMA},
    {124, SDL_SCANCODE_INTERNATIONAL3},
    {125, SDL_SCANCODE_LGUI},
    {126, SDL_SCANCODE_RGUI},
    {127, SDL_SCANCODE_APPLICATION},
    {142, SDL_SCANCODE_SLEEP},
    {183, SDL_SCANCODE_F13},
    {184, SDL_SCANCODE_F14},
    {185, SDL_SCANCODE_F15},
};

constexpr int kLinuxKeyLimit = 248;  // X key codes run to 255, Linux codes 8 below them

constexpr std::array<SDL_Scancode, kLinuxKeyLimit> BuildLinuxTable() {
  std::array<SDL_Scancode, kLinuxKeyLimit> t{};
  for (const LinuxKey& k : linuxKeys) t[static_cast<size_t>(k.code)] = k.sdl;
  return t;
}
constexpr std::array<SDL_Scancode, kLinuxKeyLimit> sdlOfLinux = BuildLinuxTable();

#if defined(VARNEL_X11_KEYBOARD)
// X servers fed by the kernel's input devices number keys as the Linux code plus 8:
// Escape is 9 and Up 111 there (other key code sets put Up elsewhere).
constexpr int kLinuxToX = 8;

bool UsesLinuxKeyCodes(Display* display) {
  return XKeysymToKeycode(display, XK_Escape) == 1 + kLinuxToX && XKeysymToKeycode(display, XK_Up) == 103 + kLinuxToX;
}

Display* ServerOf(SDL_Window* window) {
  if (!window) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}
#endif

}  // namespace

int SdlScancodeFromLinuxKey(int linuxKey) {
  return linuxKey >= 0 && linuxKey < kLinuxKeyLimit ? sdlOfLinux[static_cast<size_t>(linuxKey)] : 0;
}

bool AddServerKeys([[maybe_unused]] SDL_Window* window, [[maybe_unused]] uint8_t state[256]) {
#if defined(VARNEL_X11_KEYBOARD)
  Display* display = ServerOf(window);
  if (!display) return false;
  // The key code set is the server's for as long as it runs: asked once per display.
  static Display* checked = nullptr;
  static bool linuxCodes = false;
  if (display != checked) {
    linuxCodes = UsesLinuxKeyCodes(display);
    checked = display;
  }
  if (!linuxCodes) return false;
  // One question to the server serves every reading within the same millisecond, as one
  // pump serves SDL's state: a frame or a client's loop reads key after key. The answer is
  // kept as it is read, by scan code, so that a reading in between only merges it.
  static uint8_t server[256] = {};
  static uint32_t askedAt = 0;
  static Display* askedOf = nullptr;
  const uint32_t now = SDL_GetTicks();
  if (now != askedAt || display != askedOf) {
    char keymap[32];  // one bit per X key code
    XQueryKeymap(display, keymap);
    uint8_t sdlKeys[SDL_NUM_SCANCODES] = {};
    for (int x = kLinuxToX; x < 256; ++x) {
      if (keymap[x / 8] & (1 << (x % 8))) {
        const int sdl = SdlScancodeFromLinuxKey(x - kLinuxToX);
        if (sdl != 0) sdlKeys[sdl] = 1;
      }
    }
    KeyboardStateFromSdl(sdlKeys, SDL_NUM_SCANCODES, server);
    askedAt = now;
    askedOf = display;
  }
  for (int i = 0; i < 256; ++i) state[i] |= server[i];
  return true;
#else
  return false;
#endif
}

}  // namespace plat
