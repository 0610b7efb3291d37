// The shutdown: devices let go (the pad only when one was found), every object
// released in its order, both settings written as decimal text, the process
// ended with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform_support.h"
#include "process_state.h"
#include "shell/Form1.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "shell_frame_backend.h"
#include "stage/stage_state.h"

namespace {

// One list shared by all the fakes below, so the order of entries across different objects can be
// checked as well as their presence.
std::vector<std::string> events;

// Objects that only say when they are let go or released.
struct FakeSurface : dx::Surface {
  std::string name;
  explicit FakeSurface(std::string n) : name(std::move(n)) {}
  // Logged from the destructor, so the entry appears when the last shared pointer goes, not when
  // one holder is reset. An owner left over elsewhere would make the entry late or missing.
  ~FakeSurface() override { events.push_back("release " + name); }
  int32_t Width() const override { return 640; }
  int32_t Height() const override { return 480; }
  // The rest only fills in the interface with results that do nothing; none of these calls leaves
  // a trace in events.
  int32_t BltFast(int32_t, int32_t, const dx::SurfacePtr&, const dx::Rect&, int32_t) override { return 0; }
  int32_t BltColorFill(const dx::Rect&, uint32_t) override { return 0; }
  void Flip(const dx::SurfacePtr&, int32_t) override {}
  dx::SurfacePtr GetAttachedSurface() override { return nullptr; }
  void SetForeColor(int32_t) override {}
  void SetFont(const dx::Font&) override {}
  void DrawText(int32_t, int32_t, std::string_view, bool) override {}
  int32_t TextWidth(std::string_view) override { return 0; }
  void DrawLine(int32_t, int32_t, int32_t, int32_t) override {}
  void DrawBox(int32_t, int32_t, int32_t, int32_t) override {}
  void DrawCircle(int32_t, int32_t, int32_t) override {}
  void SetColorKey(int32_t, const dx::ColorKey&) override {}
  void Lock() override {}
  uint32_t GetLockedPixel(int32_t, int32_t) override { return 0; }
  void Unlock() override {}
};

struct FakeDraw : dx::DirectDraw {
  ~FakeDraw() override { events.push_back("release ddObject"); }
  void SetCooperativeLevel(int32_t, int32_t) override {}
  void SetDisplayMode(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  dx::SurfacePtr CreatePrimarySurface() override { return nullptr; }
  dx::SurfacePtr CreateSurfaceFromFile(const std::string&, int32_t, int32_t) override { return nullptr; }
  int32_t BitsPerPixel() const override { return 8; }
};

struct FakeSound : dx::DirectSound {
  ~FakeSound() override { events.push_back("release dsObject"); }
  void SetCooperativeLevel(int32_t, int32_t) override {}
  dx::SoundBufferPtr CreateSoundBufferFromFile(const std::string&, const dx::BufferDesc&,
                                               const dx::WaveFormat&) override {
    return nullptr;
  }
};

struct FakeRoot : dx::DirectX7 {
  ~FakeRoot() override { events.push_back("release dxRoot"); }
  std::shared_ptr<dx::DirectDraw> DirectDrawCreate(const std::string&) override { return nullptr; }
  std::shared_ptr<dx::DirectSound> DirectSoundCreate(const std::string&) override { return nullptr; }
  std::shared_ptr<dx::DirectInput> DirectInputCreate() override { return nullptr; }
  int32_t TickCount() override { return 0; }
};

// Unlike the other fakes it logs two steps, being let go and being released, because the shutdown
// must do the first for both devices before it releases either.
struct FakeDevice : dx::InputDevice {
  std::string name;
  explicit FakeDevice(std::string n) : name(std::move(n)) {}
  ~FakeDevice() override { events.push_back("release " + name); }
  void SetCommonDataFormat(int32_t) override {}
  void SetCooperativeLevel(int32_t, int32_t) override {}
  void SetProperty(const std::string&, const dx::PropRange&) override {}
  void GetObjectInfo(int32_t, int32_t) override {}
  void Acquire() override {}
  void Unacquire() override { events.push_back("unacquire " + name); }
  void Poll() override {}
  void GetDeviceStateKeyboard(uint8_t[256]) override {}
  void GetDeviceStateJoystick(dx::JoyState&) override {}
};

struct Case {
  const char* name;
  // Decides only whether the pad is unacquired. The pad object exists in each case and must be
  // released even when this is False16.
  int16_t joyExists;
  bool withKeyboard;
  int32_t colorDepth, lifeSetting;
  std::vector<std::string> firstEvents;  // what happens to the input devices
  // The whole settings file as text, section line and line ends included.
  const char* stored;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case; without it a
// failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Shutdown : public ::testing::TestWithParam<Case> {};

TEST_P(Shutdown, ReleasesInOrderWritesBothSettingsAndEnds) {
  const Case& c = GetParam();
  const testsupport::NoPathOverrides paths;
  testsupport::FreshShellState();
  static shelltest::FrameBackend backend;
  // EndProcess never returns, and by default it calls std::exit, which would end the whole test
  // program. The exception is the way back into the test.
  backend.endThrows = true;
  plat::InstallBackend(&backend);
  // The process id keeps test programs running at the same time out of each other's settings file.
  const auto dir = std::filesystem::temp_directory_path() / ("varnel-shutdown-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  plat::pathOverrides().settingsFile = dir / "settings.ini";
  // A file left by an earlier run must not pass for the one written now.
  std::filesystem::remove(dir / "settings.ini");

  // Cleared after the state is reset, so that fakes released by that reset do not count as part of
  // this shutdown.
  events.clear();
  // Each fake is handed straight to its holder and no other pointer is kept here; a local copy
  // would hold back its release entry until after the comparison.
  devices.dxRoot = std::make_shared<FakeRoot>();
  devices.ddObject = std::make_shared<FakeDraw>();
  devices.dsObject = std::make_shared<FakeSound>();
  devices.SurfPrimary = std::make_shared<FakeSurface>("SurfPrimary");
  devices.SurfBack = std::make_shared<FakeSurface>("SurfBack");
  // Without a keyboard the slot stays as the reset left it, and the shutdown must get past it
  // without an entry for keyDevice.
  if (c.withKeyboard) devices.keyDevice = std::make_shared<FakeDevice>("keyDevice");
  devices.joyDevice = std::make_shared<FakeDevice>("joyDevice");  // a pad that failed its check, or the one in use
  devices.joyExists = c.joyExists;
  // One picture stands for the assets; its entry shows where in the order they are released.
  assets.SurfLogo = std::make_shared<FakeSurface>("SurfLogo");
  settings.colorDepth = c.colorDepth;
  settings.lifeSetting = c.lifeSetting;

  // Starts at a value other than 0, so a Form_Unload that returns without ending the process fails
  // the check below.
  int status = -1;
  try {
    Form1::Form_Unload();
  } catch (const shelltest::ProcessEnded& e) { status = e.status; }
  EXPECT_EQ(status, 0);

  // Input devices come first, then the picture, the back surface before the primary, and the root
  // object last, after the objects made from it. With a pad in use that is 4 + 1 + 5 = 10 entries.
  std::vector<std::string> want = c.firstEvents;
  want.push_back("release SurfLogo");
  for (const char* e :
       {"release SurfBack", "release SurfPrimary", "release ddObject", "release dsObject", "release dxRoot"})
    want.push_back(e);
  // Compares whole lists, so an extra, missing, repeated or swapped step fails.
  EXPECT_EQ(events, want);
  EXPECT_EQ(testsupport::Slurp(dir / "settings.ini"), c.stored);
  std::filesystem::remove_all(dir);
  // Leaves no fake device and no test setting behind for the tests that follow in this process.
  testsupport::FreshShellState();
}

// The third case has 32 and -1 to show that values are stored as they stand, not limited to a
// range. The name function makes each case's name part of the test name, so names need to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shutdown,
    ::testing::Values(
        Case{"PadInUse",
             True16,
             true,
             16,
             9,
             {"unacquire keyDevice", "unacquire joyDevice", "release keyDevice", "release joyDevice"},
             "[Varnel]\nbit=16\nLife=9\n"},
        Case{"NoPadOnlyTheKeyboardIsLetGo",
             False16,
             true,
             8,
             4,
             {"unacquire keyDevice", "release keyDevice", "release joyDevice"},
             "[Varnel]\nbit=8\nLife=4\n"},
        Case{"NoKeyboardOddValuesKept", False16, false, 32, -1, {"release joyDevice"}, "[Varnel]\nbit=32\nLife=-1\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
