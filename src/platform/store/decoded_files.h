// Bitmaps and waves as decoded, kept for later loads of the same file by a process that
// starts the game again and again (the game fuzzer): each start-up then copies every
// picture and wave instead of decoding it again. Off unless keep is set; the files must
// not change while it is on.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/sound/sound_wav.h"
#include "platform/video/surface.h"

namespace plat {

struct DecodedFiles {
  bool keep = false;
  // By path, size and display depth; by path and mix format.
  std::map<std::string, std::shared_ptr<PlatSurface>> bitmaps;
  std::map<std::string, LoadedWave> waves;
};
DecodedFiles& decodedFiles();

}  // namespace plat
