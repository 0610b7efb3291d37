// The generated pictures, read back from the program folder: names, sizes and
// format, colour keys at 8 and 16 bits, and the properties the game's drawing
// relies on (hit-flash twins, the boss's contact background, gauges drawn from
// the left, beams standing on their bottom edge, the blast order, the menu's
// clear entry column).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "assets_read.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace assets_test {
namespace {

const Bmp& Picture(const std::string& file) {
  static std::map<std::string, Bmp> cache;
  auto it = cache.find(file);
  if (it == cache.end()) it = cache.emplace(file, ReadBmp(PictureDir() + file)).first;
  return it->second;
}

bool Background(const Bmp& b, int x, int y, KeyCorner k) { return b.at(x, y) == b.key(k); }

int BodyCount(const Bmp& b, KeyCorner k) {
  int n = 0;
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) n += !Background(b, x, y, k);
  return n;
}

TEST(AssetPictures, EveryListedFileIsA24BitPictureOfItsTableSize) {
  auto all = AllPictures();
  ASSERT_EQ(all.size(), 49u + 30u);
  for (const auto& p : all) {
    const Bmp& b = Picture(p.file);
    ASSERT_EQ(b.error, "") << p.file;
    EXPECT_EQ(b.w, p.w) << p.file;
    EXPECT_EQ(b.h, p.h) << p.file;
  }
}

TEST(AssetPictures, NoShownPixelFallsOnItsKeyAt8Or16Bits) {
  for (const auto& p : AllPictures()) {
    if (DrawnOpaque(p.entry)) continue;
    const Bmp& b = Picture(p.file);
    ASSERT_EQ(b.error, "") << p.file;
    const bool rekeyedToZero = p.entry == "SurfStar" && p.index > 0;
    const uint32_t key8 = rekeyedToZero ? 0 : pal::RawValue(b.key(p.key), 8);
    const uint32_t key16 = rekeyedToZero ? 0 : pal::RawValue(b.key(p.key), 16);
    int shown = 0;
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w; ++x) {
        if (!rekeyedToZero && Background(b, x, y, p.key)) continue;
        ++shown;
        ASSERT_NE(pal::RawValue(b.at(x, y), 8), key8) << p.file << " at " << x << "," << y;
        ASSERT_NE(pal::RawValue(b.at(x, y), 16), key16) << p.file << " at " << x << "," << y;
      }
    EXPECT_GT(shown, 0) << p.file << " shows nothing";
  }
}

// At 8 bits each pixel becomes its nearest palette entry. The palette is fitted to
// the painted colours, keeping the text colours exact: no painted colour is far
// from an entry, so 8 bits shows the art as painted, to within a few levels.
TEST(AssetPictures, The8BitPaletteFitsThePaintedArt) {
  const auto& palette = pal::Palette();
  EXPECT_EQ(palette[0], (pal::Rgb{0, 0, 0}));  // black, every sprite's key, is raw 0
  for (int32_t bgr : {0xFFFFFF, 0xFF, 0xFF0000, 0xFFFF}) {
    const pal::Rgb c = pal::FromBgr(bgr);
    EXPECT_EQ(palette[pal::NearestIndex(c)], c) << std::hex << bgr << " is no entry of its own";
  }
  int worst = 0;
  std::string where;
  for (const auto& p : AllPictures()) {
    const Bmp& b = Picture(p.file);
    ASSERT_EQ(b.error, "") << p.file;
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w; ++x) {
        const pal::Rgb c = b.at(x, y), shown = palette[pal::NearestIndex(c)];
        const int off = std::max({std::abs(c.r - shown.r), std::abs(c.g - shown.g), std::abs(c.b - shown.b)});
        if (off > worst) worst = off, where = p.file + " at " + std::to_string(x) + "," + std::to_string(y);
      }
  }
  EXPECT_LE(worst, 32) << where;
}

