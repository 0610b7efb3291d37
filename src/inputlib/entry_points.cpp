// The four entry points of BRASK_DLL and the class factory of DIDLL.
#include <dlfcn.h>

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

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

// This library's own file under the name the loader found it by, in its folder made
// absolute. The name stays: loaded as libBRASK_DLL.so.1, the registration names that link,
// which a newer release of the same interface replaces, not the release's own file.
std::string LibraryPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname) return "";
  const std::filesystem::path loaded(info.dli_fname);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(loaded, error);
  if (error || !loaded.has_filename()) return "";
  const std::filesystem::path folder = std::filesystem::canonical(absolute.parent_path(), error);
  if (error) return "";
  return (folder / loaded.filename()).string();
}

}  // namespace

}  // namespace brask

extern "C" {

comp::Status DllRegisterServer() {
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

comp::Status DllUnregisterServer() {
  return comp::Failed(comp::UnregisterClass(brask::CLSID_DIDLL, brask::progIdDIDLL)) ? comp::SELFREG_E_CLASS
                                                                                     : comp::S_OK;
}

comp::Status DllGetClassObject(const comp::Guid* clsid, const comp::Guid* iid, void** out) {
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

comp::Status DllCanUnloadNow() { return comp::LiveObjects::Count() == 0 ? comp::S_OK : comp::S_FALSE; }

}  // extern "C"
