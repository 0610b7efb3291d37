// The platform layer's backend inside the library: the client owns the window and
// the event loop, so this one only reads SDL's keyboard state and clock.
#pragma once

namespace brask {

// Installs it (once; it keeps no state, so every instance may share it).
void InstallLibraryBackend();

}  // namespace brask
