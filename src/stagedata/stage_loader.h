// LoadStageScript: turns an enciphered stage ("std") or boss ("bsd") script into stageTable.
#pragma once

#include <string>

// Fills stage.stageTable and sets stage.stageFrame to 0; a boss script also sets the
// boss slot and bossPicture, bossMaxHp, bossTargetY. A stage script shows "Now Loading!".
void LoadStageScript(const std::string& path);
