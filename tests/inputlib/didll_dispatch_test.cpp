// DIDLL as a client finds it: by prog id, through its interface table and by name,
// before any device exists.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "client_fixture.h"
#include "inputlib/comp_client.h"
#include "inputlib/comp_registry.h"

namespace brasktest {
namespace {

using namespace comp;
using brask::_DIDLL;

// Drives the library from outside, the way a client process does, and checks status codes, outputs
// and lifetimes. Objects come from CreateDIDLL or by prog id, and the tests then reach them in
// three ways: C++ calls on the interface, raw slots from TableOf, and Invoke by number, mostly
// through the Call helper. Outputs are often preloaded with odd values, so that "left alone" can
// be told from "written". Two things outlive a single test: the registration store that
// XDG_CONFIG_HOME points to, and the library's tally of live objects and locks, so a test that
// disturbs either must put it back.
TEST(DIDLLRegistration, TheStoreNamesTheLibraryTheClassAndApartmentThreading) {
  const auto clsid = ClassFromProgId("BRASK_DLL.DIDLL");
  ASSERT_TRUE(clsid) << "the prog id is not registered";
  EXPECT_EQ(*clsid, brask::CLSID_DIDLL);
  // The second lookup starts from the class id, so both directions are covered: name to class, and
  // class to library path, threading model and name.
  const auto reg = FindClass(brask::CLSID_DIDLL);
  ASSERT_TRUE(reg) << "the class is not registered";
  // The folder made absolute, the file under the name it was loaded by (a link kept a link).
  const std::filesystem::path loaded(LibraryPath());
  // Only the folder goes through canonical, which throws if the folder does not exist. Started in
  // /work with ../out/lib.so, and no links among the folders, the expected text is /out/lib.so.
  EXPECT_EQ(reg->libraryPath,
            (std::filesystem::canonical(std::filesystem::absolute(loaded).parent_path()) / loaded.filename()).string());
  EXPECT_EQ(reg->threadingModel, "Apartment");
  EXPECT_EQ(reg->progId, "BRASK_DLL.DIDLL");
}

TEST(DIDLLRegistration, UnregisterRemovesItsEntriesOnly) {
  // Copied into a string before setenv runs, because the pointer from getenv may stop being valid
  // once the variable changes.
  const std::string old = std::getenv("XDG_CONFIG_HOME");
  // mkdtemp replaces the X's in place, so this has to be a writable array. Afterwards it holds the
  // real folder name, which both setenv and the final remove_all use.
  char pattern[] = "/tmp/brask-unreg-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // From here on the store is a new, empty one. Unregistering in the shared store would take away
  // the entries that the program's set-up wrote and that CreateDIDLL needs in the other tests.
  setenv("XDG_CONFIG_HOME", pattern, 1);
  // A foreign class sharing the file. IID_IDispatch merely serves as an id that differs from the
  // library's own class.
  ASSERT_EQ(RegisterClass({IID_IDispatch, "Other", "/other.so", "Apartment", "Other.Thing"}), S_OK);
  Library lib;
  ASSERT_EQ(lib.Entry<RegisterServerFn>("DllRegisterServer")(), S_OK);
  ASSERT_TRUE(ClassFromProgId("BRASK_DLL.DIDLL")) << "DllRegisterServer registered nothing";
  ASSERT_EQ(lib.Entry<RegisterServerFn>("DllUnregisterServer")(), S_OK);
  EXPECT_FALSE(ClassFromProgId("BRASK_DLL.DIDLL"));
  EXPECT_FALSE(FindClass(brask::CLSID_DIDLL));
  void* object = nullptr;
  // With the prog id gone, creation has to stop at the lookup and leave the pointer null.
  EXPECT_EQ(CreateInstanceByProgId("BRASK_DLL.DIDLL", brask::IID__DIDLL, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // Both halves of the foreign entry are checked, since the class section and the prog id section
  // could be lost separately.
  EXPECT_TRUE(FindClass(IID_IDispatch));
  EXPECT_TRUE(ClassFromProgId("Other.Thing"));
  setenv("XDG_CONFIG_HOME", old.c_str(), 1);
  std::filesystem::remove_all(pattern);
}

TEST(DIDLLObject, AnswersItsThreeInterfacesWithOnePointer) {
  Owned<_DIDLL> didll = CreateDIDLL();
  ASSERT_TRUE(didll) << "CreateDIDLL made no object";
  for (const Guid& iid : {IID_IUnknown, IID_IDispatch, brask::IID__DIDLL}) {
    Owned<IUnknown> other;
    ASSERT_EQ(didll->QueryInterface(iid, other.voids()), S_OK) << GuidToString(iid);
    // The two pointers have different static types, so they are compared as plain addresses.
    // Equality means that a client may use the pointer from any of the three queries as any of the
    // three interfaces.
    EXPECT_EQ(static_cast<void*>(other.get()), static_cast<void*>(didll.get()));
  }
  // Its own address is a value certain not to be null, so a null after the first refusal must have
  // been stored by QueryInterface.
  void* none = &none;
  // One id belongs to the class factory, one to the device object, and one names a class rather
  // than an interface. None of them may be answered here.
  for (const Guid& iid : {IID_IClassFactory, brask::IID_IInputDevice, brask::CLSID_DIDLL}) {
    EXPECT_EQ(didll->QueryInterface(iid, &none), E_NOINTERFACE) << GuidToString(iid);
    EXPECT_EQ(none, nullptr);
  }
  void* x = nullptr;
  // The two failures come from different stages. The first prog id is not in the store at all; the
  // second is found, but the interface asked for is refused.
  EXPECT_EQ(CreateInstanceByProgId("BRASK_DLL.NoSuchClass", brask::IID__DIDLL, &x), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CreateInstanceByProgId("BRASK_DLL.DIDLL", IID_IClassFactory, &x), E_NOINTERFACE);
  EXPECT_EQ(x, nullptr);
}

TEST(DIDLLNames, MembersAndParametersHaveTheirIds) {
  Owned<_DIDLL> didll = CreateDIDLL();
  ASSERT_TRUE(didll) << "CreateDIDLL made no object";
  // Names match without regard to case, but the spelling is exact: "initkeybord" is found and
  // "InitKeyboard" is not. The numbers run on from 0x60030000 in the order of the methods, and
  // clients may have stored them, so they must not move.
  const struct {
    const char* name;
    DispId id;
  } members[] = {{"GetJoy", 0x60030000},          {"GetKey", 0x60030001},           {"Init", 0x60030002},
                 {"InitJoyPad", 0x60030003},      {"InitKeyBord", 0x60030004},      {"initkeybord", 0x60030004},
                 {"GETKEY", 0x60030001},          {"GetJoyButton", DISPID_UNKNOWN}, {"WaitKeyRelease", DISPID_UNKNOWN},
                 {"InitKeyboard", DISPID_UNKNOWN}};
  for (const auto& m : members) EXPECT_EQ(IdOf(didll.get(), m.name), m.id) << m.name;

  // The first name in each list is the member and the rest are its parameters. A parameter's id is
  // its place counted from zero: "BT7" is names[12] of GetJoy, so its id is 11.
  const std::vector<std::vector<const char*>> withParams = {
      {"GetJoy", "DIDJoy", "BjoyEXIT", "x", "y", "BT0", "BT1", "BT2", "BT3", "BT4", "BT5", "BT6", "BT7"},
      {"GetKey", "DID", "Key"},
      {"InitJoyPad", "hWnd", "DIDJoy", "BjoyEXIT"},
      {"InitKeyBord", "hWnd", "DID"},
  };
  for (const auto& names : withParams) {
    // 12345 is no id that is expected here, so an entry that was never filled shows up.
    std::vector<DispId> ids(names.size(), 12345);
    ASSERT_EQ(didll->GetIDsOfNames(IID_NULL, names.data(), static_cast<uint32_t>(names.size()), 0, ids.data()), S_OK)
        << names[0];
    for (size_t p = 1; p < names.size(); ++p)
      EXPECT_EQ(ids[p], static_cast<DispId>(p - 1)) << names[0] << " " << names[p];
  }
  // A name it does not know: the others are still answered.
  const char* some[] = {"GetKey", "Key", "Button", "did"};
  DispId ids[4];
  // The status reports the one bad name, yet each entry is still filled in: "Key" is parameter 1
  // of GetKey, and "did" matches DID, parameter 0, despite its case.
  EXPECT_EQ(didll->GetIDsOfNames(IID_NULL, some, 4, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], brask::DISPID_GetKey);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  EXPECT_EQ(ids[3], 0);
  // A count of zero tells clients that there is no type information, which is why GetTypeInfo then
  // answers E_NOTIMPL.
  uint32_t count = 99;
  EXPECT_EQ(didll->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  void* info = &info;
  EXPECT_EQ(didll->GetTypeInfo(0, 0, &info), E_NOTIMPL);
}

// Every slot of the table, called as a C client would, answers as its method.
TEST(DIDLLTable, HoldsTheMethodsInSlotOrder) {
  Owned<_DIDLL> didll = CreateDIDLL();
  ASSERT_TRUE(didll) << "CreateDIDLL made no object";
  void* self = didll.get();
  // A slot takes the object as an explicit first argument and interface ids by pointer, unlike the
  // C++ methods. A slot out of place would run another method with the wrong arguments.
  const DIDLLTable& t = TableOf(self);
  void* same = nullptr;
  ASSERT_EQ(t.QueryInterface(self, &IID_IDispatch, &same), S_OK);
  EXPECT_EQ(same, self);
  // didll holds one reference and the QueryInterface above added a second, so AddRef gives 3. The
  // two releases bring it down to the single reference that didll still has to give back.
  EXPECT_EQ(t.AddRef(self), 3u);
  EXPECT_EQ(t.Release(self), 2u);
  EXPECT_EQ(t.Release(self), 1u);
  uint32_t count = 9;
  EXPECT_EQ(t.GetTypeInfoCount(self, &count), S_OK);
  EXPECT_EQ(count, 0u);
  void* info = nullptr;
  EXPECT_EQ(t.GetTypeInfo(self, 0, 0, &info), E_NOTIMPL);
  const char* name = "InitKeyBord";
  DispId id = 0;
  ASSERT_EQ(t.GetIDsOfNames(self, &IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, brask::DISPID_InitKeyBord);
  DispParams none;
  // Init is run by number here, with null for both the result and the argument index, so Invoke
  // has to accept those nulls. InitKeyBord below depends on this step having succeeded.
  EXPECT_EQ(t.Invoke(self, brask::DISPID_Init, &IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr), S_OK);
  void* keyboard = nullptr;
  ASSERT_EQ(t.InitKeyBord(self, 0, &keyboard), S_OK);
  ASSERT_NE(keyboard, nullptr) << "after Init the keyboard is made";
  // The raw pointer arrives carrying a reference of its own, and ownKeyboard takes it over so that
  // it is given back when the test ends.
  Owned<IUnknown> ownKeyboard(static_cast<IUnknown*>(keyboard));
  // 5 is neither VARIANT_TRUE nor VARIANT_FALSE, so finding VARIANT_FALSE afterwards proves that
  // GetKey wrote its answer.
  VarBool down = 5;
  EXPECT_EQ(t.GetKey(self, keyboard, 0x2C, &down), S_OK);
  EXPECT_EQ(down, VARIANT_FALSE);
  VarBool found = VARIANT_FALSE;
  void* pad = nullptr;
  // The results below hold only on a machine without a joystick, so the test stops here if one is
  // attached.
  ASSERT_EQ(SDL_NumJoysticks(), 0);
  EXPECT_EQ(t.InitJoyPad(self, 0, &pad, &found), S_OK) << "after Init the search runs and finds no pad";
  EXPECT_EQ(found, VARIANT_FALSE);
  int32_t x = 8, y = 9;
  // With the flag False the position stays at 8 and 9, and null is accepted for all eight button
  // outputs.
  EXPECT_EQ(t.GetJoy(self, nullptr, MakeBool(false), &x, &y, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr),
            S_OK);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 9);
  // A second Init on the same object must also succeed, even while a keyboard made after the first
  // is still held.
  ASSERT_EQ(t.Init(self), S_OK);
}

// Before Init there is no DirectInput object: the keyboard set-up is silent and
// leaves DID as it was, the pad search fails and leaves the flag as it was. Both
// through the raw table and by name; one case per starting flag.
TEST(DIDLLBeforeInit, KeyboardSilentPadFailsNeitherTouchesItsOutputs) {
  Owned<_DIDLL> didll = CreateDIDLL();
  ASSERT_TRUE(didll) << "CreateDIDLL made no object";
  const DIDLLTable& t = TableOf(didll.get());
  void* did = nullptr;
  // S_OK does not promise a device: before Init the pointer stays null, so a client has to test
  // the pointer as well as the status.
  EXPECT_EQ(t.InitKeyBord(didll.get(), 1, &did), S_OK);
  EXPECT_EQ(did, nullptr);
  // 7 is neither of the two proper boolean values. It catches code that tidies the flag to True or
  // False on the failing path instead of leaving it alone.
  for (VarBool start : {VARIANT_FALSE, VARIANT_TRUE, VarBool{7}}) {
    VarBool flag = start;
    void* pad = nullptr;
    const Status s = t.InitJoyPad(didll.get(), 1, &pad, &flag);
    EXPECT_TRUE(Failed(s)) << std::hex << s;
    EXPECT_EQ(flag, start);
    EXPECT_EQ(pad, nullptr);

    IUnknown* byName = nullptr;
    Call c;
    // The same call through Invoke. The two outputs travel as by-reference variants pointing at
    // byName and flag, so a stray write would land in these locals.
    c.args = {MakeI4(1), MakeRefUnknown(&byName), MakeRefBool(&flag)};
    EXPECT_TRUE(Failed(c.On(didll.get(), brask::DISPID_InitJoyPad)));
    EXPECT_EQ(flag, start);
    EXPECT_EQ(byName, nullptr);
  }
  IUnknown* byName = nullptr;
  Call k;
  k.args = {MakeI4(1), MakeRefUnknown(&byName)};
  EXPECT_EQ(k.On(didll.get(), brask::DISPID_InitKeyBord), S_OK);
  EXPECT_EQ(byName, nullptr);
}

// GetKey without a keyboard, GetJoy with the flag False: success, nothing written.
TEST(DIDLLBeforeInit, QueriesWithoutDevicesReadNothing) {
  Owned<_DIDLL> didll = CreateDIDLL();
  ASSERT_TRUE(didll) << "CreateDIDLL made no object";
  const DIDLLTable& t = TableOf(didll.get());
  // 255 is the last index of a 256-entry key table, while 300 and -1 lie outside it. Without a
  // keyboard all of them succeed, and down still changes from 5 to VARIANT_FALSE.
  for (int32_t key : {0x2C, 0, 255, 300, -1}) {
    VarBool down = 5;
    EXPECT_EQ(t.GetKey(didll.get(), nullptr, key, &down), S_OK);
    EXPECT_EQ(down, VARIANT_FALSE) << key;
  }
  // Four spellings of False: the boolean itself, an empty variant, a null one and the integer 0.
  // Each must convert without an error.
  for (const Variant& flag : {MakeBool(false), Variant{}, MakeNull(), MakeI4(0)}) {
    int32_t x = 111, y = 222;
    // A different value in each button, so that a write to any one of them, or a swap between two,
    // is noticed.
    VarBool bt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(
        t.GetJoy(didll.get(), nullptr, flag, &x, &y, &bt[0], &bt[1], &bt[2], &bt[3], &bt[4], &bt[5], &bt[6], &bt[7]),
        S_OK)
        << flag.vt;
    EXPECT_EQ(x, 111);
    EXPECT_EQ(y, 222);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(bt[n], n + 1);
  }
  // True with no pad object: the call on nothing comes back failed, outputs untouched.
  int32_t x = 111, y = 222;
  EXPECT_TRUE(Failed(t.GetJoy(didll.get(), nullptr, MakeBool(true), &x, &y, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr)));
  EXPECT_EQ(x, 111);
  EXPECT_EQ(y, 222);
  // A value that is no boolean at all.
  EXPECT_TRUE(Failed(t.GetJoy(didll.get(), nullptr, MakeUnknown(didll.get()), &x, &y, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr)));
}

// Invoke refuses what does not fit before calling anything, and says which argument.
TEST(DIDLLInvoke, RefusesWrongTypesCountsAndMembers) {
  Owned<_DIDLL> didll = CreateDIDLL();
  ASSERT_TRUE(didll) << "CreateDIDLL made no object";
  int32_t x = 0, y = 0;
  VarBool b = 0;
  IUnknown* none = nullptr;
  // Arguments are listed in calling order, but argError counts from the last one. In "x by value"
  // x is at index 2 of 4 arguments, so its reversed index is 4 - 1 - 2 = 1. GetJoy passes the
  // count check with four arguments and fails it with three, which means BT0 to BT7 may be left
  // out. Failures that concern no single argument leave argError unset.
  const struct Case {
    const char* what;
    DispId id;
    std::vector<Variant> args;  // in the caller's order
    Status status;
    uint32_t argError;  // index in the reversed array; ~0 when not set
  } cases[] = {
      {"key as an object", brask::DISPID_GetKey, {Variant{}, MakeUnknown(didll.get())}, DISP_E_TYPEMISMATCH, 0},
      {"keyboard not a device", brask::DISPID_GetKey, {MakeUnknown(didll.get()), MakeI4(1)}, DISP_E_TYPEMISMATCH, 1},
      {"keyboard an integer", brask::DISPID_GetKey, {MakeI4(3), MakeI4(1)}, DISP_E_TYPEMISMATCH, 1},
      {"x by value",
       brask::DISPID_GetJoy,
       {Variant{}, MakeBool(false), MakeI4(0), MakeRefI4(&y)},
       DISP_E_TYPEMISMATCH,
       1},
      {"y a boolean",
       brask::DISPID_GetJoy,
       {Variant{}, MakeBool(false), MakeRefI4(&x), MakeRefBool(&b)},
       DISP_E_TYPEMISMATCH,
       0},
      {"BT0 an integer",
       brask::DISPID_GetJoy,
       {Variant{}, MakeBool(false), MakeRefI4(&x), MakeRefI4(&y), MakeRefI4(&x)},
       DISP_E_TYPEMISMATCH,
       0},
      {"flag by value",
       brask::DISPID_InitJoyPad,
       {MakeI4(0), MakeRefUnknown(&none), MakeBool(false)},
       DISP_E_TYPEMISMATCH,
       0},
      {"device by value", brask::DISPID_InitKeyBord, {MakeI4(0), MakeUnknown(nullptr)}, DISP_E_TYPEMISMATCH, 0},
      {"hWnd an object",
       brask::DISPID_InitKeyBord,
       {MakeUnknown(nullptr), MakeRefUnknown(&none)},
       DISP_E_TYPEMISMATCH,
       1},
      {"required x missing",
       brask::DISPID_GetJoy,
       {Variant{}, MakeBool(false), MakeMissing(), MakeRefI4(&y)},
       DISP_E_PARAMNOTFOUND,
       1},
      {"too few", brask::DISPID_GetJoy, {Variant{}, MakeBool(false), MakeRefI4(&x)}, DISP_E_BADPARAMCOUNT, ~0u},
      {"too many", brask::DISPID_GetKey, {Variant{}, MakeI4(1), MakeI4(2)}, DISP_E_BADPARAMCOUNT, ~0u},
      {"arguments to Init", brask::DISPID_Init, {MakeI4(1)}, DISP_E_BADPARAMCOUNT, ~0u},
      {"no such member", 0x60030005, {}, DISP_E_MEMBERNOTFOUND, ~0u},
      {"no such member", 0, {}, DISP_E_MEMBERNOTFOUND, ~0u},
  };
  for (const Case& c : cases) {
    // A new Call for each case keeps an index reported by an earlier case from passing as this
    // one's.
    Call call;
    call.args = c.args;
    EXPECT_EQ(call.On(didll.get(), c.id), c.status) << c.what;
    EXPECT_EQ(call.argError, c.argError) << c.what;
  }
  EXPECT_EQ(IdOf(didll.get(), "NoSuchMethod"), DISPID_UNKNOWN);
  Call get;
  get.args = {Variant{}, MakeI4(1)};
  // The arguments are valid for GetKey, so the refusal can only come from the kind of call: the
  // member is a method and cannot be assigned to.
  EXPECT_EQ(get.On(didll.get(), brask::DISPID_GetKey, 4 /* a property put */), DISP_E_MEMBERNOTFOUND);
  // Invoke's interface id parameter is reserved and has to be IID_NULL. Any other id is refused
  // even though the call to Init is otherwise correct.
  Guid someIid = brask::IID__DIDLL;
  DispParams none0;
  EXPECT_EQ(didll->Invoke(brask::DISPID_Init, someIid, 0, DISPATCH_METHOD, &none0, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

TEST(DIDLLInvoke, NamedArgumentsGoToTheirParameters) {
  Owned<_DIDLL> didll = CreateDIDLL();
  ASSERT_TRUE(didll) << "CreateDIDLL made no object";
  ASSERT_EQ(didll->Init(), S_OK);
  // GetKey(DID:=Nothing, Key:=44), named in the other order: args[0] is Key, args[1] is DID.
  Variant args[2] = {MakeI4(44), Variant{}};
  DispId named[2] = {1, 0};
  DispParams p{args, named, 2, 2};
  // Starting as the integer 9 makes it visible that Invoke replaced both the type and the value.
  // GetKey's answer comes back through this result, not through an extra argument.
  Variant result = MakeI4(9);
  EXPECT_EQ(
      didll->Invoke(brask::DISPID_GetKey, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &p, &result, nullptr),
      S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_FALSE);
  // A parameter number the member does not have.
  DispId wrong[1] = {5};
  Variant one[1] = {MakeI4(1)};
  DispParams q{one, wrong, 1, 1};
  // GetKey has only parameters 0 and 1, so number 5 fits neither. The 0 expected in place of 77 is
  // the position of the offending entry in the argument array.
  uint32_t argError = 77;
  EXPECT_EQ(didll->Invoke(brask::DISPID_GetKey, IID_NULL, 0, DISPATCH_METHOD, &q, nullptr, &argError),
            DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(argError, 0u);
}

// The library may go only once nothing it made is alive and no lock holds it.
TEST(DIDLLUnload, NotWhileAnObjectOrALockLives) {
  Library lib;
  // The tally covers the whole library rather than this test, so an object still alive from an
  // earlier test would already fail here.
  ASSERT_EQ(lib.CanUnloadNow(), S_OK);
  Owned<_DIDLL> didll = CreateDIDLL();
  ASSERT_TRUE(didll) << "CreateDIDLL made no object";
  EXPECT_EQ(lib.CanUnloadNow(), S_FALSE);
  ASSERT_EQ(didll->Init(), S_OK);
  Owned<brask::IInputDevice> keyboard;
  ASSERT_EQ(didll->InitKeyBord(0, keyboard.out()), S_OK);
  ASSERT_TRUE(keyboard) << "InitKeyBord made no device";
  // The maker is released before the device it made, which shows that the device alone is enough
  // to keep the library loaded.
  didll.Reset();
  EXPECT_EQ(lib.CanUnloadNow(), S_FALSE) << "the device the client owns is still alive";
  keyboard.Reset();
  EXPECT_EQ(lib.CanUnloadNow(), S_OK);

  Owned<IClassFactory> factory;
  auto get = lib.Entry<GetClassObjectFn>("DllGetClassObject");
  ASSERT_EQ(get(&brask::CLSID_DIDLL, &IID_IClassFactory, factory.voids()), S_OK);
  // A factory counts as a live object too, before it has created anything.
  EXPECT_EQ(lib.CanUnloadNow(), S_FALSE);
  ASSERT_EQ(factory->LockServer(true), S_OK);
  // The lock belongs to the library and not to the factory that took it, so it stays in force
  // after that factory is gone.
  factory.Reset();
  EXPECT_EQ(lib.CanUnloadNow(), S_FALSE) << "locked";
  // Any factory can undo the lock, so a new one is fetched. It is asked for as IUnknown but stored
  // as IClassFactory, which works only because both interfaces share one pointer.
  ASSERT_EQ(get(&brask::CLSID_DIDLL, &IID_IUnknown, factory.voids()), S_OK);
  ASSERT_EQ(factory->LockServer(false), S_OK);
  // An unlock without its lock is refused and counts for nothing: the factory still lives.
  EXPECT_EQ(factory->LockServer(false), E_UNEXPECTED);
  EXPECT_EQ(lib.CanUnloadNow(), S_FALSE) << "an unbalanced unlock hid the live factory";
  Owned<IUnknown> object;
  // A non-null first argument asks for aggregation, which is refused. The factory itself serves as
  // a convenient outer object.
  EXPECT_EQ(factory->CreateInstance(factory.get(), brask::IID__DIDLL, object.voids()), CLASS_E_NOAGGREGATION);
  // The class is right but the interface is not one it answers. Anything built on the way to this
  // refusal has to be destroyed again, or the unload check below would fail.
  EXPECT_EQ(factory->CreateInstance(nullptr, brask::IID_IInputDevice, object.voids()), E_NOINTERFACE);
  factory.Reset();
  EXPECT_EQ(lib.CanUnloadNow(), S_OK) << "a failed creation leaves nothing behind";

  void* out = &out;
  // An interface id passed as a class id matches no class. The output starts non-null, so the null
  // afterwards shows that it was cleared on failure.
  EXPECT_EQ(get(&brask::IID__DIDLL, &IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
}  // namespace brasktest