// The playfield's backdrops are painted smooth, and shown smooth at both depths:
// neighbours far apart in colour (the screen door of a dither between distant
// colours) are rare, left to the drawn details (seams, rivets, stars, the rim).
TEST(AssetPictures, BackdropsShowNoScreenDoorAt8Or16Bits) {
  for (std::string file : {"bl.bmp", "stboss.bmp"}) {
    const Bmp& b = Picture(file);
    ASSERT_EQ(b.error, "") << file;
    for (int bpp : {8, 16}) {
      auto shown = [bpp](pal::Rgb c) { return pal::FromRaw(pal::RawValue(c, bpp), bpp); };
      long jumps = 0, pairs = 0;
      for (int y = 0; y < b.h; ++y)
        for (int x = 0; x + 1 < b.w; ++x) {
          const pal::Rgb l = shown(b.at(x, y)), r = shown(b.at(x + 1, y));
          jumps += std::max({std::abs(l.r - r.r), std::abs(l.g - r.g), std::abs(l.b - r.b)}) > 24;
          ++pairs;
        }
      EXPECT_LT(jumps * 100.0 / pairs, 2.0) << file << " at " << bpp << " bits: " << jumps << " of " << pairs;
    }
  }
}

TEST(AssetPictures, KeyedSpritesKeepTheirBackgroundAroundTheEdges) {
  // A sprite whose art touched the key corner would lose its key; one whose art
  // fills its frame edge to edge would draw a box. Every keyed sprite (not the
  // bars, beams and strip, which run to their edges by design) has background in
  // all four corners.
  const std::set<std::string> edgeToEdge{"SurfGauge1", "SurfGauge2", "SurfGauge3",     "SurfGauge4",
                                         "SurfLaser",  "SurfLaserL", "SurfEnemyLaser", "SurfEnemyLaserL",
                                         "SurfGlyphs", "SurfMenu",   "SurfStar"};
  for (const auto& p : AllPictures()) {
    if (DrawnOpaque(p.entry) || edgeToEdge.count(p.entry)) continue;
    const Bmp& b = Picture(p.file);
    ASSERT_EQ(b.error, "") << p.file;
    for (auto [x, y] : {std::pair{0, 0}, {b.w - 1, 0}, {0, b.h - 1}, {b.w - 1, b.h - 1}})
      EXPECT_TRUE(Background(b, x, y, p.key)) << p.file << " corner " << x << "," << y;
  }
}

TEST(AssetPictures, HitFlashTwinsShareTheSilhouetteAndAreBrighter) {
  std::vector<std::pair<std::string, std::string>> twins{{"boss.st1.bmp", "boss.st1D.bmp"}};
  for (const auto& e : enemyPictures) twins.push_back({std::string(e.file), std::string(e.altFile)});
  for (const auto& [plain, flash] : twins) {
    const Bmp &a = Picture(plain), &b = Picture(flash);
    ASSERT_EQ(a.error + b.error, "") << plain;
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.h, b.h);
    const KeyCorner k = plain == "boss.st1.bmp"
                            ? KeyCorner::BottomRight
                            : (plain.rfind("enemy a", 0) == 0 ? KeyCorner::BottomRight : KeyCorner::TopLeft);
    long lumaA = 0, lumaB = 0;
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x) {
        ASSERT_EQ(Background(a, x, y, k), Background(b, x, y, k))
            << plain << " vs " << flash << " at " << x << "," << y;
        if (!Background(a, x, y, k)) lumaA += Luma(a.at(x, y)), lumaB += Luma(b.at(x, y));
      }
    EXPECT_GT(lumaB, lumaA + lumaA / 4) << flash << " does not flash";
  }
}

TEST(AssetPictures, BossContactBackgroundIsItsDrawKeyAndTheCoreIsSolid) {
  for (const auto& p : bossPictures) {
    const Bmp& b = Picture(std::string(p.file));
    ASSERT_EQ(b.error, "");
    // The contact test compares with pixel (0, 0); drawing keys on (221, 220).
    EXPECT_EQ(b.at(0, 0), b.at(b.w - 1, b.h - 1)) << p.file;
    // The vulnerable square (87, 87, 47 x 47) lies on the body.
    for (int y = 87; y < 87 + 47; ++y)
      for (int x = 87; x < 87 + 47; ++x) ASSERT_FALSE(b.at(x, y) == b.at(0, 0)) << p.file << " " << x << "," << y;
    // The ship can fly round it: a good share of the rectangle is background.
    int bg = 0;
    for (const auto& c : b.px) bg += c == b.at(0, 0);
    EXPECT_GT(bg, int(b.px.size()) / 6) << p.file;
  }
}

