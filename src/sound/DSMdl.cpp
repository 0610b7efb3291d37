// DSMdl: the sound object and the buffers made from wave files, and the sound
// entries that the game plays.
#include "sound/DSMdl.h"

#include "devices/devices.h"
#include "platform/platform.h"

namespace {
constexpr int32_t DSSCL_PRIORITY = 2;
// Static buffer with volume, pan and frequency control.
constexpr int32_t DSBCAPS_STATIC = 0x2, DSBCAPS_CTRLFREQUENCY = 0x20, DSBCAPS_CTRLPAN = 0x40, DSBCAPS_CTRLVOLUME = 0x80;
}  // namespace

void SoundEntry::Stop() const {
  if (buffer) buffer->Stop(name.c_str());
}

void SoundEntry::SetCurrentPosition(int32_t position) const {
  if (buffer) buffer->SetCurrentPosition(position, name.c_str());
}

void SoundEntry::Play(int32_t flags) const {
  if (buffer) buffer->Play(flags, name.c_str());
}

void SoundEntry::Restart() const {
  Stop();
  SetCurrentPosition(0);
  Play(0);
}

namespace DSMdl {

void InitDS() {
  if (!devices.dxRoot) return;  // no root object: the sound object stays empty
  try {
    devices.dsObject = devices.dxRoot->DirectSoundCreate("");
  } catch (const dx::DxError&) {
    // No audio device: the game runs silent.
  }
}

void LoadWave(SoundEntry& target, const std::string& path) {
  if (!devices.dsObject) return;  // as a failed call on the empty object: target stays as it was
  try {
    // Set before every buffer, as the game has always done.
    devices.dsObject->SetCooperativeLevel(plat::WindowHandle(), DSSCL_PRIORITY);
    dx::BufferDesc desc;
    desc.lFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
    desc.lBufferBytes = 0;  // taken from the file
    dx::WaveFormat format;  // PCM mono 11025 Hz 8-bit
    format.nFormatTag = 1;
    format.nChannels = 1;
    format.lSamplesPerSec = 11025;
    format.nBitsPerSample = 8;
    format.nBlockAlign = static_cast<int16_t>(format.nBitsPerSample / 8);
    format.lAvgBytesPerSec = format.nBlockAlign * format.lSamplesPerSec;
    format.nSize = 24;
    target.buffer = devices.dsObject->CreateSoundBufferFromFile(path, desc, format);
  } catch (const dx::DxError&) {
    // Missing or unreadable file: the entry stays as it was.
  }
}

}  // namespace DSMdl
