// The program-wide state structs, one per owner.
#include "shell/assets.h"
#include "shell/devices.h"
#include "shell/settings.h"

Devices devices;
Settings settings;
Assets assets;
