// Bitmaps whose header claims a side beyond 4096 pixels are refused before anything is
// allocated for them, like a file that cannot be read; pictures up to that side load.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/pixels/palette.h"
#include "platform_support.h"

namespace {

struct SideCase {
  const char* name;
  int32_t width, height;
  bool topDown;  // height stored negative: rows top first
  bool loads;
};

class BitmapSideLimit : public ::testing::TestWithParam<SideCase> {};

TEST_P(BitmapSideLimit, RefusedBeyondTheLimit) {
  const SideCase& c = GetParam();
  auto dd = testsupport::DisplayAt(16);
  const auto dir = testsupport::TempDir(std::string("bmplimit-") + c.name);
  const auto file = dir / "pic.bmp";
  testsupport::WriteBmp(file, c.width, c.height, std::vector<uint32_t>(size_t(c.width) * c.height, 0x336699));
  if (c.topDown) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const int32_t negative = -c.height;
    f.seekp(22);
    f.write(reinterpret_cast<const char*>(&negative), 4);
  }
  if (c.loads) {
    dx::SurfacePtr s = dd->CreateSurfaceFromFile(file.string(), 8, 1);
    ASSERT_TRUE(s) << "a bitmap within the limits did not load";
    EXPECT_EQ(testsupport::Raw(s, 0, 0), pal::RawValue(pal::Rgb{0x33, 0x66, 0x99}, 16));
  } else {
    EXPECT_THROW(dd->CreateSurfaceFromFile(file.string(), 8, 1), dx::DxError);
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sides, BitmapSideLimit,
                         ::testing::Values(SideCase{"wide_at_limit", 4096, 1, false, true},
                                           SideCase{"wide_beyond", 4097, 1, false, false},
                                           SideCase{"tall_at_limit", 1, 4096, false, true},
                                           SideCase{"tall_beyond", 1, 4097, false, false},
                                           SideCase{"top_down_at_limit", 1, 4096, true, true},
                                           SideCase{"top_down_beyond", 1, 4097, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A header alone that claims 30000 x 30000 pixels (what fuzzing found): refused, and the
// game's loader leaves the entry empty instead of taking gigabytes.
TEST(BitmapSideLimit, HugeHeaderWithoutPixelsIsRefused) {
  auto dd = testsupport::DisplayAt(8);
  const auto dir = testsupport::TempDir("bmplimit-huge");
  const auto file = dir / "huge.bmp";
  testsupport::WriteBmp(file, 1, 1, {0});
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const int32_t side = 30000;
    f.seekp(18);
    f.write(reinterpret_cast<const char*>(&side), 4);
    f.write(reinterpret_cast<const char*>(&side), 4);
  }
  EXPECT_THROW(dd->CreateSurfaceFromFile(file.string(), 640, 480), dx::DxError);
  std::filesystem::remove_all(dir);
}

// The old 12-byte header gives its sides in 16 bits at bytes 18 and 20: a file of 25 bytes
// that claims 50372 x 50372 (what a fuzzing campaign found) made SDL allocate 2.5 GB, as
// the limit looked only at files of 26 bytes or more. Cut anywhere past the sides, the
// claim is refused before SDL sees the file; cut before the width, SDL refuses it.
TEST(BitmapSideLimit, ShortOldHeaderIsRefusedWhateverItsLength) {
  auto dd = testsupport::DisplayAt(16);
  const auto dir = testsupport::TempDir("bmplimit-core");
  const std::string header(
      "BM\x9a\x00\x7f\x00\x00\xfc\x00\x3f\x00\x00\x00\x00\x0c\x00\x00\x00\xc4\xc4\xc4\xc4\xc4\x3f\x08", 25);
  for (size_t length = 18; length <= header.size(); ++length) {
    const auto file = dir / ("core" + std::to_string(length) + ".bmp");
    std::ofstream(file, std::ios::binary) << header.substr(0, length);
    std::string why = "loaded";
    try {
      dd->CreateSurfaceFromFile(file.string(), 27, 24);
    } catch (const dx::DxError& e) { why = e.what(); }
    if (length >= 20)
      EXPECT_NE(why.find("claims more than 4096 pixels a side"), std::string::npos) << length << " bytes: " << why;
    else
      EXPECT_NE(why, "loaded") << length << " bytes";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
