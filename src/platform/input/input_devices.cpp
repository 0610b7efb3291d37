#include "platform/input/input_devices.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/backend.h"
#include "platform/dx_errors.h"
#include "platform/input/input_axis.h"
#include "platform/input/input_keymap.h"

namespace plat {

namespace {

constexpr int32_t DIDEVTYPE_ALL = 0, DIDEVTYPE_KEYBOARD = 3, DIDEVTYPE_JOYSTICK = 4;
constexpr int32_t DIFORMAT_KEYBOARD = 1, DIFORMAT_JOYSTICK = 3, DIFORMAT_JOYSTICK2 = 4;
constexpr int32_t DISCL_EXCLUSIVE = 1, DISCL_NONEXCLUSIVE = 2, DISCL_FOREGROUND = 4, DISCL_BACKGROUND = 8;
constexpr int32_t DIPH_DEVICE = 0, DIPH_BYOFFSET = 1;
constexpr int32_t offsetX = 0, offsetY = 4, offsetButton0 = 48, joyButtons = 32;
const char* const keyboardGuid = "GUID_SysKeyboard";
// The pad that stands in for the recorded one while a replay plays.
const char* const replayPadGuid = "{52504C59-0000-0000-0000-000000000000}";

[[noreturn]] void Fail(int32_t number, const char* text) { throw dx::DxError(number, text); }

// Without a journal every reading is the live one, and no replay plays.
class LiveReadings final : public InputJournal {
 public:
  void Keys(uint8_t[256]) override {}
  int32_t PadPoll(int32_t liveError) override { return liveError; }
  int32_t PadState(dx::JoyState&, int32_t liveError) override { return liveError; }
  bool Playing() override { return false; }
  bool ReplayPad() override { return false; }
};

// What every device shares: the data format, the cooperative level and acquisition.
class DeviceBase : public dx::InputDevice {
 public:
  void SetCooperativeLevel(int32_t hwnd, int32_t flags) override {
    const int32_t excl = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const int32_t fore = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if ((flags & ~15) != 0 || (excl != DISCL_EXCLUSIVE && excl != DISCL_NONEXCLUSIVE) ||
        (fore != DISCL_FOREGROUND && fore != DISCL_BACKGROUND)) {
      Fail(DIERR_INVALIDPARAM, "bad cooperative level");
    }
    CheckCooperativeLevel(flags);
    hwnd_ = hwnd;
    cooperative_ = flags;
  }
  void Acquire() override {
    if (format_ == 0) Fail(DIERR_INVALIDPARAM, "no data format set");
    acquired_ = true;
  }
  void Unacquire() override { acquired_ = false; }

 protected:
  virtual void CheckCooperativeLevel(int32_t) {}
  void SetFormat(int32_t format) {
    if (acquired_) Fail(DIERR_ACQUIRED, "device is acquired");
    format_ = format;
  }
  void RequireAcquired() const {
    if (!acquired_) Fail(DIERR_NOTACQUIRED, "device not acquired");
  }

  int32_t format_ = 0;
  int32_t hwnd_ = 0;
  int32_t cooperative_ = 0;
  bool acquired_ = false;
};

class KeyboardDevice final : public DeviceBase {
 public:
  explicit KeyboardDevice(InputJournal& journal) : journal_(journal) {}
  void SetCommonDataFormat(int32_t format) override {
    if (format != DIFORMAT_KEYBOARD) Fail(DIERR_INVALIDPARAM, "not a keyboard format");
    SetFormat(format);
  }
  void SetProperty(const std::string&, const dx::PropRange&) override {
    Fail(DIERR_UNSUPPORTED, "keyboard has no such property");
  }
  // An object per key that has a scan code.
  void GetObjectInfo(int32_t offset, int32_t how) override {
    if (how != DIPH_BYOFFSET) Fail(DIERR_INVALIDPARAM, "objects are found by offset");
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
      if (offset != 0 && ScanCodeFromSdl(s) == offset) return;
    }
    Fail(DIERR_OBJECTNOTFOUND, "no such key");
  }
  void Poll() override { RequireAcquired(); }
  void GetDeviceStateKeyboard(uint8_t state[256]) override {
    RequireAcquired();
    B().CountPoll();
    B().ReadKeyboard(state);
    journal_.Keys(state);
  }
  void GetDeviceStateJoystick(dx::JoyState&) override { Fail(DIERR_INVALIDPARAM, "keyboard has no joystick state"); }

 protected:
  // As DirectInput: a keyboard cannot be had exclusively in the background.
  void CheckCooperativeLevel(int32_t flags) override {
    if ((flags & DISCL_EXCLUSIVE) && (flags & DISCL_BACKGROUND))
      Fail(DIERR_UNSUPPORTED, "exclusive background keyboard");
  }

