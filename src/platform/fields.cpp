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
}  // namespace

void RegisterField(const char* name, const int32_t* value) {
  Registry()[name] = [value] { return static_cast<double>(*value); };
}
void RegisterField(const char* name, const int16_t* value) {
  Registry()[name] = [value] { return static_cast<double>(*value); };
}
void RegisterField(const char* name, const double* value) {
  Registry()[name] = [value] { return *value; };
}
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
