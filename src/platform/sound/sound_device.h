// The process's one mixer, which the backend feeds (audio device or virtual time).
#pragma once

#include <memory>

#include "platform/dx.h"
#include "platform/sound/mixer.h"

namespace plat {

// Lives until the process ends (never destroyed, so an audio callback can never outlive it).
SoundMixer& ProcessMixer();

// A DirectSound object whose buffers play through mixer.
std::shared_ptr<dx::DirectSound> MakeDirectSound(SoundMixer& mixer);

}  // namespace plat