 private:
  InputJournal& journal_;
};

class PadDevice final : public DeviceBase {
 public:
  PadDevice(SDL_Joystick* joy, InputJournal& journal) : joy_(joy), journal_(journal) {
    axes_ = SDL_JoystickNumAxes(joy_);
    buttons_ = SDL_JoystickNumButtons(joy_);
    hats_ = SDL_JoystickNumHats(joy_);
  }
  ~PadDevice() override { SDL_JoystickClose(joy_); }
  PadDevice(const PadDevice&) = delete;
  PadDevice& operator=(const PadDevice&) = delete;

  void SetCommonDataFormat(int32_t format) override {
    if (format != DIFORMAT_JOYSTICK && format != DIFORMAT_JOYSTICK2) Fail(DIERR_INVALIDPARAM, "not a joystick format");
    SetFormat(format);
  }

  void SetProperty(const std::string& guid, const dx::PropRange& prop) override {
    AxisProps* targets[2] = {nullptr, nullptr};
    if (prop.lHow == DIPH_DEVICE && prop.lObj == 0) {
      targets[0] = &props_[0];
      targets[1] = &props_[1];
    } else if (prop.lHow == DIPH_BYOFFSET && HasXY() && (prop.lObj == offsetX || prop.lObj == offsetY)) {
      targets[0] = &props_[prop.lObj == offsetX ? 0 : 1];
    } else if (prop.lHow == DIPH_BYOFFSET || prop.lHow == DIPH_DEVICE) {
      Fail(DIERR_OBJECTNOTFOUND, "no such axis");
    } else {
      Fail(DIERR_INVALIDPARAM, "bad property header");
    }
    for (AxisProps* p : targets) {
      if (!p) continue;
      if (guid == "DIPROP_DEADZONE" || guid == "DIPROP_SATURATION") {
        if (prop.lData < 0 || prop.lData > 10000) Fail(DIERR_INVALIDPARAM, "value outside 0..10000");
        (guid == "DIPROP_DEADZONE" ? p->deadZone : p->saturation) = prop.lData;
      } else if (guid == "DIPROP_RANGE") {
        if (prop.lMin >= prop.lMax) Fail(DIERR_INVALIDPARAM, "empty range");
        p->min = prop.lMin;
        p->max = prop.lMax;
      } else {
        Fail(DIERR_UNSUPPORTED, "unsupported property");
      }
    }
  }

  // X and Y exist when SDL gives at least two axes; button n when it gives more than n buttons.
  void GetObjectInfo(int32_t offset, int32_t how) override {
    if (how != DIPH_BYOFFSET) Fail(DIERR_INVALIDPARAM, "objects are found by offset");
    if ((offset == offsetX || offset == offsetY) && HasXY()) return;
    const int32_t button = offset - offsetButton0;
    if (button >= 0 && button < joyButtons && button < buttons_) return;
    Fail(DIERR_OBJECTNOTFOUND, "no such object");
  }

  // Virtual pads change only when SDL updates its joysticks.
  void Poll() override {
    RequireAcquired();
    SDL_JoystickUpdate();
    if (int32_t error = journal_.PadPoll(SDL_JoystickGetAttached(joy_) ? 0 : DIERR_INPUTLOST)) Fail(error, "pad lost");
  }

  void GetDeviceStateKeyboard(uint8_t[256]) override { Fail(DIERR_INVALIDPARAM, "pad has no keyboard state"); }

  void GetDeviceStateJoystick(dx::JoyState& state) override {
    RequireAcquired();
    dx::JoyState s;
    int32_t error = DIERR_INPUTLOST;
    if (SDL_JoystickGetAttached(joy_)) {
      error = 0;
      B().CountPoll();
      if (HasXY()) {
        // Many pads report their D-pad as a hat: the first one moves as the stick does.
        const Uint8 hat = hats_ > 0 ? SDL_JoystickGetHat(joy_, 0) : SDL_HAT_CENTERED;
        s.x = AxisWithHat(SDL_JoystickGetAxis(joy_, 0), props_[0], hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT);
        s.y = AxisWithHat(SDL_JoystickGetAxis(joy_, 1), props_[1], hat & SDL_HAT_UP, hat & SDL_HAT_DOWN);
      }
      for (int32_t b = 0; b < joyButtons && b < buttons_; ++b) {
        s.buttons[b] = SDL_JoystickGetButton(joy_, b) ? 0x80 : 0;
      }
    }
    if ((error = journal_.PadState(s, error)) != 0) Fail(error, "pad lost");
    state = s;
  }

 private:
  bool HasXY() const { return axes_ >= 2; }

