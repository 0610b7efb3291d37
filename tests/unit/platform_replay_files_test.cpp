// The replay folder's files as a player keeps them: a write under a file-size limit
// costs only that file, never the process.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/replay_files.h"
#include "platform_support.h"

namespace {

// Whatever is left in a folder besides the files named.
std::vector<std::string> Leftovers(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename());
  return names;
}

// A file-size limit (ulimit -f) of this many bytes for the rest of the process.
void LimitFileSize(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(90);
}

TEST(ReplayFolderLimits, AReplayLargerThanTheFileSizeLimitCostsOnlyItself) {
  // Run in a child of its own: the limit stays there, and SIGXFSZ would end only the child.
  const auto dir = testsupport::TempDir("replay-limit");
  EXPECT_EXIT(
      {
        LimitFileSize(4096);
        plat::replay::Header h;
        h.date = 1797600003;
        std::filesystem::path written;
        const std::string why =
            plat::replay::WriteReplayFile(dir / "replays", h, std::vector<uint8_t>(64 * 1024, 7), &written);
        if (why.empty() || !written.empty()) std::_Exit(2);       // it cannot have been written
        if (!Leftovers(dir / "replays").empty()) std::_Exit(3);  // no temporary left behind
        // The settings that follow it are still written, as the game writes them at its end.
        plat::pathOverrides().settingsFile = dir / "settings.ini";
        if (!plat::SaveSetting("Orvindel", "Varnel", "bit", "16")) std::_Exit(4);
        if (testsupport::Slurp(dir / "settings.ini") != "[Varnel]\nbit=16\n") std::_Exit(5);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
