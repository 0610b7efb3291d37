/*
 * Wraps a platform input device in a reference-counted component object and gets it back out
 * again. StoreDevice puts a new wrapper into a client's slot, where the client owns it. DeviceOf
 * unwraps by asking for a private interface id, so an object that refuses that id gives null
 * rather than a bad cast.
 */
#include "inputlib/device_object.h"

#include "inputlib/comp_object.h"

namespace brask {

namespace {

// Asked for only by this library: the answer proves the object is one of ours.
constexpr comp::Guid IID_DeviceObject{0xBBE33E34, 0x38AB, 0x480B, {0xA8, 0x9B, 0xC3, 0x43, 0xCF, 0x8F, 0x75, 0xE5}};

class DeviceObject final : public comp::Object<IInputDevice> {
 public:
  explicit DeviceObject(dx::InputDevicePtr device) : device_(std::move(device)) {}

  Status Acquire() override {
    return Call([](dx::InputDevice& d) { d.Acquire(); });
  }
  Status Unacquire() override {
    return Call([](dx::InputDevice& d) { d.Unacquire(); });
  }

  const dx::InputDevicePtr& Device() const { return device_; }

 private:
  // Turns a DxError into a status, so that it does not cross the interface as an exception.
  // Requires a non-null device_.
  template <class F>
  Status Call(F step) {
    try {
      step(*device_);
      return comp::S_OK;
    } catch (const dx::DxError& e) { return comp::StatusFromError(e.number); }
  }

  bool Answers(const comp::Guid& iid) const override { return iid == IID_IInputDevice || iid == IID_DeviceObject; }

  dx::InputDevicePtr device_;
};

}  // namespace

IInputDevice* MakeDeviceObject(dx::InputDevicePtr device) { return new DeviceObject(std::move(device)); }

dx::InputDevicePtr DeviceOf(comp::IUnknown* p) {
  if (!p) return nullptr;
  void* ours = nullptr;
  if (comp::Failed(p->QueryInterface(IID_DeviceObject, &ours))) return nullptr;
  // The answer to the private id is always a DeviceObject of this library.
  auto* object = static_cast<DeviceObject*>(static_cast<IInputDevice*>(ours));
  dx::InputDevicePtr device = object->Device();
  // Pays back the reference QueryInterface added, after the device has been copied out.
  object->Release();
  return device;
}

void StoreDevice(IInputDevice** slot, dx::InputDevicePtr device) {
  // The old object is released last: if making the new one throws, the slot still owns the old
  // one.
  IInputDevice* old = *slot;
  *slot = device ? MakeDeviceObject(std::move(device)) : nullptr;
  if (old) old->Release();
}

}  // namespace brask
