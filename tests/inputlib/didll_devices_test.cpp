// DIDLL on real devices: the keyboard through an SDL window of this process with
// keys pressed by xdotool on the X server, the pads as SDL virtual joysticks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "client_fixture.h"

namespace brasktest {
namespace {

using namespace comp;
using brask::_DIDLL;
using brask::IInputDevice;

// Polls until the condition holds, pumping SDL's events between tries; false when it never did.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 400; ++i) {
    SDL_PumpEvents();
    if (condition()) return true;
    SDL_Delay(10);
  }
  return false;
}

void Xdotool(const std::string& words) {
  const std::string command = "xdotool " + words;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

VarBool KeyOf(_DIDLL* didll, IInputDevice* keyboard, int32_t key) {
  VarBool down = 99;
  EXPECT_EQ(didll->GetKey(keyboard, key, &down), S_OK);
  return down;
}

class DIDLLKeyboard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void SetUp() override {
    window_ = SDL_CreateWindow("keys", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    ASSERT_TRUE(Eventually([&] { return SDL_GetKeyboardFocus() == window_; })) << "the window never got the focus";
    id_ = static_cast<int32_t>(SDL_GetWindowID(window_));
    didll_ = CreateDIDLL();
    ASSERT_TRUE(didll_) << "no DIDLL object";
    ASSERT_EQ(didll_->Init(), S_OK);
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
  }

  SDL_Window* window_ = nullptr;
  int32_t id_ = 0;
  Owned<_DIDLL> didll_;
};

TEST_F(DIDLLKeyboard, AKeyIsDownOnlyForTheKeyboardOfAWindowOfThisProcess) {
  Owned<IInputDevice> mine, noWindow, otherWindow;
  ASSERT_EQ(TableOf(didll_.get()).InitKeyBord(didll_.get(), id_, mine.voids()), S_OK);
  ASSERT_EQ(didll_->InitKeyBord(0, noWindow.out()), S_OK);
  Call byName;  // the third keyboard by name, as a late-bound client sets it up
  byName.args = {MakeI4(id_ + 1), MakeRefUnknown(otherWindow.unknowns())};
  ASSERT_EQ(byName.On(didll_.get(), IdOf(didll_.get(), "InitKeyBord")), S_OK);
  ASSERT_TRUE(mine && noWindow && otherWindow) << "a keyboard device was not made";

  const struct {
    const char* name;
    int32_t code;
  } keys[] = {{"z", 0x2C}, {"Up", 0xC8}, {"Escape", 0x01}, {"v", 0x2F}};
  for (const auto& k : keys) {
    Xdotool(std::string("keydown ") + k.name);
    EXPECT_TRUE(Eventually([&] { return KeyOf(didll_.get(), mine.get(), k.code) == VARIANT_TRUE; })) << k.name;
    EXPECT_EQ(KeyOf(didll_.get(), noWindow.get(), k.code), VARIANT_FALSE) << k.name;
    EXPECT_EQ(KeyOf(didll_.get(), otherWindow.get(), k.code), VARIANT_FALSE) << k.name;
    for (const auto& other : keys) {
      if (other.code == k.code) continue;
      EXPECT_EQ(KeyOf(didll_.get(), mine.get(), other.code), VARIANT_FALSE) << other.name;
    }
    // By name too: the result comes back as a boolean variant.
    Call get;
    get.args = {MakeUnknown(mine.get()), MakeI4(k.code)};
    EXPECT_EQ(get.On(didll_.get(), brask::DISPID_GetKey, DISPATCH_METHOD | DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(get.result.vt, VT_BOOL);
    EXPECT_EQ(get.result.boolVal, VARIANT_TRUE) << k.name;
    Xdotool(std::string("keyup ") + k.name);
    EXPECT_TRUE(Eventually([&] { return KeyOf(didll_.get(), mine.get(), k.code) == VARIANT_FALSE; })) << k.name;
  }
}

// The keyboard is background: its keys read while another window has the focus.
TEST_F(DIDLLKeyboard, KeysReadWhileAnotherWindowHasTheFocus) {
  Owned<IInputDevice> keyboard;
  ASSERT_EQ(didll_->InitKeyBord(id_, keyboard.out()), S_OK);
  SDL_Window* other = SDL_CreateWindow("other", 100, 0, 64, 64, SDL_WINDOW_SHOWN);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  SDL_RaiseWindow(other);
  SDL_SetWindowInputFocus(other);
  ASSERT_TRUE(Eventually([&] { return SDL_GetKeyboardFocus() == other; })) << "the other window never got the focus";
  for (const auto& [name, code] : {std::pair{"x", 0x2D}, std::pair{"Left", 0xCB}}) {
    Xdotool(std::string("keydown ") + name);
    EXPECT_TRUE(Eventually([&] { return KeyOf(didll_.get(), keyboard.get(), code) == VARIANT_TRUE; })) << name;
    Xdotool(std::string("keyup ") + name);
    EXPECT_TRUE(Eventually([&] { return KeyOf(didll_.get(), keyboard.get(), code) == VARIANT_FALSE; })) << name;
  }
  SDL_DestroyWindow(other);
}

TEST_F(DIDLLKeyboard, CodesOutsideTheTableAndAnUnacquiredKeyboardReadUp) {
  Owned<IInputDevice> keyboard;
  ASSERT_EQ(didll_->InitKeyBord(id_, keyboard.out()), S_OK);
  Xdotool("keydown z");
  ASSERT_TRUE(Eventually([&] { return KeyOf(didll_.get(), keyboard.get(), 0x2C) == VARIANT_TRUE; }))
      << "the key never read as down";
  // 300 is Z's code plus 256: it must not wrap round onto Z.
  for (int32_t code : {300, 256, -1, -212, 0x2C + 65536}) {
    EXPECT_EQ(KeyOf(didll_.get(), keyboard.get(), code), VARIANT_FALSE) << code;
  }
  ASSERT_EQ(keyboard->Unacquire(), S_OK);
  EXPECT_EQ(KeyOf(didll_.get(), keyboard.get(), 0x2C), VARIANT_FALSE) << "unacquired";
  ASSERT_EQ(keyboard->Acquire(), S_OK);
  EXPECT_EQ(KeyOf(didll_.get(), keyboard.get(), 0x2C), VARIANT_TRUE) << "acquired again";
  Xdotool("keyup z");
}

TEST_F(DIDLLKeyboard, SettingUpAgainReleasesTheOldKeyboard) {
  IInputDevice* slot = nullptr;
  ASSERT_EQ(didll_->InitKeyBord(id_, &slot), S_OK);
  IInputDevice* first = slot;
  ASSERT_NE(first, nullptr);
  first->AddRef();  // ours besides the slot's, to see the library drop the slot's one
  ASSERT_EQ(didll_->InitKeyBord(id_, &slot), S_OK);
  Owned<IInputDevice> second(slot);
  EXPECT_NE(slot, first);
  EXPECT_EQ(first->Release(), 0u);
}

// Pads ------------------------------------------------------------------------------

class DIDLLPads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void SetUp() override {
    didll_ = CreateDIDLL();
    ASSERT_TRUE(didll_) << "no DIDLL object";
    ASSERT_EQ(didll_->Init(), S_OK);
  }
  void TearDown() override {
    for (int i = count_ - 1; i >= 0; --i) {
      const SDL_JoystickID id = SDL_JoystickInstanceID(pads_[i]);
      SDL_JoystickClose(pads_[i]);
      Detach(id);
    }
  }
  // A virtual pad after those attached before; kept open to set its values.
  SDL_Joystick* Attach(int axes, int buttons) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    EXPECT_NE(joy, nullptr) << SDL_GetError();
    pads_[count_++] = joy;
    return joy;
  }
  static void Detach(SDL_JoystickID id) {
    for (int d = 0; d < SDL_NumJoysticks(); ++d) {
      if (SDL_JoystickGetDeviceInstanceID(d) == id) SDL_JoystickDetachVirtual(d);
    }
  }

  Owned<_DIDLL> didll_;
  SDL_Joystick* pads_[4] = {};
  int count_ = 0;
};

TEST_F(DIDLLPads, TheFirstPadWithTwoAxesAndEightButtonsIsChosenAndRead) {
  SDL_Joystick* small = Attach(2, 4);  // too few buttons: skipped
  SDL_Joystick* pad = Attach(2, 8);
  Owned<IInputDevice> device;
  VarBool found = VARIANT_FALSE;
  ASSERT_EQ(TableOf(didll_.get()).InitJoyPad(didll_.get(), 0, device.voids(), &found), S_OK);
  EXPECT_EQ(found, VARIANT_TRUE);
  ASSERT_TRUE(device) << "InitJoyPad made no device";

  SDL_JoystickSetVirtualAxis(pad, 0, -32768);
  SDL_JoystickSetVirtualAxis(pad, 1, 32767);
  SDL_JoystickSetVirtualButton(pad, 2, 1);
  SDL_JoystickSetVirtualButton(pad, 5, 1);
  SDL_JoystickSetVirtualButton(small, 0, 1);  // the skipped pad's button must not show
  int32_t x = 1, y = 1;
  VarBool bt[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(TableOf(didll_.get())
                .GetJoy(didll_.get(), device.get(), MakeBool(true), &x, &y, &bt[0], &bt[1], &bt[2], &bt[3], &bt[4],
                        &bt[5], &bt[6], &bt[7]),
            S_OK);
  EXPECT_EQ(x, -5000);
  EXPECT_EQ(y, 5000);
  const VarBool expected[8] = {0, 0, -1, 0, 0, -1, 0, 0};
  for (int n = 0; n < 8; ++n) EXPECT_EQ(bt[n], expected[n]) << "BT" << n;

  // By name with only the first four parameters: the axes are written.
  SDL_JoystickSetVirtualAxis(pad, 0, 32767);
  Call four;
  four.args = {MakeUnknown(device.get()), MakeBool(true), MakeRefI4(&x), MakeRefI4(&y)};
  EXPECT_EQ(four.On(didll_.get(), brask::DISPID_GetJoy), S_OK);
  EXPECT_EQ(x, 5000);
  EXPECT_EQ(y, 5000);

  // Some buttons left out in the middle: only those given are written.
  VarBool b2 = 7, b5 = 7, b7 = 7;
  Call some;
  some.args = {
      MakeUnknown(device.get()), MakeI4(1),     MakeRefI4(&x), MakeRefI4(&y),    MakeMissing(), MakeMissing(),
      MakeRefBool(&b2),          MakeMissing(), MakeMissing(), MakeRefBool(&b5), MakeMissing(), MakeRefBool(&b7)};
  EXPECT_EQ(some.On(didll_.get(), brask::DISPID_GetJoy), S_OK);
  EXPECT_EQ(b2, VARIANT_TRUE);
  EXPECT_EQ(b5, VARIANT_TRUE);
  EXPECT_EQ(b7, VARIANT_FALSE);
}

TEST_F(DIDLLPads, AFalseEmptyOrNullFlagWritesNothingEvenWithAPadHeld) {
  SDL_Joystick* pad = Attach(2, 8);
  Owned<IInputDevice> device;
  VarBool found = VARIANT_FALSE;
  ASSERT_EQ(didll_->InitJoyPad(0, device.out(), &found), S_OK);
  ASSERT_EQ(found, VARIANT_TRUE);
  SDL_JoystickSetVirtualAxis(pad, 0, 32767);
  SDL_JoystickSetVirtualButton(pad, 0, 1);
  VarBool falseVar = VARIANT_FALSE;
  Variant byRefFalse = MakeRefBool(&falseVar);
  for (const Variant& flag : {MakeBool(false), Variant{}, MakeNull(), MakeI4(0), byRefFalse}) {
    int32_t x = 123, y = 456;
    VarBool bt[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    Call c;
    c.args = {MakeUnknown(device.get()), flag, MakeRefI4(&x), MakeRefI4(&y)};
    for (VarBool& b : bt) c.args.push_back(MakeRefBool(&b));
    EXPECT_EQ(c.On(didll_.get(), brask::DISPID_GetJoy), S_OK) << flag.vt;
    EXPECT_EQ(x, 123) << flag.vt;
    EXPECT_EQ(y, 456) << flag.vt;
    for (VarBool b : bt) EXPECT_EQ(b, 5) << flag.vt;
  }
}

TEST_F(DIDLLPads, ALostPadOrAKeyboardGivesAFailedReadAndUntouchedOutputs) {
  SDL_Joystick* pad = Attach(2, 8);
  Owned<IInputDevice> device, keyboard;
  VarBool found = VARIANT_FALSE;
  ASSERT_EQ(didll_->InitJoyPad(0, device.out(), &found), S_OK);
  ASSERT_EQ(didll_->InitKeyBord(0, keyboard.out()), S_OK);
  const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
  SDL_JoystickClose(pad);
  count_ = 0;
  Detach(id);
  for (IInputDevice* d : {device.get(), keyboard.get()}) {
    int32_t x = 123, y = 456;
    VarBool b0 = 5;
    const Status s =
        didll_->GetJoy(d, MakeBool(true), &x, &y, &b0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Failed(s)) << std::hex << s;
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
    EXPECT_EQ(b0, 5);
  }
  EXPECT_EQ(KeyOf(didll_.get(), device.get(), 0x2C), VARIANT_FALSE) << "a pad has no keys";
}

// No usable pad: the flag stays as it was. A pad that was tried and skipped leaves
// the device unset, releasing what the client passed in; with none attached it is untouched.
TEST_F(DIDLLPads, WithoutAUsablePadTheFlagStaysAndTheDeviceIsOnlyClearedAfterATry) {
  Owned<IInputDevice> keyboard;
  ASSERT_EQ(didll_->InitKeyBord(0, keyboard.out()), S_OK);
  IInputDevice* slot = keyboard.get();
  VarBool found = VARIANT_FALSE;
  ASSERT_EQ(SDL_NumJoysticks(), 0);
  ASSERT_EQ(didll_->InitJoyPad(0, &slot, &found), S_OK);
  EXPECT_EQ(found, VARIANT_FALSE);
  EXPECT_EQ(slot, keyboard.get());

  Attach(1, 8);        // one axis
  Attach(2, 7);        // seven buttons
  keyboard->AddRef();  // the slot's reference, which the library is to release
  ASSERT_EQ(didll_->InitJoyPad(0, &slot, &found), S_OK);
  EXPECT_EQ(found, VARIANT_FALSE);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(keyboard->AddRef(), 2u) << "the library released the old device once";
  keyboard->Release();
}

}  // namespace
}  // namespace brasktest
