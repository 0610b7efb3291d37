// brask-regsvr: registers a component library, as a component registrar does: it loads
// the library and calls the library's own DllRegisterServer (DllUnregisterServer with
// --unregister), which writes (or removes) the library's classes in the per-user store.
//
//   brask-regsvr [--unregister] [LIBRARY]
//
// LIBRARY is a path, or a bare file name for the loader to find (default libBRASK_DLL.so.1:
// the one beside this program when there is one, as in the program folder, else the
// installed one). Status 0 when the call succeeded, 1 when the library cannot be loaded,
// has no such entry point or its call failed, 2 for a refused argument.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "inputlib/comp.h"
#include "inputlib/comp_registry.h"
#include "platform/program/command_line.h"

namespace {

struct Options {
  std::string library;
  bool unregister = false;
};

constexpr const char* defaultLibrary = "libBRASK_DLL.so.1";

const cmdline::Program<Options> program{
    "brask-regsvr",
    "[--unregister] [LIBRARY]",
    {
        {"--unregister", nullptr, "remove the library's classes from the store instead",
         cmdline::Flag<&Options::unregister>},
    },
    cmdline::Once<&Options::library, "one LIBRARY only">,
    "Loads LIBRARY (default libBRASK_DLL.so.1, the one beside this program if there is one)\n"
    "and calls its DllRegisterServer, or DllUnregisterServer with --unregister, which write\n"
    "or remove its classes in the per-user registration store\n"
    "($XDG_CONFIG_HOME/components/registry.ini, ~/.config/components/registry.ini).\n"};

// The default library: beside this program when it is there, else for the loader to find.
std::string DefaultLibrary() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  const std::filesystem::path beside = self.parent_path() / defaultLibrary;
  return !error && std::filesystem::exists(beside, error) ? beside.string() : defaultLibrary;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  if (o.library.empty()) o.library = DefaultLibrary();
  const char* entry = o.unregister ? "DllUnregisterServer" : "DllRegisterServer";
  void* lib = dlopen(o.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "brask-regsvr: cannot load %s: %s\n", o.library.c_str(), dlerror());
    return 1;
  }
  auto call = reinterpret_cast<comp::RegisterServerFn>(dlsym(lib, entry));
  if (!call) {
    std::fprintf(stderr, "brask-regsvr: %s has no %s\n", o.library.c_str(), entry);
    dlclose(lib);
    return 1;
  }
  const comp::Status s = call();
  dlclose(lib);
  if (comp::Failed(s)) {
    std::fprintf(stderr, "brask-regsvr: %s in %s failed (0x%08X)\n", entry, o.library.c_str(),
                 static_cast<unsigned>(s));
    return 1;
  }
  std::printf("brask-regsvr: %s in %s succeeded (%s)\n", entry, o.library.c_str(), comp::RegistryPath().c_str());
  return 0;
}