TEST(AssetPictures, ShipHitBoxesLieOnTheShipsBodies) {
  // A hit box over a see-through pixel would let shots strike thin air.
  const int before = stage.shipType;
  for (int type : {0, 1}) {
    stage.shipType = type;
    StageSteps::ApplyShipType();
    const Bmp& b = Picture(type == 0 ? "kitai.bmp" : "kitai2.bmp");
    ASSERT_EQ(b.error, "");
    for (int i = 0; i <= stage.hitWidth; ++i)
      for (int j = 0; j <= stage.hitHeight; ++j)
        EXPECT_FALSE(Background(b, stage.hitOffsetX + i, stage.hitOffsetY + j, KeyCorner::TopLeft))
            << "ship " << type << " at " << stage.hitOffsetX + i << "," << stage.hitOffsetY + j;
  }
  stage.shipType = before;
  StageSteps::ApplyShipType();
}

TEST(AssetPictures, EnemiesStayInsideTheRectangleTheyAreDrawnFrom) {
  // Enemy types are drawn from (0, 0, EnemySize): "enemy a2.bmp" is 37 high but
  // drawn 27 high, so art below row 27 would be cut off in play.
  for (const auto& e : enemyPictures)
    for (auto file : {e.file, e.altFile}) {
      const Bmp& b = Picture(std::string(file));
      ASSERT_EQ(b.error, "") << file;
      int inside = 0;
      for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
          bool drawn = x < e.sizeWidth && y < e.sizeHeight;
          if (!drawn) {
            ASSERT_TRUE(Background(b, x, y, e.key)) << file << " at " << x << "," << y;
          } else {
            inside += !Background(b, x, y, e.key);
          }
        }
      EXPECT_GT(inside, e.sizeWidth * e.sizeHeight / 4) << file;
    }
}

TEST(AssetPictures, GaugeBarsGrowFromTheirLeftEdge) {
  // Gauges 1 to 3 are drawn 8 rows high, gauge 4 all 10: every column a partial
  // width can end on shows some bar.
  const std::vector<std::pair<std::string, int>> gauges{
      {"gage1.bmp", 8}, {"gage2.bmp", 8}, {"gage3.bmp", 8}, {"gage4.bmp", 10}};
  for (const auto& [file, rows] : gauges) {
    const Bmp& b = Picture(file);
    ASSERT_EQ(b.error, "") << file;
    for (int x = 0; x < b.w; ++x) {
      int body = 0;
      for (int y = 0; y < rows; ++y) body += !Background(b, x, y, KeyCorner::TopLeft);
      ASSERT_GE(body, 4) << file << " column " << x;
    }
  }
}

TEST(AssetPictures, BeamsRunTheFullHeightAndStandOnTheirBottomEdge) {
  const std::vector<std::pair<std::string, KeyCorner>> beams{{"laser.bmp", KeyCorner::BottomRight},
                                                             {"laser_l.bmp", KeyCorner::BottomRight},
                                                             {"tlaser.bmp", KeyCorner::TopLeft},
                                                             {"tlaser_l.bmp", KeyCorner::TopLeft}};
  for (const auto& [file, key] : beams) {
    const Bmp& b = Picture(file);
    ASSERT_EQ(b.error, "") << file;
    for (int y = 0; y < b.h; ++y) {
      int cx = b.w / 2;
      ASSERT_FALSE(Background(b, cx, y, key)) << file << " has a gap at row " << y;
    }
  }
  EXPECT_NE(Picture("laser.bmp").px, Picture("laser_l.bmp").px);
  EXPECT_NE(Picture("tlaser.bmp").px, Picture("tlaser_l.bmp").px);
}

