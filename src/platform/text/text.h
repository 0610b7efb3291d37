// The window font: a Japanese-capable sans face (found as text_face.h says), opened
// with SDL_ttf at 96 dpi at each size asked for. Each glyph is rendered once per
// size as a coverage mask and then composited in the fore colour, so text costs no
// allocation after a glyph's first use. At 8 bits glyphs are bi-level in the exact
// palette colour; at 16 bits and more they are anti-aliased.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace plat::text {

// Draws UTF-8 text with its top-left at (x, y) onto an SDL surface in a display format
// (a surface's pixels, or the start-up log's canvas); returns the pen's advance in pixels.
int32_t DrawOn(SDL_Surface* target, int32_t bpp, int32_t x, int32_t y, std::string_view utf8, int32_t size,
               int32_t bgr);
// Advance width of a text at a size.
int32_t Width(std::string_view utf8, int32_t size);
// True when a face with kana was found and opens.
bool Available();

}  // namespace plat::text
