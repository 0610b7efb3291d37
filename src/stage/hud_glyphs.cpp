// The glyph strip (23 cells of 5 x 9 side by side) and the score as shown.
#include <cstdio>

#include "io/screen_io.h"
#include "shell/assets.h"
#include "stage/hud.h"
#include "stage/stage_state.h"

namespace StageSteps {

namespace {

constexpr int32_t kCellWidth = 5;
constexpr int32_t kCellHeight = 9;
constexpr int32_t kRateLabel[] = {10, 11, 12, 13};
constexpr int32_t kScoreLabel[] = {14, 15, 16, 17, 18, 13};
constexpr int32_t kLivesLabel[] = {19, 20, 21, 22, 13};

// One cell at the pen, which then moves on. A cell outside the strip gives a
// rectangle outside the picture: the copy refuses it, and the pen still moves.
void Glyph(int32_t& pen, int32_t y, int32_t cell, int32_t spacing) {
  const Rect rect{cell * kCellWidth, 0, cell * kCellWidth + kCellWidth, kCellHeight};
  ScreenIO::Back().BltFast(pen, y, assets.SurfGlyphs, rect, dx::DDBLTFAST_SRCCOLORKEY);
  pen += spacing + kCellWidth;
}

template <size_t N>
void Label(int32_t& pen, int32_t y, const int32_t (&cells)[N], int32_t spacing) {
  for (int32_t cell : cells) Glyph(pen, y, cell, spacing);
}

}  // namespace

int32_t DigitCell(int32_t d) { return d == 0 ? 9 : d - 1; }

void DrawRateGlyphs(int32_t x, int32_t y, int32_t value, int32_t spacing) {
  int32_t pen = x;
  Label(pen, y, kRateLabel, spacing);
  const int32_t tens = value / 10;
  Glyph(pen, y, DigitCell(tens), spacing);
  Glyph(pen, y, DigitCell(value - 10 * tens), spacing);
}

void DrawScoreGlyphs(int32_t x, int32_t y, std::string_view digits, int32_t spacing) {
  int32_t pen = x;
  Label(pen, y, kScoreLabel, spacing);
  for (char c : digits) Glyph(pen, y, c == '0' ? 9 : static_cast<unsigned char>(c) - 49, spacing);
}

void DrawLivesGlyphs(int32_t x, int32_t y, int32_t value, int32_t spacing) {
  int32_t pen = x;
  Label(pen, y, kLivesLabel, spacing);
  Glyph(pen, y, DigitCell(value), spacing);
}

std::string StepDisplayedScore() {
  if (stage.displayedScore < stage.score) {
    // A tenth of the gap plus 5: under a gap of 5 it overshoots and is set back next frame.
    const int64_t gap = static_cast<int64_t>(stage.score) - stage.displayedScore;
    const int64_t next = stage.displayedScore + gap / 10 + 5;
    stage.displayedScore = next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next);
  } else if (stage.score < stage.displayedScore) {
    stage.displayedScore = stage.score;
  }
  return std::to_string(stage.displayedScore);
}

std::string ZeroPad(int32_t value, int32_t width) {
  std::string text = std::to_string(value);
  if (static_cast<int32_t>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

}  // namespace StageSteps
