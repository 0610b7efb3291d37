// The class DIDLL: the game's keyboard and pad algorithms behind _DIDLL, on the
// instance's own DirectX objects and the devices that the client passes in.
#pragma once

#include <memory>

#include "inputlib/brask_dll.h"
#include "inputlib/comp_object.h"
#include "platform/dx.h"

namespace brask {

class DIDLL final : public comp::Object<_DIDLL> {
 public:
  Status GetTypeInfoCount(uint32_t* count) override;
  Status GetTypeInfo(uint32_t index, uint32_t locale, void** info) override;
  Status GetIDsOfNames(const comp::Guid& iid, const char* const* names, uint32_t count, uint32_t locale,
                       comp::DispId* ids) override;
  Status Invoke(comp::DispId id, const comp::Guid& iid, uint32_t locale, uint16_t flags, comp::DispParams* params,
                comp::Variant* result, uint32_t* argError) override;

  Status GetJoy(IInputDevice* DIDJoy, comp::Variant BjoyEXIT, int32_t* x, int32_t* y, VarBool* BT0, VarBool* BT1,
                VarBool* BT2, VarBool* BT3, VarBool* BT4, VarBool* BT5, VarBool* BT6, VarBool* BT7) override;
  Status GetKey(IInputDevice* DID, int32_t Key, VarBool* result) override;
  Status Init() override;
  Status InitJoyPad(int32_t hWnd, IInputDevice** DIDJoy, VarBool* BjoyEXIT) override;
  Status InitKeyBord(int32_t hWnd, IInputDevice** DID) override;

 private:
  bool Answers(const comp::Guid& iid) const override;

  // Made by Init, released with the instance.
  std::shared_ptr<dx::DirectInput> diObject_;
};

}  // namespace brask
