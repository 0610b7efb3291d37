// The screens: one routine each, one file each.
#pragma once

#include <cstdint>

void ShowLogo();        // the logo for up to 5000 ms, then the title menu; does not return
void RunTitleMenu();    // the hub; never returns (the program ends through "Exit")
void RunOptions();      // colour depth and lives; returns on its "Exit"
int16_t AskContinue();  // True (-1) when the player continues; leaves the font at size 9
void ShowResults();     // "Clear!" or "GameOver..." with the score, until confirmed
