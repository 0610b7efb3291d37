// Varnel: the game in its real window. "Varnel --replay FILE" shows a recorded game instead.
#include <cstdio>
#include <string_view>

#include "platform/platform.h"
#include "platform/replay.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/Form1.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--replay") {
    if (std::string why = plat::replay::PlayFile(argv[2], plat::replay::Viewer::Window); !why.empty()) {
      std::fprintf(stderr, "Varnel: %s: %s\n", argv[2], why.c_str());
      return 1;
    }
  } else {
    plat::replay::RecordInto(plat::replay::DefaultFolder());
  }
  plat::UseSdlBackend();
  plat::EndProcess(Form1::Main());
}
