// The field registry: names the harness reads (expect, wait until, state).
#include <map>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {

namespace {
// Function-local so that registrars in other files' static initialisers find it built.
std::map<std::string, std::function<double()>>& Registry() {
  static std::map<std::string, std::function<double()>> fields;
  return fields;
}
// Names come in here just through RegisterSettable, so a field registered only by const pointer or
// getter can be read but not set.
std::map<std::string, std::function<void(double)>>& Setters() {
  static std::map<std::string, std::function<void(double)>> setters;
  return setters;
}
template <class T>
void RegisterSettable(const char* name, T* value) {
  // The cast to const picks the read-only overload; with the plain pointer the call would come
  // back here without end.
  RegisterField(name, static_cast<const T*>(value));
  // The cast drops the fraction: 2.9 sets an integer field to 2. v must fit T, or the conversion
  // to an integer is undefined.
  Setters()[name] = [value](double v) { *value = static_cast<T>(v); };
}
}  // namespace

// Keeps the pointer, not the number: a read sees the variable as it is then, so the variable must
// outlive its entry.
void RegisterField(const char* name, const int32_t* value) {
  Registry()[name] = [value] { return static_cast<double>(*value); };
}
void RegisterField(const char* name, const int16_t* value) {
  Registry()[name] = [value] { return static_cast<double>(*value); };
}
void RegisterField(const char* name, const double* value) {
  Registry()[name] = [value] { return *value; };
}
void RegisterField(const char* name, int32_t* value) { RegisterSettable(name, value); }
void RegisterField(const char* name, int16_t* value) { RegisterSettable(name, value); }
void RegisterField(const char* name, double* value) { RegisterSettable(name, value); }
void RegisterField(const char* name, std::function<double()> getter) { Registry()[name] = std::move(getter); }

std::optional<double> ReadField(const std::string& name) {
  auto& r = Registry();
  auto it = r.find(name);
  if (it == r.end()) return std::nullopt;
  return it->second();
}

void ForEachField(const std::function<void(const std::string&, double)>& visit) {
  for (const auto& [name, get] : Registry()) visit(name, get());
}

}  // namespace plat

namespace plat {

void ForEachSettableField(const std::function<void(const std::string&, double)>& visit) {
  // The lookup by [] would add an empty getter for a missing name, but RegisterSettable fills both
  // maps.
  for (const auto& [name, set] : Setters()) visit(name, Registry()[name]());
}

// False for an unknown name and a read-only one alike.
bool SetField(const std::string& name, double value) {
  auto it = Setters().find(name);
  if (it == Setters().end()) return false;
  it->second(value);
  return true;
}

}  // namespace plat
