// The screen clip of sprite copies, and the loaders' colour keys.
#include <gtest/gtest.h>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/rounding.h"
#include "platform_support.h"

using testsupport::Raw;

namespace {

// One row of the clip table: the request goes in as rect, x and y, and the out fields hold what
// must come back. Positions are 16-bit here, so a case cannot hold one beyond 32767.
struct ClipCase {
  const char* what;
  Rect rect;
  int16_t x, y;
  Rect outRect;
  int16_t outX, outY;
  // GoogleTest finds this friend through the argument type and prints the case's name instead of
  // its raw bytes.
  friend void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.what; }
};

class ClipTable : public ::testing::TestWithParam<ClipCase> {};

// The screen size is passed in, so this checks the arithmetic alone, with no display or surface
// set up.
TEST_P(ClipTable, ClipsAgainst640By480) {
  const ClipCase& c = GetParam();
  const ClipRequest out = DR7Mdl::ClipToScreen(ClipRequest{c.rect, c.x, c.y}, 640, 480);
  EXPECT_EQ(out.rect, c.outRect) << c.what;
  EXPECT_EQ(out.X, c.outX) << c.what;
  EXPECT_EQ(out.Y, c.outY) << c.what;
}

// Cutting on the left or top moves the source edge in and the position to 0; cutting on the right
// or bottom moves only the source edge. At x 630 there is room for 640 - 630 = 10 columns, so
// right becomes 10. At x 700 the room is -60, which leaves right below left: a sprite wholly
// outside comes back as a reversed rectangle, not as an empty one. In the case wider than the
// screen, the left cut comes first and right is then 10 + 640 = 650.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipTable,
    ::testing::Values(ClipCase{"inside", {0, 0, 20, 10}, 100, 50, {0, 0, 20, 10}, 100, 50},
                      ClipCase{"left edge: 5 columns cut", {0, 0, 20, 10}, -5, 50, {5, 0, 20, 10}, 0, 50},
                      ClipCase{"left edge of a strip cell", {40, 0, 60, 10}, -5, 50, {45, 0, 60, 10}, 0, 50},
                      ClipCase{"right edge: 10 columns cut", {0, 0, 20, 10}, 630, 50, {0, 0, 10, 10}, 630, 50},
                      ClipCase{"exact fit on the right", {0, 0, 20, 10}, 620, 50, {0, 0, 20, 10}, 620, 50},
                      ClipCase{"wholly right: reversed", {0, 0, 20, 10}, 700, 50, {0, 0, -60, 10}, 700, 50},
                      ClipCase{"wholly left: reversed", {0, 0, 20, 10}, -30, 50, {30, 0, 20, 10}, 0, 50},
                      ClipCase{"top edge", {0, 0, 20, 10}, 100, -4, {0, 4, 20, 10}, 100, 0},
                      ClipCase{"bottom edge", {0, 0, 20, 10}, 100, 475, {0, 0, 20, 5}, 100, 475},
                      ClipCase{"exact fit at the bottom", {0, 0, 20, 10}, 100, 470, {0, 0, 20, 10}, 100, 470},
                      ClipCase{"a star at y 480", {0, 0, 1, 1}, 10, 480, {0, 0, 1, 0}, 10, 480},
                      ClipCase{"both corners", {0, 0, 61, 90}, -10, 400, {10, 0, 61, 80}, 0, 400},
                      ClipCase{"wider than the screen", {0, 0, 700, 10}, -10, 0, {10, 0, 650, 10}, 0, 0},
                      // 16-bit width: X + w wraps before the compare, so it is not clipped on the right.
                      ClipCase{"sum wraps in 16 bits", {0, 0, 20, 10}, 32760, 0, {0, 0, 20, 10}, 32760, 0}));

// A 20 x 4 sprite whose column c has raw value c + 1 (32 bits: the raw value is 0xRRGGBB).
dx::SurfacePtr ColumnSprite(dx::DirectDraw& dd) {
  // Values run from 1 to 20 and are never 0, so a copied pixel can be told from a background
  // filled with 0. The rows are all alike, so a test may look at whichever row is visible.
  std::vector<uint32_t> px(80);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) px[y * 20 + x] = static_cast<uint32_t>(x + 1);
  return testsupport::SurfaceOf(dd, 20, 4, px, "columns");
}