TEST(AssetPictures, BlastStartsSmallAndBrightAndFadesOut) {
  auto frame = [](int n) {
    std::string num = (n < 10 ? "0" : "") + std::to_string(n);
    return Picture("bast/bast" + num + ".bmp");
  };
  auto mean = [](const Bmp& b) {
    long s = 0, n = 0;
    for (const auto& c : b.px)
      if (!(c == b.at(0, 0))) s += Luma(c), ++n;
    return n ? double(s) / n : 0.0;
  };
  const Bmp &first = frame(1), &middle = frame(13), &late = frame(28);
  ASSERT_EQ(first.error + middle.error + late.error, "");
  EXPECT_LT(BodyCount(first, KeyCorner::TopLeft), BodyCount(middle, KeyCorner::TopLeft));
  EXPECT_GT(mean(first), 200.0);
  EXPECT_GT(mean(first), mean(middle));
  EXPECT_GT(mean(middle), mean(late));
  // All thirty frames differ, so the animation never stalls.
  std::set<std::vector<pal::Rgb>, bool (*)(const std::vector<pal::Rgb>&, const std::vector<pal::Rgb>&)> seen(
      [](const std::vector<pal::Rgb>& a, const std::vector<pal::Rgb>& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](pal::Rgb x, pal::Rgb y) {
          return std::tie(x.r, x.g, x.b) < std::tie(y.r, y.g, y.b);
        });
      });
  for (int n = 1; n <= 30; ++n) seen.insert(frame(n).px);
  EXPECT_EQ(seen.size(), 30u);
}

TEST(AssetPictures, MenuLeavesTheEntryColumnReadable) {
  // The four entries are drawn in white and red at x 256, y 250 to about 415
  // over the menu picture: there it is background or dark.
  const Bmp& b = Picture("menu.bmp");
  ASSERT_EQ(b.error, "");
  for (int y = 246; y < 420; ++y)
    for (int x = 250; x < 360; ++x) {
      if (!Background(b, x, y, KeyCorner::TopLeft)) { ASSERT_LT(Luma(b.at(x, y)), 40) << x << "," << y; }
    }
  // And it is mostly see-through, so the title scene shows.
  int bg = 0;
  for (const auto& c : b.px) bg += c == b.at(0, 0);
  EXPECT_GT(bg, int(b.px.size()) * 6 / 10);
}

TEST(AssetPictures, EnemyShotsOutshineBothBackdrops) {
  for (std::string backdrop : {"bl.bmp", "stboss.bmp"}) {
    const Bmp& bg = Picture(backdrop);
    ASSERT_EQ(bg.error, "");
    int brightest = 0;
    for (const auto& c : bg.px) brightest = std::max(brightest, Luma(c));
    for (std::string shot : {"ttm01.bmp", "ttm02.bmp", "ttm03.bmp", "ttm04.bmp"}) {
      const Bmp& s = Picture(shot);
      ASSERT_EQ(s.error, "");
      int top = 0;
      for (const auto& c : s.px) top = std::max(top, Luma(c));
      EXPECT_GT(top, brightest + 30) << shot << " on " << backdrop;
      // Its rim colour is rare in the backdrop.
      pal::Rgb rim = s.at(s.w / 2, 0);
      if (rim == s.at(0, 0)) rim = s.at(1, 0);
      long close = 0;
      for (const auto& c : bg.px) {
        int dr = c.r - rim.r, dg = c.g - rim.g, db = c.b - rim.b;
        close += dr * dr + dg * dg + db * db < 80 * 80;
      }
      EXPECT_LT(close, long(bg.px.size()) / 1000) << shot << " on " << backdrop;
    }
  }
}

TEST(AssetPictures, GlyphCellsAreDistinctAndTheKeyColumnIsClear) {
  const Bmp& b = Picture("fpsv.bmp");
  ASSERT_EQ(b.error, "");
  ASSERT_EQ(b.w, 116);
  const auto key = KeyCorner::BottomRight;
  for (int y = 0; y < b.h; ++y) EXPECT_TRUE(Background(b, 115, y, key)) << "x 115 row " << y;
  std::vector<std::vector<pal::Rgb>> cells;
  for (int k = 0; k < 23; ++k) {
    std::vector<pal::Rgb> cell;
    int ink = 0;
    for (int y = 0; y < 9; ++y)
      for (int x = 5 * k; x < 5 * k + 5; ++x) {
        cell.push_back(b.at(x, y));
        ink += !Background(b, x, y, key);
      }
    EXPECT_GE(ink, 4) << "cell " << k << " is empty";
    for (size_t j = 0; j < cells.size(); ++j) EXPECT_NE(cells[j], cell) << "cells " << j << " and " << k;
    cells.push_back(cell);
  }
}

