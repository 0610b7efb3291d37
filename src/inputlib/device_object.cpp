#include "inputlib/device_object.h"

#include "inputlib/comp_object.h"

namespace brask {

namespace {

// Asked for only by this library: the answer proves the object is one of ours.
constexpr comp::Guid IID_DeviceObject{0xBBE33E34, 0x38AB, 0x480B, {0xA8, 0x9B, 0xC3, 0x43, 0xCF, 0x8F, 0x75, 0xE5}};

class DeviceObject final : public IInputDevice {
 public:
  explicit DeviceObject(dx::InputDevicePtr device) : device_(std::move(device)) {}

  Status QueryInterface(const comp::Guid& iid, void** out) override {
    if (!out) return comp::E_POINTER;
    if (iid == comp::IID_IUnknown || iid == IID_IInputDevice || iid == IID_DeviceObject) {
      AddRef();
      *out = static_cast<IInputDevice*>(this);
      return comp::S_OK;
    }
    *out = nullptr;
    return comp::E_NOINTERFACE;
  }
  uint32_t AddRef() override { return refs_.Up(); }
  uint32_t Release() override {
    const uint32_t n = refs_.Down();
    if (n == 0) delete this;
    return n;
  }

  Status Acquire() override { return Call([](dx::InputDevice& d) { d.Acquire(); }); }
  Status Unacquire() override { return Call([](dx::InputDevice& d) { d.Unacquire(); }); }

  const dx::InputDevicePtr& Device() const { return device_; }

 private:
  template <class F>
  Status Call(F step) {
    try {
      step(*device_);
      return comp::S_OK;
    } catch (const dx::DxError& e) {
      return comp::StatusFromError(e.number);
    }
  }

  comp::RefCount refs_;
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
  object->Release();
  return device;
}

void StoreDevice(IInputDevice** slot, dx::InputDevicePtr device) {
  IInputDevice* old = *slot;
  *slot = device ? MakeDeviceObject(std::move(device)) : nullptr;
  if (old) old->Release();
}

}  // namespace brask
