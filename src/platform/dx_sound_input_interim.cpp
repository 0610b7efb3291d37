// Interim: sound and input objects are not there yet; creating them raises the platform error.
#include "platform/dx_factories.h"

namespace plat {
std::shared_ptr<dx::DirectSound> CreateDirectSoundObject() { throw dx::DxError(-1, "DirectSound is not available"); }
std::shared_ptr<dx::DirectInput> CreateDirectInputObject() { throw dx::DxError(-1, "DirectInput is not available"); }
}  // namespace plat
