// The field registry: names the harness reads (expect, wait until, state).
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <type_traits>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {

namespace {
// A field: how to read it, and the range its owner declared (none: any finite value).
struct Field {
  std::function<double()> get;
  std::optional<Range> range;
};
// Function-local so that registrars in other files' static initialisers find it built.
std::map<std::string, Field>& Registry() {
  static std::map<std::string, Field> fields;
  return fields;
}
// A settable field: how to set it, and the range of its type (a double's is every finite value).
struct Setter {
  std::function<void(double)> set;
  // Makes CheckFieldValue refuse 2.5 for an integer field, which the setter's cast would otherwise
  // cut to 2.
  bool whole = false;
  double lowest = 0, highest = 0;
};
std::map<std::string, Setter>& Setters() {
  static std::map<std::string, Setter> setters;
  return setters;
}
std::map<std::string, std::function<std::string()>>& TableChecks() {
  static std::map<std::string, std::function<std::string()>> checks;
  return checks;
}
// Seventeen significant digits tell any two doubles apart, so 0.1 prints as 0.10000000000000001;
// the longest result still fits the 32 characters.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}
template <class T>
void RegisterSettable(const char* name, T* value) {
  // The const cast selects the read-only overload; without it the call would come back here
  // through the settable one and never end.
  RegisterField(name, static_cast<const T*>(value));
  Setters()[name] =
      Setter{[value](double v) { *value = static_cast<T>(v); }, std::is_integral_v<T>,
             static_cast<double>(std::numeric_limits<T>::lowest()), static_cast<double>(std::numeric_limits<T>::max())};
}
}  // namespace

// The getter keeps the pointer, so each read sees the present value and the variable must outlive
// the registry's use. Assigning only get leaves a range already declared for the name in place.
void RegisterField(const char* name, const int32_t* value) {
  Registry()[name].get = [value] { return static_cast<double>(*value); };
}
void RegisterField(const char* name, const int16_t* value) {
  Registry()[name].get = [value] { return static_cast<double>(*value); };
}
void RegisterField(const char* name, const double* value) {
  Registry()[name].get = [value] { return *value; };
}
void RegisterField(const char* name, int32_t* value) { RegisterSettable(name, value); }
void RegisterField(const char* name, int16_t* value) { RegisterSettable(name, value); }
void RegisterField(const char* name, double* value) { RegisterSettable(name, value); }
// Adds no setter: a computed field can be read but not set.
void RegisterField(const char* name, std::function<double()> getter) { Registry()[name].get = std::move(getter); }

std::optional<double> ReadField(const std::string& name) {
  auto& r = Registry();
  auto it = r.find(name);
  if (it == r.end()) return std::nullopt;
  return it->second.get();
}

void ForEachField(const std::function<void(const std::string&, double)>& visit) {
  for (const auto& [name, field] : Registry()) visit(name, field.get());
}

// Range and field may be registered in either order, as both create the entry on demand, but the
// getter must be there before the first read: calling an empty std::function throws.
void RegisterRange(const char* name, Range range) { Registry()[name].range = range; }
void RegisterTableCheck(const char* name, std::function<std::string()> check) {
  TableChecks()[name] = std::move(check);
}

// Returns the first complaint, fields in name order and then table checks, or an empty string when
// all pass. The finite test comes first because NaN compares false with both bounds and would pass
// as in range.
std::string CheckFields() {
  for (const auto& [name, field] : Registry()) {
    const double v = field.get();
    if (!std::isfinite(v)) return name + " = " + Number(v) + ", not a finite number";
    if (field.range && (v < field.range->lo || v > field.range->hi))
      return name + " = " + Number(v) + ", outside " + Number(field.range->lo) + ".." + Number(field.range->hi);
  }
  for (const auto& [name, check] : TableChecks())
    if (std::string why = check(); !why.empty()) return name + ": " + why;
  return "";
}

}  // namespace plat

namespace plat {

// Each settable name also has a getter, since RegisterSettable fills both maps.
void ForEachSettableField(const std::function<void(const std::string&, double)>& visit) {
  for (const auto& [name, setter] : Setters()) visit(name, Registry()[name].get());
}

// Holds the value to the type's limits but not to the declared range. An int16_t field with range
// 0..100 takes 200, which CheckFields then reports, but refuses 40000.
bool SetField(const std::string& name, double value) {
  auto it = Setters().find(name);
  if (it == Setters().end() || !CheckFieldValue(name, value, false).empty()) return false;
  it->second.set(value);
  return true;
}

std::string CheckFieldValue(const std::string& name, double value, bool declaredRange) {
  auto it = Setters().find(name);
  if (it == Setters().end()) return "this build has no field " + name + " to set";
  const Setter& s = it->second;
  if (!std::isfinite(value)) return name + " is not a finite number";
  if (s.whole && value != std::floor(value)) return name + " is not a whole number";
  // Must come before any set, as casting a double beyond an integer type's limits is undefined.
  if (value < s.lowest || value > s.highest) return name + " is beyond the range of its type";
  const std::optional<Range>& range = Registry()[name].range;
  if (declaredRange && range && (value < range->lo || value > range->hi))
    return name + " (" + Number(value) + ") is outside its range " + Number(range->lo) + ".." + Number(range->hi);
  return "";
}

}  // namespace plat
