// LoadStageScript: turns an enciphered stage ("std") or boss ("bsd") script into stageTable.
#pragma once

#include <string>

// Fills stage.stageTable and sets stage.stageFrame to 0; a boss script also sets the
// boss slot and bossPicture, bossMaxHp, bossTargetY. A stage script shows "Now Loading!".
void LoadStageScript(const std::string& path);
// "Now Loading!" in red over the backdrop, flipped at once (before the stage
// script, and before the boss's); the window's font is size 9 again afterwards.
// Nothing before the start-up has made the back buffer.
void ShowLoadingScreen();
