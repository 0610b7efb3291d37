// What the client tests share: the library as a client loads it, objects that
// release themselves, the raw interface table of _DIDLL, and a parameter array
// built in the caller's order.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inputlib/brask_dll.h"
#include "inputlib/comp.h"

namespace brasktest {

using comp::Status;
using comp::VarBool;
using comp::Variant;

// The built library's path, from the environment the test script sets.
std::string LibraryPath();

// The library loaded by path (the loader keeps one copy however often it is opened).
struct Library {
  void* handle = nullptr;
  Library();
  ~Library();
  template <class F>
  F Entry(const char* name) const {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  Status CanUnloadNow() const { return Entry<comp::CanUnloadNowFn>("DllCanUnloadNow")(); }
};

// An interface pointer released when it goes out of scope.
template <class T>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* p) : p_(p) {}
  ~Owned() { Reset(); }
  Owned(Owned&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      Reset();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** out() {
    Reset();
    return &p_;
  }
  void** voids() { return reinterpret_cast<void**>(out()); }
  comp::IUnknown** unknowns() { return reinterpret_cast<comp::IUnknown**>(out()); }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// A new DIDLL through the registration store, by prog id.
Owned<brask::_DIDLL> CreateDIDLL();

// The interface table of _DIDLL as a C client sees it: function pointers that take
// the object first, in slot order.
struct DIDLLTable {
  Status (*QueryInterface)(void*, const comp::Guid*, void**);
  uint32_t (*AddRef)(void*);
  uint32_t (*Release)(void*);
  Status (*GetTypeInfoCount)(void*, uint32_t*);
  Status (*GetTypeInfo)(void*, uint32_t, uint32_t, void**);
  Status (*GetIDsOfNames)(void*, const comp::Guid*, const char* const*, uint32_t, uint32_t, comp::DispId*);
  Status (*Invoke)(void*, comp::DispId, const comp::Guid*, uint32_t, uint16_t, comp::DispParams*, Variant*, uint32_t*);
  Status (*GetJoy)(void*, void*, Variant, int32_t*, int32_t*, VarBool*, VarBool*, VarBool*, VarBool*, VarBool*,
                   VarBool*, VarBool*, VarBool*);
  Status (*GetKey)(void*, void*, int32_t, VarBool*);
  Status (*Init)(void*);
  Status (*InitJoyPad)(void*, int32_t, void**, VarBool*);
  Status (*InitKeyBord)(void*, int32_t, void**);
};
inline const DIDLLTable& TableOf(void* object) { return **static_cast<DIDLLTable**>(object); }

// Arguments in the order a caller writes them; Invoke gets them reversed.
struct Call {
  std::vector<Variant> args;
  Status status = comp::S_OK;
  uint32_t argError = 0xFFFFFFFF;
  Variant result;
  Status On(comp::IDispatch* object, comp::DispId id, uint16_t flags = comp::DISPATCH_METHOD);
};

// The dispatch id of a member found by name (DISPID_UNKNOWN when not found).
comp::DispId IdOf(comp::IDispatch* object, const char* name);

}  // namespace brasktest
