// Interim start-up until the real window's load and unload land: it reads "bit",
// sets the display mode, shows data/grf/logo.bmp for 5000 ms and then an empty
// title loop until the window closes, so the platform and the harness can be run.
#include <cstdlib>
#include <string>

#include "gfx/DR7Mdl.h"
#include "platform/platform.h"
#include "shell/Form1.h"
#include "shell/assets.h"
#include "shell/devices.h"
#include "shell/settings.h"

namespace Form1 {

dx::Font font;

int32_t hWnd() { return plat::WindowHandle(); }

namespace {
// The fallback serves only a missing setting. Stored text without a leading number gives 0, and
// "16x" gives 16.
int32_t ReadNumber(const char* key, int32_t fallback) {
  auto text = plat::GetSetting("Orvindel", "Varnel", key);
  return text ? static_cast<int32_t>(std::strtol(text->c_str(), nullptr, 10)) : fallback;
}
}  // namespace

void Form_Load() {
  // Set first, so the handler is already in place while the rest of the start-up runs.
  plat::SetUnloadHandler([] { Form_Unload(); });
  {
    plat::ScreenScope scope("startup");
    settings.colorDepth = ReadNumber("bit", 8);
    settings.lifeSetting = ReadNumber("Life", 4);
    devices.dxRoot = dx::CreateDirectX7();
    devices.ddObject = devices.dxRoot->DirectDrawCreate("");
    // The cooperative level has to be set before the display mode is changed.
    devices.ddObject->SetCooperativeLevel(hWnd(), 0x51);
    devices.ddObject->SetDisplayMode(640, 480, settings.colorDepth, 0, 0);
    plat::ShowWindow();
    plat::SetLogColor(0xFFFFFF);
    plat::SetXY(0, 0);
    plat::PrintLine("DirectX7を初期化しました");
    DR7Mdl::InitSurface();
    DR7Mdl::LoadSurface(assets.SurfLogo, plat::ProgramPath("\\data\\grf\\logo.bmp").string(), 640, 480);
    plat::ClearLog();
  }
  {
    plat::ScreenScope scope("logo");
    const int32_t start = devices.dxRoot->TickCount();
    while (devices.dxRoot->TickCount() - start < 5000) {
      // Each flip brings another buffer to the back, so the whole picture is drawn again on every
      // pass.
      devices.SurfBack->BltColorFill(DR7Mdl::MakeRect(0, 0, 640, 480), 0);
      devices.SurfBack->BltFast(0, 0, assets.SurfLogo, DR7Mdl::MakeRect(0, 0, 640, 480), 0);
      devices.SurfPrimary->Flip(nullptr, dx::DDFLIP_NOVSYNC);
      plat::Wait();
    }
  }
  plat::ScreenScope scope("title");
  // The loop has no exit of its own: the program ends through Form_Unload, or through a DxError
  // that Main catches.
  for (;;) {
    const int32_t start = devices.dxRoot->TickCount();
    devices.SurfBack->BltColorFill(DR7Mdl::MakeRect(0, 0, 640, 480), 0);
    devices.SurfPrimary->Flip(nullptr, dx::DDFLIP_NOVSYNC);
    while (devices.dxRoot->TickCount() - start < 30) plat::Wait();
  }
}

void Form_Unload() {
  // Surfaces and sound buffers are let go before the device objects that created them. The
  // settings live in a separate struct, so they can still be saved afterwards.
  assets = Assets{};
  devices = Devices{};
  plat::SaveSetting("Orvindel", "Varnel", "bit", std::to_string(settings.colorDepth));
  plat::SaveSetting("Orvindel", "Varnel", "Life", std::to_string(settings.lifeSetting));
  plat::EndProcess(0);
}

int Main() {
  try {
    // Normally does not return, because its title loop is endless. Only a DxError is caught here;
    // other exceptions pass to the caller.
    Form_Load();
  } catch (const dx::DxError& e) {
    plat::ReportFatalError(e.what());
  }
  return 0;
}

}  // namespace Form1
