// The component layer that BRASK_DLL and its clients share: identifiers,
// status codes, reference-counted objects with query-interface, the dispatch
// interface with its variants and parameter array, and class factories.
// Interfaces are C++ classes without data and without a virtual destructor, so
// that an object's interface table holds exactly its methods in declaration
// order, base interfaces first: a C client can call them as a table of
// function pointers taking the object as first argument.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the library offers its clients by name; everything else in it stays inside.
#define COMP_EXPORT __attribute__((visibility("default")))

namespace comp {

// --- identifiers ---------------------------------------------------------------

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0, data3 = 0;
  uint8_t data4[8] = {};
  friend bool operator==(const Guid&, const Guid&) = default;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
COMP_EXPORT std::string GuidToString(const Guid& g);
// Reads the braced form (either case); false and out untouched when it is not one.
COMP_EXPORT bool GuidFromString(std::string_view text, Guid& out);

constexpr Guid IID_NULL{};
constexpr Guid IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr Guid IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr Guid IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// --- status codes --------------------------------------------------------------

// Negative values are failures; 0 and positive values are successes.
using Status = int32_t;
constexpr bool Failed(Status s) { return s < 0; }
constexpr bool Succeeded(Status s) { return s >= 0; }

constexpr Status S_OK = 0;
constexpr Status S_FALSE = 1;  // success, with the answer "no" (can-unload: not yet)
constexpr Status E_NOTIMPL = static_cast<Status>(0x80004001);
constexpr Status E_NOINTERFACE = static_cast<Status>(0x80004002);
constexpr Status E_POINTER = static_cast<Status>(0x80004003);
constexpr Status E_FAIL = static_cast<Status>(0x80004005);
constexpr Status E_UNEXPECTED = static_cast<Status>(0x8000FFFF);
constexpr Status E_INVALIDARG = static_cast<Status>(0x80070057);
constexpr Status DISP_E_UNKNOWNINTERFACE = static_cast<Status>(0x80020001);
constexpr Status DISP_E_MEMBERNOTFOUND = static_cast<Status>(0x80020003);
constexpr Status DISP_E_PARAMNOTFOUND = static_cast<Status>(0x80020004);
constexpr Status DISP_E_TYPEMISMATCH = static_cast<Status>(0x80020005);
constexpr Status DISP_E_UNKNOWNNAME = static_cast<Status>(0x80020006);
constexpr Status DISP_E_BADPARAMCOUNT = static_cast<Status>(0x8002000E);
constexpr Status CLASS_E_NOAGGREGATION = static_cast<Status>(0x80040110);
constexpr Status CLASS_E_CLASSNOTAVAILABLE = static_cast<Status>(0x80040111);
constexpr Status REGDB_E_CLASSNOTREG = static_cast<Status>(0x80040154);
constexpr Status SELFREG_E_CLASS = static_cast<Status>(0x80040201);

// An error number raised inside a method, as the status its caller sees:
// numbers that already are failure statuses pass unchanged, small ones
// (runtime error numbers such as 91, "object not set") get the automation facility.
constexpr Status StatusFromError(int32_t number) {
  return number < 0 ? number : static_cast<Status>(0x800A0000u | (static_cast<uint32_t>(number) & 0xFFFFu));
}

// --- reference-counted objects --------------------------------------------------

class IUnknown {
 public:
  // Gives the object's interface iid (counted) in *out, or E_NOINTERFACE and null.
  virtual Status QueryInterface(const Guid& iid, void** out) = 0;
  // Counts one more reference; returns the new count (for diagnostics only).
  virtual uint32_t AddRef() = 0;
  // Drops one reference; the object destroys itself at zero. Returns the new count.
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;  // objects go through Release, never delete
};

// --- variants and the parameter array -----------------------------------------

using VarType = uint16_t;
constexpr VarType VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11,
                  VT_VARIANT = 12, VT_UNKNOWN = 13;
constexpr VarType VT_BYREF = 0x4000;

// 16-bit booleans: True is -1, False is 0.
using VarBool = int16_t;
constexpr VarBool VARIANT_TRUE = -1, VARIANT_FALSE = 0;

class IDispatch;
struct Variant {
  VarType vt = VT_EMPTY;
  uint16_t reserved[3] = {};
  union {
    int32_t lVal;
    int16_t iVal;
    VarBool boolVal;
    Status scode;         // VT_ERROR; DISP_E_PARAMNOTFOUND marks a missing optional argument
    IUnknown* punkVal;    // VT_UNKNOWN (null = no object)
    IDispatch* pdispVal;  // VT_DISPATCH (null = no object)
    int32_t* plVal;       // VT_BYREF | VT_I4
    int16_t* piVal;       // VT_BYREF | VT_I2
    VarBool* pboolVal;    // VT_BYREF | VT_BOOL
    IUnknown** ppunkVal;  // VT_BYREF | VT_UNKNOWN
    Variant* pvarVal;     // VT_BYREF | VT_VARIANT
    uint64_t bits = 0;
  };
};
static_assert(sizeof(Variant) == 16, "the 16-byte VARIANT layout that COM clients pass and read");

constexpr Variant MakeI4(int32_t v) {
  Variant r;
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}
constexpr Variant MakeBool(bool v) {
  Variant r;
  r.vt = VT_BOOL;
  r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return r;
}
constexpr Variant MakeNull() {
  Variant r;
  r.vt = VT_NULL;
  return r;
}
// The value passed for an optional argument that the caller leaves out.
constexpr Variant MakeMissing() {
  Variant r;
  r.vt = VT_ERROR;
  r.scode = DISP_E_PARAMNOTFOUND;
  return r;
}
inline Variant MakeUnknown(IUnknown* p) {
  Variant r;
  r.vt = VT_UNKNOWN;
  r.punkVal = p;
  return r;
}
inline Variant MakeRefI4(int32_t* p) {
  Variant r;
  r.vt = VT_BYREF | VT_I4;
  r.plVal = p;
  return r;
}
inline Variant MakeRefBool(VarBool* p) {
  Variant r;
  r.vt = VT_BYREF | VT_BOOL;
  r.pboolVal = p;
  return r;
}
inline Variant MakeRefUnknown(IUnknown** p) {
  Variant r;
  r.vt = VT_BYREF | VT_UNKNOWN;
  r.ppunkVal = p;
  return r;
}
inline bool IsMissing(const Variant& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }
// Releases an object the variant holds by value and leaves it empty.
COMP_EXPORT void VariantClear(Variant& v);

using DispId = int32_t;
constexpr DispId DISPID_UNKNOWN = -1;

// The arguments of one call: args[0] is the LAST argument, args[count - 1] the first;
// the first namedCount entries are named, their parameter numbers in namedIds.
struct DispParams {
  Variant* args = nullptr;
  DispId* namedIds = nullptr;
  uint32_t count = 0;
  uint32_t namedCount = 0;
};

constexpr uint16_t DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2;

class IDispatch : public IUnknown {
 public:
  // Number of type descriptions offered (0 here: callers go by names).
  virtual Status GetTypeInfoCount(uint32_t* count) = 0;
  virtual Status GetTypeInfo(uint32_t index, uint32_t locale, void** info) = 0;
  // names[0] is a member, the rest its parameter names; ids receive the member's
  // dispatch id and the parameters' numbers (0 = first). Case does not matter.
  // DISP_E_UNKNOWNNAME leaves DISPID_UNKNOWN for each name not found.
  virtual Status GetIDsOfNames(const Guid& iid, const char* const* names, uint32_t count, uint32_t locale,
                               DispId* ids) = 0;
  // Calls member id with the parameter array. On DISP_E_TYPEMISMATCH or
  // DISP_E_PARAMNOTFOUND *argError (if given) is the index in params.args at fault.
  virtual Status Invoke(DispId id, const Guid& iid, uint32_t locale, uint16_t flags, DispParams* params,
                        Variant* result, uint32_t* argError) = 0;

 protected:
  ~IDispatch() = default;
};

// --- class factories --------------------------------------------------------------

class IClassFactory : public IUnknown {
 public:
  // A new object (outer must be null: no aggregation), its interface iid in *out.
  virtual Status CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
  // Keeps the library loaded (lock true) or lets it go again (false).
  virtual Status LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The library entry points' types, as a client finds them by name.
using GetClassObjectFn = Status (*)(const Guid* clsid, const Guid* iid, void** out);
using CanUnloadNowFn = Status (*)();
using RegisterServerFn = Status (*)();

}  // namespace comp