TEST(AssetPictures, ItemKindsHaveColoursOfTheirOwn) {
  // Five item kinds in five different main colours.
  std::set<std::tuple<int, int, int>> colours;
  for (int i = 1; i <= 5; ++i) {
    const Bmp& b = Picture("item0" + std::to_string(i) + ".bmp");
    ASSERT_EQ(b.error, "");
    std::map<std::tuple<int, int, int>, int> count;
    for (const auto& c : b.px)
      if (!(c == b.at(0, 0))) ++count[{c.r, c.g, c.b}];
    auto most = std::max_element(count.begin(), count.end(), [](auto& a, auto& c) { return a.second < c.second; });
    colours.insert(most->first);
  }
  EXPECT_EQ(colours.size(), 5u);
}

}  // namespace
}  // namespace assets_test

namespace assets_test {
namespace {

// The hue (0..360) of a clearly coloured pixel, or -1 for greys, whites and dark
// pixels, which tell nothing apart.
int Hue(pal::Rgb c) {
  const int mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  if (mx < 80 || mx - mn < mx * 2 / 5) return -1;
  const double d = mx - mn;
  double h = mx == c.r ? (c.g - c.b) / d : mx == c.g ? 2 + (c.b - c.r) / d : 4 + (c.r - c.g) / d;
  h *= 60;
  return int(h < 0 ? h + 360 : h);
}

std::set<int> Hues(const std::vector<std::string>& files) {
  std::set<int> hues;
  for (const std::string& f : files) {
    const Bmp& b = Picture(f);
    EXPECT_EQ(b.error, "") << f;
    for (const auto& c : b.px)
      if (const int h = Hue(c); h >= 0) hues.insert(h);
  }
  return hues;
}

// The player's own fire must never be mistaken for what kills the ship.
TEST(AssetPictures, PlayerFireAndEnemyFireShareNoHue) {
  const std::set<int> player = Hues({"shot1.bmp", "shot2.bmp", "shot3.bmp", "shot4.bmp", "shot5.bmp", "c_shot1.bmp",
                                     "c_shot2.bmp", "laser.bmp", "laser_l.bmp"});
  const std::set<int> enemy = Hues({"ttm01.bmp", "ttm02.bmp", "ttm03.bmp", "ttm04.bmp", "tlaser.bmp", "tlaser_l.bmp"});
  ASSERT_FALSE(player.empty()) << "the player's fire shows no coloured pixel";
  ASSERT_FALSE(enemy.empty()) << "the enemies' fire shows no coloured pixel";
  int closest = 360;
  for (int p : player)
    for (int e : enemy) closest = std::min({closest, std::abs(p - e), 360 - std::abs(p - e)});
  EXPECT_GE(closest, 20) << "player hues " << *player.begin() << ".." << *player.rbegin() << ", enemy hues "
                         << *enemy.begin() << ".." << *enemy.rbegin();
}

}  // namespace
}  // namespace assets_test

namespace assets_test {
namespace {

// The letters of a title: the fill pixels of a band of the picture, grouped into
// 8-connected pieces, a piece lying mostly over another's columns (the dot of an
// "i") joined to it; each letter's filled span per row, left to right.
struct Letter {
  int minX = 1 << 20, maxX = -1;
  std::map<int, std::pair<int, int>> rows;  // y -> first and last filled x
};

std::vector<Letter> Letters(const Bmp& b, int top, int bottom, const std::function<bool(pal::Rgb)>& fill) {
  const int h = bottom - top;
  std::vector<int> piece(size_t(b.w) * h, -1);
  std::vector<Letter> pieces;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < b.w; ++x) {
      if (!fill(b.at(x, y)) || piece[size_t(y - top) * b.w + x] >= 0) continue;
      Letter l;
      std::vector<std::pair<int, int>> todo{{x, y}};
      piece[size_t(y - top) * b.w + x] = int(pieces.size());
      while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        l.minX = std::min(l.minX, px), l.maxX = std::max(l.maxX, px);
        auto [it, fresh] = l.rows.try_emplace(py, px, px);
        if (!fresh) it->second = {std::min(it->second.first, px), std::max(it->second.second, px)};
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || nx >= b.w || ny < top || ny >= bottom) continue;
            int& mark = piece[size_t(ny - top) * b.w + nx];
            if (mark >= 0 || !fill(b.at(nx, ny))) continue;
            mark = int(pieces.size());
            todo.push_back({nx, ny});
          }
      }
      pieces.push_back(l);
    }
  std::sort(pieces.begin(), pieces.end(), [](const Letter& a, const Letter& c) { return a.minX < c.minX; });
  std::vector<Letter> letters;
  for (const Letter& p : pieces) {
    if (!letters.empty()) {
      Letter& q = letters.back();
      const int overlap = std::min(q.maxX, p.maxX) - std::max(q.minX, p.minX) + 1;
      if (overlap * 2 >= std::min(q.maxX - q.minX, p.maxX - p.minX) + 1) {
        q.minX = std::min(q.minX, p.minX), q.maxX = std::max(q.maxX, p.maxX);
        for (auto [y, span] : p.rows) {
          auto [it, fresh] = q.rows.try_emplace(y, span);
          if (!fresh) it->second = {std::min(it->second.first, span.first), std::max(it->second.second, span.second)};
        }
        continue;
      }
    }
    letters.push_back(p);
  }
  return letters;
}

