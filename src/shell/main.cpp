// Varnel: the game in its real window.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/Form1.h"

int main() {
  plat::UseSdlBackend();
  plat::EndProcess(Form1::Main());
}
