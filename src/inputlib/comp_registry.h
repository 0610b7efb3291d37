// The per-user registration store: which library serves which class, and which
// class a prog id names. One text file for every component of the user:
//
//   $XDG_CONFIG_HOME/components/registry.ini   ($HOME/.config when XDG_CONFIG_HOME is unset, empty or relative)
//
// Layout, UTF-8 lines, one section per class and one per prog id:
//
//   [CLSID\{9EA251BA-7CBA-4040-92C8-C546A7D20B6B}]
//   Name=DIDLL
//   InprocServer32=/absolute/path/to/libBRASK_DLL.so
//   ThreadingModel=Apartment
//   ProgID=BRASK_DLL.DIDLL
//
//   [ProgID\BRASK_DLL.DIDLL]
//   CLSID={9EA251BA-7CBA-4040-92C8-C546A7D20B6B}
//
// Section names and keys compare without regard to case; class ids are written
// upper-case. Blank lines and lines starting with ';' or '#' are comments.
// Sections of other classes, and any lines this code does not know, are kept
// as they are. Every write replaces the whole file at once (a temporary file renamed).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "inputlib/comp.h"

namespace comp {

struct ClassRegistration {
  Guid clsid;
  std::string name;            // Name
  std::string libraryPath;     // InprocServer32: the shared library's absolute path
  std::string threadingModel;  // ThreadingModel ("Apartment")
  std::string progId;          // ProgID
};

// Where the store lives for the current environment.
std::filesystem::path RegistryPath();

// Writes (or replaces) the class's section and its prog id's section. E_FAIL when
// the file cannot be written; the store is then as it was.
Status RegisterClass(const ClassRegistration& reg);

// Removes the class's section, and the prog id's section when it names this class.
// S_OK also when nothing was registered; E_FAIL when the file cannot be written.
Status UnregisterClass(const Guid& clsid, std::string_view progId);

// The class a prog id names, if it is registered.
std::optional<Guid> ClassFromProgId(std::string_view progId);

// The registration of a class, if it has one with a library path.
std::optional<ClassRegistration> FindClass(const Guid& clsid);

}  // namespace comp
