// The script tool's check: everything in a plain script text that the game would
// skip, stop at, lose or index outside its tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ScriptCheck {

struct Finding {
  int lineNumber = 0;
  std::string message;
};

// The findings for one script, in line order; a boss script starts with its header.
std::vector<Finding> Check(std::string_view text, bool bossScript);

}  // namespace ScriptCheck
