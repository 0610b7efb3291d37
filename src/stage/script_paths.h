// Where the stage's two scripts are read from.
#pragma once

#include <string>

namespace StageSteps {
// The program folder's "\data\<name>", or <name> in the harness's stage-script folder when one is set.
std::string StageScriptPath(const char* name);
}  // namespace StageSteps