// Positions are 32-bit here, unlike in ClipCase, so that cases can pass values that only fit after
// being cut to 16 bits.
struct DrawCase {
  const char* what;
  int32_t x, y;
  int32_t firstScreenX;  // where the sprite's first visible column lands, or -1 for nothing drawn
  int32_t firstColumn;
  int32_t visibleWidth;
  friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.what; }
};

class ClippedCopy : public ::testing::TestWithParam<DrawCase> {};

TEST_P(ClippedCopy, DrawsTheVisiblePartAndReportsNoError) {
  const DrawCase& c = GetParam();
  auto dd = testsupport::DisplayAt(32);
  // The drawing code works through the global devices, so each test that sets it puts back an
  // empty Devices at its end, or the next test would inherit this display.
  devices.ddObject = dd;
  auto back = dd->CreatePrimarySurface()->GetAttachedSurface();
  auto sprite = ColumnSprite(*dd);
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, 0);
  // The result must be 0 even where nothing is visible: being off the screen does not count as an
  // error.
  EXPECT_EQ(DR7Mdl::ClippingBltFast(back, c.x, c.y, sprite, DR7Mdl::MakeRect(0, 0, 20, 4), 0), 0) << c.what;
  // This is the first screen row the sprite can cover: y -2 gives 0, and y 65536 + 10 is cut to
  // 10.
  const int32_t row = vb::Cut16(c.y) < 0 ? 0 : vb::Cut16(c.y);
  int drawn = 0;
  for (int32_t sx = 0; sx < 640; ++sx) {
    // For y 480 the row is held at 479, which keeps the read inside the surface; that case expects
    // nothing drawn there.
    const uint32_t v = Raw(back, sx, row < 480 ? row : 479);
    if (v == 0) continue;
    ++drawn;
    // At x -5, screen column 0 must show sprite column 5, whose value is 5 + (0 - 0) + 1 = 6.
    EXPECT_EQ(v, static_cast<uint32_t>(c.firstColumn + (sx - c.firstScreenX) + 1)) << c.what << " at x " << sx;
  }
  EXPECT_EQ(drawn, c.firstScreenX < 0 ? 0 : c.visibleWidth) << c.what;
  devices = Devices{};
}

INSTANTIATE_TEST_SUITE_P(Cases, ClippedCopy,
                         ::testing::Values(DrawCase{"at x -5", -5, 100, 0, 5, 15},
                                           DrawCase{"at x 630", 630, 100, 630, 0, 10},
                                           DrawCase{"at x 620: whole", 620, 100, 620, 0, 20},
                                           DrawCase{"at x 700: nothing", 700, 100, -1, 0, 0},
                                           DrawCase{"at x -30: nothing", -30, 100, -1, 0, 0},
                                           DrawCase{"at 65536 + 100: as 100", 65536 + 100, 100, 100, 0, 20},
                                           DrawCase{"y 65536 + 10: as 10", 300, 65536 + 10, 300, 0, 20},
                                           DrawCase{"above the top: rows cut", 300, -2, 300, 0, 20},
                                           DrawCase{"below the bottom: nothing", 300, 480, -1, 0, 0}));

// A failed load leaves the entry null, and drawing from it must return a nonzero number and leave
// the fill value 7 in place.
TEST(ClippingBltFast, EmptySourceEntryDrawsNothingAndReturnsAnErrorNumber) {
  auto dd = testsupport::DisplayAt(16);
  devices.ddObject = dd;
  auto back = dd->CreatePrimarySurface()->GetAttachedSurface();
  dx::SurfacePtr missing;
  DR7Mdl::LoadSurface(missing, "/nonexistent/varnel/data/grf/none.bmp", 20, 4);
  EXPECT_EQ(missing, nullptr);
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, 7);
  EXPECT_NE(DR7Mdl::ClippingBltFast(back, 10, 10, missing, DR7Mdl::MakeRect(0, 0, 20, 4), 1), 0);
  EXPECT_EQ(Raw(back, 10, 10), 7u);
  devices = Devices{};
}

