// Pad selection, axis ends and buttons on SDL virtual joysticks, through the
// game's DDIMdl and the real DirectInput objects.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "input/DDIMdl.h"
#include "input_test_backend.h"
#include "platform/input/input_axis.h"
#include "platform/input/input_devices.h"

namespace {

// A root object whose DirectInput is the real one over SDL joysticks.
class InputRoot final : public dx::DirectX7 {
 public:
  // Drawing and sound are not needed here, so both give null; only DirectInput is real.
  std::shared_ptr<dx::DirectDraw> DirectDrawCreate(const std::string&) override { return nullptr; }
  std::shared_ptr<dx::DirectSound> DirectSoundCreate(const std::string&) override { return nullptr; }
  std::shared_ptr<dx::DirectInput> DirectInputCreate() override { return plat::MakeDirectInput(); }
  int32_t TickCount() override { return 0; }
};

// Pad i's stick rests at 1000 * (i + 1), so a reading tells which pad was chosen.
int16_t PadMark(size_t i) { return plat::SdlAxisFor(static_cast<int32_t>(1000 * (i + 1)), -5000, 5000); }
// The value expected in the game range: pad 0 reads 1000 and pad 1 reads 2000. The marks fit the
// range for up to five pads.
int32_t MarkReading(size_t i) { return static_cast<int32_t>(1000 * (i + 1)); }

// Braces with two numbers leave `hats` at 0, so {2, 8} is a pad without a hat.
struct PadShape {
  int axes, buttons, hats = 0;
};

// Gives each test an empty SDL joystick list and fresh `devices`. A test attaches its pads first,
// then calls InitBoth, then moves sticks or buttons and reads through DDIMdl; a pad attached after
// InitBoth would miss the selection.
class VirtualPads : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InstallBackend(&backend_);
    ASSERT_TRUE(plat::InitSdlJoysticks()) << SDL_GetError();
    // The tests rely on pad numbers starting at 0, and a physical joystick would shift them or be
    // chosen itself.
    ASSERT_EQ(SDL_NumJoysticks(), 0) << "a joystick is attached to this machine";
    devices = Devices{};
    devices.dxRoot = std::make_shared<InputRoot>();
  }
  // Undoes SetUp from the game's side outwards: the game's devices go first, then the test's own
  // handles, then the virtual joysticks, and the backend last.
  void TearDown() override {
    devices = Devices{};
    for (SDL_Joystick* j : opened_) SDL_JoystickClose(j);
    // Needed because one test runs TearDown and SetUp again for each case, and Pad would otherwise
    // return closed handles.
    opened_.clear();
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
    // The backend is a member of the fixture, so it must not stay installed once the fixture is
    // gone.
    plat::InstallBackend(nullptr);
  }

  // Attaches pads in order; each is opened here too, so the test can move its sticks and buttons.
  void Attach(const std::vector<PadShape>& shapes) {
    for (PadShape s : shapes) {
      const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, s.axes, s.buttons, s.hats);
      ASSERT_GE(index, 0) << SDL_GetError();
      SDL_Joystick* j = SDL_JoystickOpen(index);
      ASSERT_NE(j, nullptr) << SDL_GetError();
      // Handles are kept in attach order, so Pad(i) is the i-th shape passed to Attach.
      opened_.push_back(j);
    }
  }
  SDL_Joystick* Pad(int i) { return opened_[static_cast<size_t>(i)]; }
  // Sets the complete button state: everything is released first, so `held` names all that is down
  // afterwards. SDL applies virtual values at its next joystick update, which no test requests
  // itself; reading through DDIMdl has to bring it about.
  void SetButtons(int pad, std::initializer_list<int> held) {
    for (int b = 0; b < SDL_JoystickNumButtons(Pad(pad)); ++b) SDL_JoystickSetVirtualButton(Pad(pad), b, 0);
    for (int b : held) SDL_JoystickSetVirtualButton(Pad(pad), b, 1);
  }

  // The keyboard comes first. The fixture fills in just the root object, and InitJoyPad finds no
  // pad while there is no DirectInput object.
  void InitBoth() {
    DDIMdl::InitKeyBord(devices.keyDevice);
    DDIMdl::InitJoyPad(devices.joyDevice, devices.joyExists);
  }

  testing_backend::TestBackend backend_;
  std::vector<SDL_Joystick*> opened_;
};

