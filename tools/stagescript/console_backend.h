// Installs the script tool's backend: message boxes go to standard error.
#pragma once

void InstallConsoleBackend();
