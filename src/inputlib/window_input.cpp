/*
 * Wraps the platform's DirectInput object so that the keyboard it creates comes back inside a
 * device that tests the window, while pads and enumeration pass straight through. The id stored by
 * SetCooperativeLevel decides which window each later keyboard read is judged against.
 */
#include "inputlib/window_input.h"

#include <SDL.h>

#include <cstring>

#include "platform/input/input_server_keys.h"

namespace brask {

namespace {

// The platform's keyboard with the focus test in front of its state.
class WindowKeyboard final : public dx::InputDevice {
 public:
  explicit WindowKeyboard(dx::InputDevicePtr inner) : inner_(std::move(inner)) {}

  void SetCommonDataFormat(int32_t format) override { inner_->SetCommonDataFormat(format); }
  void SetCooperativeLevel(int32_t hwnd, int32_t flags) override {
    inner_->SetCooperativeLevel(hwnd, flags);
    // Stored only after the inner call returns, so if that throws, the previous id stays in force.
    hwnd_ = hwnd;
  }
  void SetProperty(const std::string& guid, const dx::PropRange& prop) override { inner_->SetProperty(guid, prop); }
  void GetObjectInfo(int32_t offset, int32_t how) override { inner_->GetObjectInfo(offset, how); }
  void Acquire() override { inner_->Acquire(); }
  void Unacquire() override { inner_->Unacquire(); }
  void Poll() override { inner_->Poll(); }
  // Background where the X server can be asked; else only while the window has the focus.
  void GetDeviceStateKeyboard(uint8_t state[256]) override {
    inner_->GetDeviceStateKeyboard(state);
    // An id that SDL doesn't know gives a null window, just as 0 does.
    SDL_Window* window = hwnd_ != 0 ? SDL_GetWindowFromID(static_cast<Uint32>(hwnd_)) : nullptr;
    if (plat::AddServerKeys(window, state)) return;
    // Clears all 256 bytes, so a key still held when the focus moves away reads as up.
    if (!WindowHasFocus()) std::memset(state, 0, 256);
  }
  void GetDeviceStateJoystick(dx::JoyState& state) override { inner_->GetDeviceStateJoystick(state); }

 private:
  bool WindowHasFocus() const {
    if (hwnd_ == 0) return false;  // SDL window ids start at 1
    // Null when no window of this process has the focus. With hwnd_ 3 and the focus on window 2,
    // the test fails too.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus && static_cast<int32_t>(SDL_GetWindowID(focus)) == hwnd_;
  }

  dx::InputDevicePtr inner_;
  int32_t hwnd_ = 0;
};

class WindowInput final : public dx::DirectInput {
 public:
  explicit WindowInput(std::shared_ptr<dx::DirectInput> inner) : inner_(std::move(inner)) {}

  dx::InputDevicePtr CreateDevice(const std::string& guid) override {
    dx::InputDevicePtr device = inner_->CreateDevice(guid);
    // Only this exact name is wrapped; a pad's instance id returns the platform's device itself.
    if (guid == "GUID_SysKeyboard") return std::make_shared<WindowKeyboard>(std::move(device));
    return device;
  }
  std::shared_ptr<dx::DeviceEnum> GetDIEnumDevices(int32_t type, int32_t flags) override {
    return inner_->GetDIEnumDevices(type, flags);
  }

 private:
  std::shared_ptr<dx::DirectInput> inner_;
};

}  // namespace

std::shared_ptr<dx::DirectInput> WindowDirectInput(std::shared_ptr<dx::DirectInput> platform) {
  return std::make_shared<WindowInput>(std::move(platform));
}

}  // namespace brask
