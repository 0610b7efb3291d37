#include "client_fixture.h"

#include <cstdlib>

#include "inputlib/comp_client.h"

namespace brasktest {

std::string LibraryPath() {
  const char* p = std::getenv("BRASK_LIBRARY");
  return p ? p : "";
}

Library::Library() { handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL); }
Library::~Library() {
  if (handle) dlclose(handle);
}

Owned<brask::_DIDLL> CreateDIDLL() {
  void* p = nullptr;
  const Status s = comp::CreateInstanceByProgId(brask::progIdDIDLL, brask::IID__DIDLL, &p);
  EXPECT_EQ(s, comp::S_OK);
  return Owned<brask::_DIDLL>(static_cast<brask::_DIDLL*>(p));
}

Status Call::On(comp::IDispatch* object, comp::DispId id, uint16_t flags) {
  std::vector<Variant> reversed(args.rbegin(), args.rend());
  comp::DispParams params;
  params.args = reversed.data();
  params.count = static_cast<uint32_t>(reversed.size());
  result = Variant{};
  status = object->Invoke(id, comp::IID_NULL, 0, flags, &params, &result, &argError);
  return status;
}

comp::DispId IdOf(comp::IDispatch* object, const char* name) {
  comp::DispId id = comp::DISPID_UNKNOWN;
  object->GetIDsOfNames(comp::IID_NULL, &name, 1, 0, &id);
  return id;
}

}  // namespace brasktest