TEST(LoadSurface, MissingFileKeepsWhatTheTargetHeld) {
  auto dd = testsupport::DisplayAt(16);
  devices.ddObject = dd;
  dx::SurfacePtr target = testsupport::SurfaceOf(*dd, 2, 2, {0, 0, 0, 0});
  // A second handle to the same surface shows whether the failed load replaced or cleared the
  // target.
  const dx::SurfacePtr before = target;
  DR7Mdl::LoadSurface(target, "/nonexistent/varnel/x.bmp", 2, 2);
  EXPECT_EQ(target, before);
  devices = Devices{};
}

struct LoaderCase {
  int32_t bpp;
  bool bottomRight;
  friend void PrintTo(const LoaderCase& c, std::ostream* os) {
    *os << c.bpp << (c.bottomRight ? " bits, bottom-right" : " bits, top-left");
  }
};

class CornerKey : public ::testing::TestWithParam<LoaderCase> {};

// A 3 x 3 picture, white at the top-left, black at the bottom-right, red in the middle.
TEST_P(CornerKey, KeyComesFromTheLoadersCorner) {
  // The same picture goes through either loader, and only the pixels matching that loader's corner
  // may be left out of the copy.
  const LoaderCase& c = GetParam();
  auto dd = testsupport::DisplayAt(c.bpp);
  devices.ddObject = dd;
  auto dir = testsupport::TempDir("corner");
  testsupport::WriteBmp(dir / "p.bmp", 3, 3,
                        {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFF0000, 0x000000, 0x000000, 0x000000, 0x000000});
  dx::SurfacePtr s;
  if (c.bottomRight)
    DR7Mdl::LoadSurfaceBR(s, (dir / "p.bmp").string(), 3, 3);
  else
    DR7Mdl::LoadSurface(s, (dir / "p.bmp").string(), 3, 3);
  ASSERT_NE(s, nullptr);
  auto back = dd->CreatePrimarySurface()->GetAttachedSurface();
  // The fill must differ from the raw white, black and red values, or a skipped pixel would look
  // like a copied one.
  const uint32_t fill = 0x23;
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, fill);
  DR7Mdl::ClippingBltFast(back, 0, 0, s, DR7Mdl::MakeRect(0, 0, 3, 3), 1);
  // Raw values depend on the colour depth, so the expected ones are read from the loaded surface
  // instead of being written as constants.
  const uint32_t white = Raw(s, 0, 0), black = Raw(s, 2, 2), red = Raw(s, 1, 1);
  EXPECT_EQ(Raw(back, 1, 1), red);
  EXPECT_EQ(Raw(back, 0, 0), c.bottomRight ? white : fill) << "white pixels";
  EXPECT_EQ(Raw(back, 2, 2), c.bottomRight ? fill : black) << "black pixels";
  // 65536 + 1 is cut to 1, so this reads the red middle pixel.
  EXPECT_EQ(DR7Mdl::ReadSurfacePixel(s, 65536 + 1, 1), red) << "coordinates are used as 16-bit";
  devices = Devices{};
}

INSTANTIATE_TEST_SUITE_P(Depths, CornerKey,
                         ::testing::Values(LoaderCase{8, false}, LoaderCase{8, true}, LoaderCase{16, true},
                                           LoaderCase{32, false}, LoaderCase{32, true}));

// The last two arguments are width and height: 3 + 20 = 23 and 4 + 10 = 14. A height of 0 gives an
// empty rectangle, with bottom equal to top.
TEST(MakeRect, RightAndBottomAreExclusive) {
  EXPECT_EQ(DR7Mdl::MakeRect(3, 4, 20, 10), (Rect{3, 4, 23, 14}));
  EXPECT_EQ(DR7Mdl::MakeRect(-5, 0, 5, 0), (Rect{-5, 0, 0, 0}));
}

TEST(InitSurface, MakesThePrimaryAndItsBackBuffer) {
  auto dd = testsupport::DisplayAt(16);
  devices.ddObject = dd;
  DR7Mdl::InitSurface();
  ASSERT_NE(devices.SurfPrimary, nullptr);
  EXPECT_EQ(devices.SurfBack, devices.SurfPrimary->GetAttachedSurface());
  EXPECT_EQ(devices.SurfBack->Width(), 640);
  // This reset also drops the DirectDraw object and both surfaces, so the null check at the end
  // cannot see the primary made by the first call.
  devices = Devices{};
  DR7Mdl::InitSurface();  // without a DirectDraw object: trapped, surfaces stay empty
  EXPECT_EQ(devices.SurfPrimary, nullptr);
}

}  // namespace
