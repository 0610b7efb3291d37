// didll_keys: a client of BRASK_DLL. It opens a small SDL window, creates the class DIDLL
// by its prog id, and prints the scan codes of the keys held, a line each time they
// change, until Escape is held or the window is closed. The keyboard reads in the
// background: keys typed into any window of the display count. Register the library
// once first (brask-regsvr).
//
//   make                                 (pkg-config)
//   cmake -S . -B build && cmake --build build   (find_package)
#include <SDL.h>

#include <cstdio>
#include <string>

#include <inputlib/brask_dll.h>
#include <inputlib/comp_client.h>

namespace {

constexpr int32_t keyEscape = 0x01;

// The codes of the keys held now, " 0x2C 0x2D", or " -" for none; escape tells whether Escape is one.
std::string HeldKeys(brask::_DIDLL* didll, brask::IInputDevice* keyboard, bool& escape) {
  std::string held;
  for (int32_t code = 0; code < 256; ++code) {
    comp::VarBool down = comp::VARIANT_FALSE;
    didll->GetKey(keyboard, code, &down);
    if (!down) continue;
    char text[8];
    std::snprintf(text, sizeof text, " 0x%02X", static_cast<unsigned>(code));
    held += text;
    escape = escape || code == keyEscape;
  }
  return held.empty() ? " -" : held;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s\n", argv[0]);
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "didll_keys: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("didll_keys", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 120, 0);
  if (!window) {
    std::fprintf(stderr, "didll_keys: %s\n", SDL_GetError());
    return 1;
  }
  brask::_DIDLL* didll = nullptr;
  comp::Status s =
      comp::CreateInstanceByProgId(brask::progIdDIDLL, brask::IID__DIDLL, reinterpret_cast<void**>(&didll));
  if (comp::Failed(s)) {
    std::fprintf(stderr, "didll_keys: cannot create %s (0x%08X); register the library with brask-regsvr\n",
                 brask::progIdDIDLL, static_cast<unsigned>(s));
    return 1;
  }
  brask::IInputDevice* keyboard = nullptr;
  s = didll->Init();
  if (comp::Succeeded(s)) s = didll->InitKeyBord(static_cast<int32_t>(SDL_GetWindowID(window)), &keyboard);
  if (comp::Failed(s) || !keyboard) {
    std::fprintf(stderr, "didll_keys: no keyboard (0x%08X)\n", static_cast<unsigned>(s));
    return 1;
  }
  std::printf("ready: %s, class %s\n", brask::progIdDIDLL, comp::GuidToString(brask::CLSID_DIDLL).c_str());
  std::fflush(stdout);

  std::string last;
  bool escape = false;
  while (!escape) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) escape = escape || e.type == SDL_QUIT;
    const std::string held = HeldKeys(didll, keyboard, escape);
    if (held != last) {
      std::printf("keys%s\n", held.c_str());
      std::fflush(stdout);
      last = held;
    }
    SDL_Delay(10);
  }

  // The client owns its device: it unacquires and releases it, then the instance.
  keyboard->Unacquire();
  keyboard->Release();
  didll->Release();
  SDL_DestroyWindow(window);
  SDL_Quit();
  std::printf("done\n");
  return 0;
}