// Which pad the start-up takes: the first with two axes and eight buttons.
TEST_F(VirtualPads, TheFirstUsablePadIsChosen) {
  struct Case {
    const char* name;
    std::vector<PadShape> pads;
    int chosen;  // -1: none
  };
  // `chosen` is a position in `pads`. Each refused shape misses a single requirement, two axes or
  // eight buttons, so either check going missing would change a result.
  const std::vector<Case> cases = {
      {"no pad", {}, -1},
      {"one full pad", {{2, 8}}, 0},
      {"four buttons then eight: the second", {{2, 4}, {2, 8}}, 1},
      {"one axis then two: the second", {{1, 8}, {2, 8}}, 1},
      {"two full pads: the first", {{2, 8}, {2, 8}}, 0},
      {"seven buttons only: none", {{2, 7}}, -1},
      {"more axes and buttons are fine", {{6, 16}}, 0},
      {"only unusable pads: none", {{2, 4}, {0, 8}, {1, 12}}, -1},
  };
  for (const Case& c : cases) {
    // The framework has already run SetUp once, so each case first clears that state, or the
    // previous case's pads, before it attaches its own.
    TearDown();
    SetUp();
    Attach(c.pads);
    // Each pad's stick sits at its own place, so the reading tells the pads apart.
    for (size_t i = 0; i < c.pads.size(); ++i) {
      // A pad without axes has no stick to mark, and is not expected to be chosen in any case.
      if (c.pads[i].axes >= 1) SDL_JoystickSetVirtualAxis(Pad(static_cast<int>(i)), 0, PadMark(i));
    }
    InitBoth();
    if (c.chosen < 0) {
      EXPECT_EQ(devices.joyExists, 0) << c.name;
      EXPECT_EQ(devices.joyDevice, nullptr) << c.name;
      JoyReading r;
      // Marker values that a reading would overwrite, so they show whether GetJoy left the
      // structure alone.
      r.x = 1234;
      r.BT[0] = 7;
      DDIMdl::GetJoy(devices.joyDevice, devices.joyExists, r);
      EXPECT_EQ(r.x, 1234) << c.name;  // nothing written without a pad
      EXPECT_EQ(r.BT[0], 7) << c.name;
      EXPECT_EQ(DDIMdl::GetJoyButton(devices.joyDevice, devices.joyExists), 0) << c.name;
    } else {
      EXPECT_EQ(devices.joyExists, -1) << c.name;
      JoyReading r;
      DDIMdl::GetJoy(devices.joyDevice, devices.joyExists, r);
      // For the case with four buttons then eight, `chosen` is 1 and the stick must read 2000;
      // 1000 would mean the first pad was taken.
      EXPECT_EQ(r.x, MarkReading(static_cast<size_t>(c.chosen))) << c.name;
    }
  }
}

