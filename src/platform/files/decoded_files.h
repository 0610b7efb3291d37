// Bitmaps and waves as decoded, kept for later loads of the same file by a process that
// starts the game again and again (the game fuzzer): each start-up then copies every
// picture and wave instead of decoding it again. Off unless keep is set; the files must
// not change while it is on.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace plat {

// Held by pointer, so that the cache stays below the pictures and the sounds that use it.
class PlatSurface;
struct LoadedWave;

struct DecodedFiles {
  bool keep = false;
  // By path, size and display depth; by path and mix format.
  std::map<std::string, std::shared_ptr<PlatSurface>> bitmaps;
  std::map<std::string, std::shared_ptr<const LoadedWave>> waves;
};
DecodedFiles& decodedFiles();

}  // namespace plat
