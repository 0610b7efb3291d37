// The four entry points of BRASK_DLL and the class factory of DIDLL.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "inputlib/DIDLL.h"
#include "inputlib/brask_dll.h"
#include "inputlib/comp_registry.h"

namespace brask {

namespace {

class Factory final : public comp::Object<comp::IClassFactory> {
 public:
  Status CreateInstance(comp::IUnknown* outer, const comp::Guid& iid, void** out) override {
    if (!out) return comp::E_POINTER;
    *out = nullptr;
    if (outer) return comp::CLASS_E_NOAGGREGATION;
    DIDLL* object = new (std::nothrow) DIDLL();
    if (!object) return comp::E_FAIL;
    const Status s = object->QueryInterface(iid, out);
    object->Release();  // the new object's own reference: with a failed query it goes at once
    return s;
  }

  Status LockServer(bool lock) override {
    if (lock) {
      comp::LiveObjects::Lock();
      return comp::S_OK;
    }
    return comp::LiveObjects::Unlock() ? comp::S_OK : comp::E_UNEXPECTED;
  }

 private:
  bool Answers(const comp::Guid& iid) const override { return iid == comp::IID_IClassFactory; }
};

// This library's own file, as the loader found it, made absolute.
std::string LibraryPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname) return "";
  char resolved[PATH_MAX];
  if (!realpath(info.dli_fname, resolved)) return "";
  return resolved;
}

}  // namespace

}  // namespace brask

extern "C" {

__attribute__((visibility("default"))) comp::Status DllRegisterServer() {
  const std::string path = brask::LibraryPath();
  if (path.empty()) return comp::SELFREG_E_CLASS;
  comp::ClassRegistration reg;
  reg.clsid = brask::CLSID_DIDLL;
  reg.name = "DIDLL";
  reg.libraryPath = path;
  reg.threadingModel = "Apartment";
  reg.progId = brask::progIdDIDLL;
  return comp::Failed(comp::RegisterClass(reg)) ? comp::SELFREG_E_CLASS : comp::S_OK;
}

__attribute__((visibility("default"))) comp::Status DllUnregisterServer() {
  return comp::Failed(comp::UnregisterClass(brask::CLSID_DIDLL, brask::progIdDIDLL)) ? comp::SELFREG_E_CLASS
                                                                                     : comp::S_OK;
}

__attribute__((visibility("default"))) comp::Status DllGetClassObject(const comp::Guid* clsid, const comp::Guid* iid,
                                                                      void** out) {
  if (!out) return comp::E_POINTER;
  *out = nullptr;
  if (!clsid || !iid) return comp::E_INVALIDARG;
  if (!(*clsid == brask::CLSID_DIDLL)) return comp::CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) brask::Factory();
  if (!factory) return comp::E_FAIL;
  const comp::Status s = factory->QueryInterface(*iid, out);
  factory->Release();
  return s;
}

__attribute__((visibility("default"))) comp::Status DllCanUnloadNow() {
  return comp::LiveObjects::Count() == 0 ? comp::S_OK : comp::S_FALSE;
}

}  // extern "C"
