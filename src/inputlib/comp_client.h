// The client's one call: an object of a registered class, found by its prog id.
#pragma once

#include <string_view>

#include "inputlib/comp.h"

namespace comp {

// Looks the prog id up in the registration store, loads the class's library from the
// path registered for it (it stays loaded), and asks the library's class factory for a
// new object's interface iid. REGDB_E_CLASSNOTREG when the prog id or class is not
// registered or the library cannot be loaded; otherwise the factory's status.
COMP_EXPORT Status CreateInstanceByProgId(std::string_view progId, const Guid& iid, void** out);

}  // namespace comp