// Between two neighbouring letters, the fewest blank pixels in any row they share.
int Gap(const Letter& a, const Letter& b) {
  int gap = 1 << 20;
  for (auto [y, span] : a.rows)
    if (auto it = b.rows.find(y); it != b.rows.end()) gap = std::min(gap, it->second.first - span.second - 1);
  return gap;
}

TEST(AssetPictures, TitleLetteringIsEvenlySpaced) {
  struct Case {
    const char* file;
    const char* text;
    int top, bottom;  // the band of rows the lettering fills
    std::function<bool(pal::Rgb)> fill;
  };
  const pal::Rgb black{0, 0, 0}, plum{51, 0, 51}, navy{0, 0, 51}, blue{0, 0, 102};
  const Case cases[] = {
      // Gold and orange on the menu's key black, with a plum outline and a navy shadow.
      {"menu.bmp", "Varnel", 30, 170, [=](pal::Rgb c) { return !(c == black || c == plum || c == navy); }},
      // Sky and deep blue over the logo's dark backdrop, with a blue outline.
      {"logo.bmp", "Orvindel", 240, 345, [=](pal::Rgb c) { return c.b >= 130 && !(c == blue); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bmp& b = Picture(c.file);
    ASSERT_EQ(b.error, "");
    const std::vector<Letter> letters = Letters(b, c.top, c.bottom, c.fill);
    ASSERT_EQ(letters.size(), std::string(c.text).size());
    std::vector<int> gaps;
    for (size_t i = 1; i < letters.size(); ++i) gaps.push_back(Gap(letters[i - 1], letters[i]));
    const auto [least, most] = std::minmax_element(gaps.begin(), gaps.end());
    std::string shown;
    for (int g : gaps) shown += std::to_string(g) + " ";
    EXPECT_GE(*least, 2) << "gaps " << shown;
    EXPECT_LE(*most - *least, 2) << "gaps " << shown;
  }
}

}  // namespace
}  // namespace assets_test

namespace assets_test {
namespace {

// Small text keeps its descenders: the tails of "p", "g" and "y" reach below the
// base line (the font's seven rows) in the logo's "presents" and the title's hint.
TEST(AssetPictures, SmallTextKeepsItsDescenders) {
  struct Case {
    const char* file;
    int top, scale;  // the text's top row and its size
    pal::Rgb ink;
  };
  const Case cases[] = {{"logo.bmp", 360, 3, {153, 204, 255}}, {"menu.bmp", 435, 1, {153, 204, 255}}};
  for (const Case& c : cases) {
    const Bmp& b = Picture(c.file);
    ASSERT_EQ(b.error, "") << c.file;
    int above = 0, below = 0;
    for (int y = c.top; y < c.top + 9 * c.scale; ++y)
      for (int x = 0; x < b.w; ++x) (y < c.top + 7 * c.scale ? above : below) += b.at(x, y) == c.ink;
    EXPECT_GT(above, 0) << c.file << ": no text";
    EXPECT_GT(below, 0) << c.file << ": nothing below the base line";
  }
}

}  // namespace
}  // namespace assets_test
