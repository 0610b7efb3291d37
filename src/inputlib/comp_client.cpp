#include "inputlib/comp_client.h"

#include <dlfcn.h>

#include <cstdio>

#include "inputlib/comp_registry.h"

namespace comp {

Status CreateInstanceByProgId(std::string_view progId, const Guid& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const std::optional<Guid> clsid = ClassFromProgId(progId);
  if (!clsid) return REGDB_E_CLASSNOTREG;
  const std::optional<ClassRegistration> reg = FindClass(*clsid);
  if (!reg) return REGDB_E_CLASSNOTREG;
  // Loaded for good: the objects it hands out live in its code. Local symbols, so two
  // libraries built from the same sources keep their own copies.
  void* lib = dlopen(reg->libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "cannot load %s: %s\n", reg->libraryPath.c_str(), dlerror());
    return REGDB_E_CLASSNOTREG;
  }
  auto getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(lib, "DllGetClassObject"));
  if (!getClassObject) return REGDB_E_CLASSNOTREG;
  IClassFactory* factory = nullptr;
  Status s = getClassObject(&*clsid, &IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (Failed(s)) return s;
  s = factory->CreateInstance(nullptr, iid, out);
  factory->Release();
  return s;
}

}  // namespace comp
