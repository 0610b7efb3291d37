// Paths written the original's way, and the uniform generator seeded from the clock.
#include <gtest/gtest.h>

#include <set>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform_support.h"
#include "process_state.h"

namespace {

// An empty parts list stands for the program folder itself, which is what an empty written path
// must give.
struct PathCase {
  const char* written;
  std::vector<std::string> parts;  // below the program folder
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.written; }
};

class ProgramPaths : public ::testing::TestWithParam<PathCase> {};

// The expected path is built by appending one part at a time, so "\data\grf\boss.st1D.bmp" must
// give /opt/varnel/data/grf/boss.st1D.bmp. The leading backslash does not make the path absolute,
// a forward slash separates as well, and spaces, capitals and non-ASCII names come through
// unchanged.
TEST_P(ProgramPaths, SplitOnBackslashesAndKeepNamesAsTheyAre) {
  plat::pathOverrides().programFolder = "/opt/varnel";
  std::filesystem::path want = "/opt/varnel";
  for (const auto& p : GetParam().parts) want /= p;
  EXPECT_EQ(plat::ProgramPath(GetParam().written), want);
  // The override outlives this test, so it is taken off here. The check above is an EXPECT, which
  // lets a failed case reach this line too.
  plat::pathOverrides().programFolder.reset();
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramPaths,
                         ::testing::Values(PathCase{"\\data\\grf", {"data", "grf"}},
                                           PathCase{"\\data\\grf\\enemy a1.bmp", {"data", "grf", "enemy a1.bmp"}},
                                           PathCase{"\\data\\grf\\boss.st1D.bmp", {"data", "grf", "boss.st1D.bmp"}},
                                           PathCase{"\\data\\grf\\bast\\bast07.bmp",
                                                    {"data", "grf", "bast", "bast07.bmp"}},
                                           PathCase{"\\仮.wav", {"仮.wav"}}, PathCase{"\\tmp", {"tmp"}},
                                           PathCase{"data/1.std", {"data", "1.std"}}, PathCase{"", {}}));

TEST(ProgramFolder, IsTheExecutablesFolderUnlessOverridden) {
  const testsupport::NoPathOverrides paths;
  // The test executable sits in the build's program folder.
  EXPECT_EQ(std::filesystem::weakly_canonical(plat::ProgramFolder()),
            std::filesystem::weakly_canonical(VARNEL_PROGRAM_DIR));
}

TEST(Random, UniformInZeroToOneAndRepeatableFromTheSameClock) {
  plat::HeadlessBackend& b = plat::UseHeadlessBackend();
  plat::Randomize();
  std::vector<double> first;
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    const double r = plat::Rnd();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    sum += r;
    if (i < 50) first.push_back(r);
  }
  // The mean of 10000 uniform draws has a standard deviation of about 0.003, so 0.02 leaves room
  // of nearly seven deviations.
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
  plat::Randomize();  // same virtual clock: the same sequence
  for (double r : first) EXPECT_EQ(plat::Rnd(), r);
  b.Wait();  // one virtual millisecond later: another sequence
  plat::Randomize();
  int same = 0;
  for (double r : first) same += plat::Rnd() == r;
  // Up to two of the 50 draws may agree by chance.
  EXPECT_LT(same, 3);
}

}  // namespace
