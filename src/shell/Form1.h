// The main window Form1: its load runs the start-up, its unload the shutdown.
#pragma once

#include <cstdint>

#include "platform/dx.h"

namespace Form1 {
// The window's font; the screens set its size and select it into the back buffer.
extern dx::Font font;
// The window handle handed to SetCooperativeLevel.
int32_t hWnd();
// Runs RunStartup; does not return in normal operation.
void Form_Load();
// Releases everything in order, writes "bit" and "Life", ends the process.
[[noreturn]] void Form_Unload();
// The program's entry for both executables: the window's load, with the error
// report for a platform error that reaches the top (exit status 2, nothing saved).
int Main();
}  // namespace Form1
