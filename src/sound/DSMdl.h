// Sound entries and the DSMdl module: the sound object and buffers made from wave files.
#pragma once

#include <string>

#include "platform/dx.h"

// A sound entry: refers to a buffer or is empty. Several entries may share one
// buffer (the SndShot and SndSpare rings). Playing an empty entry does nothing.
struct SoundEntry {
  dx::SoundBufferPtr buffer;
  std::string name;  // for the harness's sound log: "SndShot", "SndItem[3]"

  void Stop() const;
  void SetCurrentPosition(int32_t position) const;
  void Play(int32_t flags) const;
  // Stop, rewind to 0, play once.
  void Restart() const;
};

namespace DSMdl {
// dsObject := DirectSoundCreate of the root; traps every error (the object stays empty).
void InitDS();
// target refers to a new buffer holding the wave file; traps every error (target unchanged).
void LoadWave(SoundEntry& target, const std::string& path);
}  // namespace DSMdl