  SDL_Joystick* joy_;
  InputJournal& journal_;
  int32_t axes_ = 0, buttons_ = 0, hats_ = 0;
  AxisProps props_[2];
};

// While a replay plays: a pad of two axes and eight buttons whose every reading is the recorded one.
class ReplayPadDevice final : public DeviceBase {
 public:
  explicit ReplayPadDevice(InputJournal& journal) : journal_(journal) {}
  void SetCommonDataFormat(int32_t format) override {
    if (format != DIFORMAT_JOYSTICK && format != DIFORMAT_JOYSTICK2) Fail(DIERR_INVALIDPARAM, "not a joystick format");
    SetFormat(format);
  }
  void SetProperty(const std::string&, const dx::PropRange&) override {}
  void GetObjectInfo(int32_t offset, int32_t how) override {
    if (how != DIPH_BYOFFSET) Fail(DIERR_INVALIDPARAM, "objects are found by offset");
    if (offset == offsetX || offset == offsetY || (offset >= offsetButton0 && offset < offsetButton0 + 8)) return;
    Fail(DIERR_OBJECTNOTFOUND, "no such object");
  }
  void Poll() override {
    RequireAcquired();
    if (int32_t error = journal_.PadPoll(0)) Fail(error, "pad lost");
  }
  void GetDeviceStateKeyboard(uint8_t[256]) override { Fail(DIERR_INVALIDPARAM, "pad has no keyboard state"); }
  void GetDeviceStateJoystick(dx::JoyState& state) override {
    RequireAcquired();
    B().CountPoll();
    dx::JoyState s;
    if (int32_t error = journal_.PadState(s, 0)) Fail(error, "pad lost");
    state = s;
  }

 private:
  InputJournal& journal_;
};

class Instance final : public dx::DeviceInstance {
 public:
  explicit Instance(std::string guid) : guid_(std::move(guid)) {}
  std::string GetGuidInstance() override { return guid_; }

 private:
  std::string guid_;
};

// A snapshot taken when the enumeration was asked for, in SDL's order.
class Enumeration final : public dx::DeviceEnum {
 public:
  explicit Enumeration(std::vector<std::string> guids) : guids_(std::move(guids)) {}
  int32_t GetCount() override { return static_cast<int32_t>(guids_.size()); }
  std::shared_ptr<dx::DeviceInstance> GetItem(int32_t index) override {
    if (index < 1 || index > GetCount()) Fail(DIERR_INVALIDPARAM, "no such device in the enumeration");
    return std::make_shared<Instance>(guids_[static_cast<size_t>(index - 1)]);
  }

 private:
  std::vector<std::string> guids_;
};

class DirectInputObject final : public dx::DirectInput {
 public:
  DirectInputObject(bool pads, InputJournal& journal) : pads_(pads), journal_(journal) {}

  dx::InputDevicePtr CreateDevice(const std::string& guid) override {
    if (guid == keyboardGuid) return std::make_shared<KeyboardDevice>(journal_);
    if (journal_.Playing()) {
      if (guid == replayPadGuid && journal_.ReplayPad()) return std::make_shared<ReplayPadDevice>(journal_);
      Fail(DIERR_DEVICENOTREG, "no such input device");
    }
    unsigned id = 0;
    char tail = 0;
    if (pads_ && std::sscanf(guid.c_str(), "{%8X-0000-0000-0000-000000000000%c", &id, &tail) == 2 && tail == '}') {
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == static_cast<SDL_JoystickID>(id)) {
          SDL_Joystick* joy = SDL_JoystickOpen(i);
          if (!joy) break;
          return std::make_shared<PadDevice>(joy, journal_);
        }
      }
    }
    Fail(DIERR_DEVICENOTREG, "no such input device");
  }

  std::shared_ptr<dx::DeviceEnum> GetDIEnumDevices(int32_t type, int32_t) override {
    std::vector<std::string> guids;
    if (type == DIDEVTYPE_ALL || type == DIDEVTYPE_KEYBOARD) guids.emplace_back(keyboardGuid);
    if ((type == DIDEVTYPE_ALL || type == DIDEVTYPE_JOYSTICK) && journal_.Playing()) {
      if (journal_.ReplayPad()) guids.emplace_back(replayPadGuid);
    } else if ((type == DIDEVTYPE_ALL || type == DIDEVTYPE_JOYSTICK) && pads_) {
      SDL_JoystickUpdate();  // takes in pads attached since the last update
      for (int i = 0; i < SDL_NumJoysticks(); ++i) guids.push_back(PadInstanceGuid(SDL_JoystickGetDeviceInstanceID(i)));
    }
    return std::make_shared<Enumeration>(std::move(guids));
  }

 private:
  bool pads_;
  InputJournal& journal_;
};

}  // namespace

bool InitSdlJoysticks() {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  static bool started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  return started;
}

std::string PadInstanceGuid(int32_t sdlInstanceId) {
  char text[48];
  std::snprintf(text, sizeof text, "{%08X-0000-0000-0000-000000000000}", static_cast<unsigned>(sdlInstanceId));
  return text;
}

std::shared_ptr<dx::DirectInput> MakeDirectInput(InputJournal* journal) {
  static LiveReadings live;
  return std::make_shared<DirectInputObject>(InitSdlJoysticks(), journal ? *journal : live);
}

}  // namespace plat