// The D-pad (the first hat) moves as the stick does while the stick rests; the buttons
// keep their numbers, and a pad without a hat reads as before.
TEST_F(VirtualPads, TheFirstHatMovesAsTheStickDoes) {
  // Two hats, so that the test can show the second one having no effect.
  Attach({{2, 8, 2}});
  InitBoth();
  ASSERT_EQ(devices.joyExists, -1);
  struct Case {
    const char* what;
    Uint8 hat, secondHat;
    int16_t x, y;  // raw stick
    int32_t wantX, wantY;
  };
  // The choice is made separately for each axis. At -8191, just under a quarter of the travel, the
  // stick counts as resting and the hat gives 5000; at 26214 it is pushed and its own 4000 stands.
  // An axis the hat does not touch keeps the stick's small offset, -300 giving -46.
  const Case cases[] = {
      {"at rest", SDL_HAT_CENTERED, SDL_HAT_CENTERED, 0, 0, 0, 0},
      {"left", SDL_HAT_LEFT, SDL_HAT_CENTERED, 0, 0, -5000, 0},
      {"right", SDL_HAT_RIGHT, SDL_HAT_CENTERED, 0, 0, 5000, 0},
      {"up", SDL_HAT_UP, SDL_HAT_CENTERED, 0, 0, 0, -5000},
      {"down", SDL_HAT_DOWN, SDL_HAT_CENTERED, 0, 0, 0, 5000},
      {"up and right", SDL_HAT_RIGHTUP, SDL_HAT_CENTERED, 0, 0, 5000, -5000},
      {"down and left", SDL_HAT_LEFTDOWN, SDL_HAT_CENTERED, 0, 0, -5000, 5000},
      {"a resting stick off centre", SDL_HAT_LEFT, SDL_HAT_CENTERED, 300, -300, -5000, -46},
      {"the stick at a quarter still rests", SDL_HAT_RIGHT, SDL_HAT_CENTERED, -8191, 0, 5000, 0},
      {"a stick pushed wins", SDL_HAT_LEFT, SDL_HAT_CENTERED, 26214, 0, 4000, 0},
      {"the hat moves only its own axis", SDL_HAT_UP, SDL_HAT_CENTERED, 26214, 0, 4000, -5000},
      {"the second hat is not read", SDL_HAT_CENTERED, SDL_HAT_LEFT, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Both hats and both axes are set in every case, so nothing carries over from the one before.
    SDL_JoystickSetVirtualHat(Pad(0), 0, c.hat);
    SDL_JoystickSetVirtualHat(Pad(0), 1, c.secondHat);
    SDL_JoystickSetVirtualAxis(Pad(0), 0, c.x);
    SDL_JoystickSetVirtualAxis(Pad(0), 1, c.y);
    // Held throughout to show that hat directions are not reported as buttons and do not shift the
    // button numbers.
    SetButtons(0, {1, 6});
    JoyReading r;
    DDIMdl::GetJoy(devices.joyDevice, devices.joyExists, r);
    EXPECT_EQ(r.x, c.wantX) << c.what;
    EXPECT_EQ(r.y, c.wantY) << c.what;
    for (int b = 0; b < 8; ++b) EXPECT_EQ(r.BT[b], b == 1 || b == 6 ? -1 : 0) << c.what << " BT" << b;
    EXPECT_EQ(DDIMdl::GetJoyButton(devices.joyDevice, devices.joyExists), 2) << c.what;
  }
}

TEST_F(VirtualPads, AxesReachBothEndsOfTheGameRange) {
  Attach({{2, 8}});
  InitBoth();
  ASSERT_EQ(devices.joyExists, -1);
  struct Case {
    int16_t x, y;
    int32_t wantX, wantY;
  };
  // The first two rows put opposite ends on the two axes, so swapped or inverted axes cannot pass.
  // In the last row 300 / 32767 * 5000 is about 45.8 and rounds to 46.
  const Case cases[] = {{-32768, 32767, -5000, 5000},
                        {32767, -32768, 5000, -5000},
                        {0, 0, 0, 0},
                        {26214, -26214, 4000, -4000},
                        {300, -300, 46, -46}};
  for (Case c : cases) {
    SDL_JoystickSetVirtualAxis(Pad(0), 0, c.x);
    SDL_JoystickSetVirtualAxis(Pad(0), 1, c.y);
    JoyReading r;
    DDIMdl::GetJoy(devices.joyDevice, devices.joyExists, r);
    EXPECT_EQ(r.x, c.wantX) << c.x;
    EXPECT_EQ(r.y, c.wantY) << c.y;
  }
}

TEST_F(VirtualPads, ButtonsAsBooleansAndTheLowestPressed) {
  // Twelve buttons, four more than the game reads, to check that the extra ones are ignored.
  Attach({{2, 12}});
  InitBoth();
  ASSERT_EQ(devices.joyExists, -1);
  struct Case {
    std::vector<int> held;
    int32_t lowest;
  };
  // 0 means no button, so button n is reported as n + 1. Buttons 8 and 11 lie beyond the eight and
  // give 0, while 6 with 9 gives 7.
  const std::vector<Case> cases = {
      {{}, 0}, {{0}, 1}, {{2, 5}, 3}, {{7}, 8}, {{0, 1, 2, 3, 4, 5, 6, 7}, 1}, {{8, 11}, 0}, {{6, 9}, 7},
  };
  for (const Case& c : cases) {
    SetButtons(0, {});
    for (int b : c.held) SDL_JoystickSetVirtualButton(Pad(0), b, 1);
    EXPECT_EQ(DDIMdl::GetJoyButton(devices.joyDevice, devices.joyExists), c.lowest);
    JoyReading r;
    for (auto& bt : r.BT) bt = 5;  // every one of the eight must be written
    DDIMdl::GetJoy(devices.joyDevice, devices.joyExists, r);
    for (int n = 0; n < 8; ++n) {
      const bool held = std::find(c.held.begin(), c.held.end(), n) != c.held.end();
      EXPECT_EQ(r.BT[n], held ? -1 : 0) << "button " << n;
    }
  }
}

TEST_F(VirtualPads, KeysReadThroughTheKeyboardDevice) {
  InitBoth();
  ASSERT_NE(devices.keyDevice, nullptr);
  // A keyboard set-up that succeeds must not show a message box.
  EXPECT_TRUE(backend_.messages.empty());
  // The backend's key table is indexed by DirectInput scan code, and 0x80 marks a held key.
  // Entries 0 and 255 are its two ends.
  backend_.keys[Key::Z] = 0x80;
  backend_.keys[255] = 0x80;
  backend_.keys[0] = 0x80;
  struct Case {
    int32_t key;
    int16_t want;
  };
  // Codes outside 0 to 255 must read as not held, without reaching past the table.
  const Case cases[] = {{Key::Z, -1}, {Key::X, 0}, {255, -1}, {0, -1}, {256, 0}, {-1, 0}, {1 << 20, 0}};
  for (Case c : cases) EXPECT_EQ(DDIMdl::GetKey(devices.keyDevice, c.key), c.want) << c.key;
  // Every query reads the device afresh: one poll each.
  const int before = backend_.polls;
  DDIMdl::GetKey(devices.keyDevice, Key::Z);
  DDIMdl::GetKey(devices.keyDevice, Key::V);
  EXPECT_EQ(backend_.polls - before, 2);
  // The key is still held in the backend, so the 0 below comes from the device no longer being
  // acquired.
  devices.keyDevice->Unacquire();
  EXPECT_EQ(DDIMdl::GetKey(devices.keyDevice, Key::Z), 0);
  EXPECT_EQ(DDIMdl::GetKey(nullptr, Key::Z), 0);
}

TEST_F(VirtualPads, FailedKeyboardSetUpShowsOneEmptyBox) {
  // Without a root object there is no DirectInput, so both set-ups fail. The single recorded
  // message shows that the missing pad adds no box of its own.
  devices.dxRoot = nullptr;
  InitBoth();
  EXPECT_EQ(backend_.messages, (std::vector<std::string>{"Varnel|"}));
  EXPECT_EQ(devices.keyDevice, nullptr);
  EXPECT_EQ(devices.joyExists, 0);
  // A held key still reads 0, because there is no device to ask.
  backend_.keys[Key::Z] = 0x80;
  EXPECT_EQ(DDIMdl::GetKey(devices.keyDevice, Key::Z), 0);
}

// Z, V and BT0..BT4 hold the wait; X, C, the arrows and BT5..BT7 do not.
TEST_F(VirtualPads, WaitKeyReleaseWaitsForTheConfirmAndPauseKeys) {
  Attach({{2, 8}});
  InitBoth();
  ASSERT_EQ(devices.joyExists, -1);
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<int> buttons;
    bool waits;
  };
  const std::vector<Case> cases = {
      {"nothing held", {}, {}, false},
      {"Z", {Key::Z}, {}, true},
      {"V", {Key::V}, {}, true},
      {"BT0", {}, {0}, true},
      {"BT4", {}, {4}, true},
      {"X, C and the arrows", {Key::X, Key::C, Key::Up, Key::Left}, {}, false},
      {"BT5 to BT7", {}, {5, 6, 7}, false},
  };
  for (const Case& c : cases) {
    // Keys and buttons are both cleared first, so the case holds exactly what it lists.
    std::fill(std::begin(backend_.keys), std::end(backend_.keys), 0);
    for (int k : c.keys) backend_.keys[k] = 0x80;
    SetButtons(0, {});
    for (int b : c.buttons) SDL_JoystickSetVirtualButton(Pad(0), b, 1);
    backend_.waits = 0;
    // Everything is let go after three waits.
    backend_.onWait = [&](int n) {
      if (n == 3) {
        std::fill(std::begin(backend_.keys), std::end(backend_.keys), 0);
        SetButtons(0, {});
      }
    };
    DDIMdl::WaitKeyRelease();
    // Zero waits means WaitKeyRelease returned on its first look, although the ignored keys or
    // buttons were still down.
    EXPECT_EQ(backend_.waits, c.waits ? 3 : 0) << c.name;
  }
}

}  // namespace
