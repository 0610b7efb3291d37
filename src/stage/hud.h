// The head-up display's drawers and text helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace StageSteps {

// Label cells 10..13 and two digits of value (tens, then the rest); pen moves by spacing + 5.
void DrawRateGlyphs(int32_t x, int32_t y, int32_t value, int32_t spacing);
// Label cells 14..18, 13, then one glyph per character of digits ("0" cell 9, c cell c - 49).
void DrawScoreGlyphs(int32_t x, int32_t y, std::string_view digits, int32_t spacing);
// Label cells 19..22, 13, then the one digit of value.
void DrawLivesGlyphs(int32_t x, int32_t y, int32_t value, int32_t spacing);
// The glyph strip's cell of a digit 0..9: cell 9 for 0, d - 1 otherwise.
int32_t DigitCell(int32_t d);

// Moves displayedScore one step toward score and returns it in decimal.
std::string StepDisplayedScore();
// The decimal text of value with "0" put in front up to width characters.
std::string ZeroPad(int32_t value, int32_t width);

}  // namespace StageSteps
