#include "shell/Form1.h"

#include <string>

#include "devices/devices.h"
#include "platform/platform.h"
#include "shell/RunStartup.h"
#include "shell/assets.h"
#include "shell/settings_store.h"

namespace Form1 {

dx::Font font;

int32_t hWnd() { return plat::WindowHandle(); }

void Form_Load() { RunStartup(); }

namespace {
// Step 1 of the shutdown. A device whose set-up failed is skipped, and an error
// while letting go of a device must not keep the settings from being written.
void ReleaseInput() {
  try {
    if (devices.keyDevice) devices.keyDevice->Unacquire();
    if (devices.joyExists && devices.joyDevice) devices.joyDevice->Unacquire();
  } catch (const dx::DxError&) {}
  devices.keyDevice.reset();
  devices.joyDevice.reset();
  devices.diObject.reset();
}
}  // namespace

void Form_Unload() {
  ReleaseInput();            // 1
  assets = Assets{};         // 2: every picture and sound buffer
  devices.SurfBack.reset();  // 3, in this order
  devices.SurfPrimary.reset();
  devices.ddObject.reset();
  devices.dsObject.reset();
  devices.dxRoot.reset();
  SettingsStore::WriteSettings();  // 4
  plat::EndProcess(0);             // 5
}

int Main() {
  // Closing the window at any screen, or the title's "Exit", takes the one shutdown path.
  plat::SetUnloadHandler([] { Form_Unload(); });
  try {
    Form_Load();
  } catch (const dx::DxError& e) {
    // Only the platform's own errors: the harness ends a run without unwinding through here.
    plat::ReportFatalError("Error " + std::to_string(e.number) + ": " + e.what());
  }
  return 0;
}

}  // namespace Form1
