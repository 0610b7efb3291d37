// The program-wide state structs, one per owner.
#include "devices/devices.h"
#include "shell/assets.h"
#include "shell/settings.h"

Devices devices;
Settings settings;
Assets assets;
