// DIDLL by name: the member table, name lookup, and Invoke turning a parameter
// array (last argument first) into a call through the interface table.
#include <array>
#include <string_view>

#include "inputlib/DIDLL.h"
#include "inputlib/device_object.h"

namespace brask {

namespace {

using comp::Variant;

// Sizes both the name table and the Arguments arrays; GetJoy uses all 12, so a longer member needs
// this raised.
constexpr int maxParams = 12;

// One callable member. A parameter's position in params is also its id: GetIDsOfNames hands that
// number out and Arrange takes it back in namedIds.
struct Member {
  std::string_view name;
  comp::DispId id;
  int required;  // the leading parameters that must be given
  int count;
  std::array<std::string_view, maxParams> params;
};

// Slot order of _DIDLL, with the parameter names callers may use.
constexpr Member members[] = {
    {.name = "GetJoy",
     .id = DISPID_GetJoy,
     .required = 4,
     .count = 12,
     .params = {"DIDJoy", "BjoyEXIT", "x", "y", "BT0", "BT1", "BT2", "BT3", "BT4", "BT5", "BT6", "BT7"}},
    {.name = "GetKey", .id = DISPID_GetKey, .required = 2, .count = 2, .params = {"DID", "Key"}},
    {.name = "Init", .id = DISPID_Init, .required = 0, .count = 0, .params = {}},
    {.name = "InitJoyPad",
     .id = DISPID_InitJoyPad,
     .required = 3,
     .count = 3,
     .params = {"hWnd", "DIDJoy", "BjoyEXIT"}},
    {.name = "InitKeyBord", .id = DISPID_InitKeyBord, .required = 2, .count = 2, .params = {"hWnd", "DID"}},
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

const Member* FindMember(comp::DispId id) {
  for (const Member& m : members) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// The arguments by parameter number, each pointing into the caller's array (null = not given),
// and where each came from, for the argument-error index.
struct Arguments {
  // An entry stays null when the caller gave nothing for that parameter; index is meaningful only
  // where at is set.
  std::array<Variant*, maxParams> at{};
  std::array<uint32_t, maxParams> index{};
};

// Sorts the caller's array into parameter order. Named arguments occupy the first entries and
// positional ones follow in reverse. For GetKey with Key named, namedIds[0] is 1, args[0] is Key
// and args[1] is DID, so at[0] points to args[1] and at[1] to args[0].
Status Arrange(const Member& m, comp::DispParams* params, Arguments& a, uint32_t* argError) {
  const uint32_t count = params ? params->count : 0;
  const uint32_t named = params ? params->namedCount : 0;
  // The limit on count also keeps the positional loop below inside the fixed arrays.
  if (count > static_cast<uint32_t>(m.count) || named > count || (count > 0 && !params->args) ||
      (named > 0 && !params->namedIds)) {
    return comp::DISP_E_BADPARAMCOUNT;
  }
  const uint32_t positional = count - named;
  for (uint32_t i = 0; i < positional; ++i) {
    const uint32_t k = count - 1 - i;  // the first argument is the last entry
    a.at[i] = &params->args[k];
    a.index[i] = k;
  }
  for (uint32_t k = 0; k < named; ++k) {
    const comp::DispId p = params->namedIds[k];
    // Refuses negative ids, parameters already filled by position, ids past the last parameter and
    // a name given twice. The range tests come first because the lookup in at relies on them.
    if (p < static_cast<comp::DispId>(positional) || p >= m.count || a.at[static_cast<size_t>(p)]) {
      if (argError) *argError = k;
      return comp::DISP_E_PARAMNOTFOUND;
    }
    a.at[static_cast<size_t>(p)] = &params->args[k];
    a.index[static_cast<size_t>(p)] = k;
  }
  for (int p = 0; p < m.required; ++p) {
    // No entry of the caller's array is at fault here, so argError is left alone.
    if (!a.at[static_cast<size_t>(p)]) return named ? comp::DISP_E_PARAMNOTFOUND : comp::DISP_E_BADPARAMCOUNT;
    // A required argument may be present yet marked as left out; that is refused too, and its
    // entry can be reported.
    if (comp::IsMissing(*a.at[static_cast<size_t>(p)])) {
      if (argError) *argError = a.index[static_cast<size_t>(p)];
      return comp::DISP_E_PARAMNOTFOUND;
    }
  }
  return comp::S_OK;
}

// Readers of one argument each; false means a type mismatch.
const Variant* Deref(const Variant* v) {
  // Follows one level only. A null pvarVal returns the outer variant, whose type the readers then
  // reject.
  return v->vt == (comp::VT_BYREF | comp::VT_VARIANT) && v->pvarVal ? v->pvarVal : v;
}

// Accepts integers and booleans, by value or by reference. An empty variant reads as 0, a boolean
// as its stored number without conversion.
bool ReadInt(const Variant* v, int32_t& out) {
  v = Deref(v);
  switch (v->vt) {
    case comp::VT_EMPTY: out = 0; return true;
    case comp::VT_I4: out = v->lVal; return true;
    case comp::VT_I2: out = v->iVal; return true;
    case comp::VT_BOOL: out = v->boolVal; return true;
    case comp::VT_BYREF | comp::VT_I4:
      if (!v->plVal) return false;
      out = *v->plVal;
      return true;
    case comp::VT_BYREF | comp::VT_I2:
      if (!v->piVal) return false;
      out = *v->piVal;
      return true;
    case comp::VT_BYREF | comp::VT_BOOL:
      if (!v->pboolVal) return false;
      out = *v->pboolVal;
      return true;
    default: return false;
  }
}

// A device by value: one of ours, or no object at all.
bool ReadDevice(const Variant* v, IInputDevice*& out) {
  // The pointer handed out is borrowed from the caller's argument: no reference is added, so it
  // must not be released or kept past the call.
  v = Deref(v);
  comp::IUnknown* p = nullptr;
  switch (v->vt) {
    case comp::VT_EMPTY: break;
    case comp::VT_UNKNOWN:
    case comp::VT_DISPATCH: p = v->punkVal; break;
    case comp::VT_BYREF | comp::VT_UNKNOWN:
    case comp::VT_BYREF | comp::VT_DISPATCH: p = v->ppunkVal ? *v->ppunkVal : nullptr; break;
    default: return false;
  }
  // This test is what makes the downcast below valid; an object of another kind is reported as a
  // type mismatch.
  if (p && !DeviceOf(p)) return false;
  // A device object's IUnknown is its IInputDevice (single inheritance).
  out = static_cast<IInputDevice*>(p);
  return true;
}

// The method writes through this pointer, so the type must match exactly: there is no conversion,
// and a reference to a variant is not followed.
bool RefInt(const Variant* v, int32_t*& out) {
  if (v->vt != (comp::VT_BYREF | comp::VT_I4) || !v->plVal) return false;
  out = v->plVal;
  return true;
}

// An optional by-reference boolean: left out gives null.
bool RefBool(const Variant* v, bool optional, VarBool*& out) {
  // For a required flag, being absent is a failure; for an optional one, null tells the method
  // that the caller does not want the value.
  if (!v || (optional && comp::IsMissing(*v))) {
    out = nullptr;
    return optional;
  }
  if (v->vt != (comp::VT_BYREF | comp::VT_BOOL) || !v->pboolVal) return false;
  out = v->pboolVal;
  return true;
}

// A device by reference: the slot must hold one of ours or nothing.
bool RefDevice(const Variant* v, comp::IUnknown**& slot) {
  if (v->vt != (comp::VT_BYREF | comp::VT_UNKNOWN) || !v->ppunkVal) return false;
  // What is already in the slot gets cast to IInputDevice later in Invoke, so another kind of
  // object must be refused here.
  if (*v->ppunkVal && !DeviceOf(*v->ppunkVal)) return false;
  slot = v->ppunkVal;
  return true;
}

}  // namespace

Status DIDLL::GetTypeInfoCount(uint32_t* count) {
  if (!count) return comp::E_POINTER;
  *count = 0;
  return comp::S_OK;
}

Status DIDLL::GetTypeInfo(uint32_t, uint32_t, void** info) {
  if (info) *info = nullptr;
  return comp::E_NOTIMPL;
}

// The first name is the member, the others are its parameters, in any letter case. For example,
// "getjoy" and "bt0" give DISPID_GetJoy and 4, the position of BT0 in the table.
Status DIDLL::GetIDsOfNames(const comp::Guid& iid, const char* const* names, uint32_t count, uint32_t,
                            comp::DispId* ids) {
  if (!(iid == comp::IID_NULL)) return comp::DISP_E_UNKNOWNINTERFACE;
  if (count == 0) return comp::S_OK;
  if (!names || !ids) return comp::E_POINTER;
  // Filled up front so that names not found, including those after an unknown member, read as
  // unknown.
  for (uint32_t i = 0; i < count; ++i) ids[i] = comp::DISPID_UNKNOWN;
  const Member* member = nullptr;
  for (const Member& m : members) {
    if (names[0] && SameName(names[0], m.name)) member = &m;
  }
  if (!member) return comp::DISP_E_UNKNOWNNAME;
  ids[0] = member->id;
  Status s = comp::S_OK;
  for (uint32_t i = 1; i < count; ++i) {
    for (int p = 0; p < member->count; ++p) {
      if (names[i] && SameName(names[i], member->params[static_cast<size_t>(p)])) ids[i] = p;
    }
    // Remembers the failure but goes on, so the remaining names still get their ids.
    if (ids[i] == comp::DISPID_UNKNOWN) s = comp::DISP_E_UNKNOWNNAME;
  }
  return s;
}

// Checks the member and flags, arranges the arguments, converts them one by one and then makes the
// typed call. A conversion failure returns before the method runs, with the faulty entry's
// position in argError if the caller passed one.
Status DIDLL::Invoke(comp::DispId id, const comp::Guid& iid, uint32_t, uint16_t flags, comp::DispParams* params,
                     Variant* result, uint32_t* argError) {
  if (!(iid == comp::IID_NULL)) return comp::DISP_E_UNKNOWNINTERFACE;
  const Member* m = FindMember(id);
  // Either flag will do, so a caller that asks for a property get still reaches the method.
  if (!m || !(flags & (comp::DISPATCH_METHOD | comp::DISPATCH_PROPERTYGET))) return comp::DISP_E_MEMBERNOTFOUND;
  Arguments a;
  if (const Status s = Arrange(*m, params, a, argError); comp::Failed(s)) return s;
  // The parameter at fault, as the caller's array numbers it.
  const auto mismatch = [&](int p) {
    if (argError) *argError = a.index[static_cast<size_t>(p)];
    return comp::DISP_E_TYPEMISMATCH;
  };
  // Releases an interface the result may hold, so the caller must pass an initialised variant.
  // Failures above this line leave it untouched.
  if (result) comp::VariantClear(*result);

  switch (id) {
    case DISPID_GetJoy: {
      IInputDevice* pad = nullptr;
      int32_t* x = nullptr;
      int32_t* y = nullptr;
      VarBool* bt[8] = {};
      if (!ReadDevice(a.at[0], pad)) return mismatch(0);
      if (!RefInt(a.at[2], x)) return mismatch(2);
      if (!RefInt(a.at[3], y)) return mismatch(3);
      // Parameters 4 to 11 are the eight flags; one left out stays null in bt.
      for (int n = 0; n < 8; ++n) {
        if (!RefBool(a.at[static_cast<size_t>(4 + n)], true, bt[n])) return mismatch(4 + n);
      }
      // The second argument goes on as the caller's own variant, with no type check here.
      return GetJoy(pad, *a.at[1], x, y, bt[0], bt[1], bt[2], bt[3], bt[4], bt[5], bt[6], bt[7]);
    }
    case DISPID_GetKey: {
      IInputDevice* keyboard = nullptr;
      int32_t key = 0;
      if (!ReadDevice(a.at[0], keyboard)) return mismatch(0);
      if (!ReadInt(a.at[1], key)) return mismatch(1);
      VarBool down = comp::VARIANT_FALSE;
      const Status s = GetKey(keyboard, key, &down);
      // On failure the result keeps the reset state given to it above.
      if (comp::Succeeded(s) && result) *result = comp::MakeBool(down != 0);
      return s;
    }
    case DISPID_Init: return Init();
    case DISPID_InitJoyPad: {
      int32_t hwnd = 0;
      comp::IUnknown** slot = nullptr;
      VarBool* found = nullptr;
      if (!ReadInt(a.at[0], hwnd)) return mismatch(0);
      if (!RefDevice(a.at[1], slot)) return mismatch(1);
      if (!RefBool(a.at[2], false, found)) return mismatch(2);
      // The slot's reference passes to the method and back: it releases what it replaces.
      IInputDevice* device = static_cast<IInputDevice*>(*slot);
      // The method needs an IInputDevice pointer to write to while the slot is typed IUnknown,
      // hence the local copy. It is written back whatever the status, since the method may have
      // replaced the device even then.
      const Status s = InitJoyPad(hwnd, &device, found);
      *slot = device;
      return s;
    }
    case DISPID_InitKeyBord: {
      int32_t hwnd = 0;
      comp::IUnknown** slot = nullptr;
      if (!ReadInt(a.at[0], hwnd)) return mismatch(0);
      if (!RefDevice(a.at[1], slot)) return mismatch(1);
      IInputDevice* device = static_cast<IInputDevice*>(*slot);
      // Follows the same hand-over as InitJoyPad: the local goes back into the slot on failure as
      // well.
      const Status s = InitKeyBord(hwnd, &device);
      *slot = device;
      return s;
    }
    default: return comp::DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace brask
