#include "platform/sound/sound_wav.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/dx.h"
#include "platform/dx_errors.h"
#include "platform/files/decoded_files.h"
#include "platform/files/file_layer.h"
#include "platform/internal.h"

namespace plat {

namespace {
struct WavFree {
  void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

// 8-bit mono at a rate the output's is a whole multiple of (every wave of the game:
// 11025 Hz, and the device's 44100 Hz is four times it): 16-bit samples of the table,
// which the mixer steps up to the output as it plays. At the source rate the samples
// are the output itself.
void Keep8BitMono(const Uint8* raw, int32_t count, int32_t ratio, LoadedWave& w) {
  const std::array<int16_t, 256>& table = EightBitTable();
  w.samples.resize(static_cast<size_t>(count));
  for (int32_t j = 0; j < count; ++j) w.samples[static_cast<size_t>(j)] = table[raw[j]];
  w.frames = count * ratio;
  w.step = ratio;
}

// Anything else goes through SDL's general converter.
// SDL_AudioCVT and not SDL_AudioStream: in SDL 2.26 the stream keeps back the
// resampler's last few frames, which cuts the tail off a short sound.
void ConvertWithSdl(const std::string& path, const SDL_AudioSpec& spec, const Uint8* raw, Uint32 rawLen,
                    const MixFormat& format, LoadedWave& w) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(format.channels),
                        format.freq) < 0) {
    throw dx::DxError(DSERR_BADFORMAT, "cannot convert wave file " + path + ": " + SDL_GetError());
  }
  std::vector<Uint8> work(static_cast<size_t>(rawLen) * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
  std::memcpy(work.data(), raw, rawLen);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(rawLen);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    throw dx::DxError(DSERR_BADFORMAT, "cannot convert wave file " + path + ": " + SDL_GetError());
  }
  const int outBytes = cvt.needed ? cvt.len_cvt : cvt.len;
  const int frameBytes = static_cast<int>(sizeof(int16_t)) * format.channels;
  w.frames = outBytes / frameBytes;
  w.samples.resize(static_cast<size_t>(w.frames) * static_cast<size_t>(format.channels));
  std::memcpy(w.samples.data(), work.data(), w.samples.size() * sizeof(int16_t));
}
}  // namespace

const std::array<int16_t, 256>& EightBitTable() {
  // What SDL's converter makes of an 8-bit sample on its vector path, which carries all
  // but the few samples before and after its blocks: u / 128 - 1 in single precision,
  // times 32767, rounded to the nearest (even) integer.
  static const std::array<int16_t, 256> table = [] {
    std::array<int16_t, 256> t{};
    for (int u = 0; u < 256; ++u)
      t[u] = static_cast<int16_t>(std::lrint((static_cast<float>(u) * 0.0078125f - 1.0f) * 32767.0f));
    return t;
  }();
  return table;
}

namespace {
LoadedWave DecodeWaveFile(const std::string& path, const MixFormat& format) {
  SDL_AudioSpec spec{};
  Uint8* raw = nullptr;
  Uint32 rawLen = 0;
  const std::optional<std::string> file = Files().ReadFile(path);
  if (!file) throw dx::DxError(DSERR_FILENOTFOUND, "cannot read wave file " + path);
  if (!SDL_LoadWAV_RW(MemoryReader(*file), 1, &spec, &raw, &rawLen))
    throw dx::DxError(DSERR_FILENOTFOUND, "cannot read wave file " + path + ": " + SDL_GetError());
  std::unique_ptr<Uint8, WavFree> owned(raw);

  LoadedWave w;
  w.sourceFreq = spec.freq;
  w.sourceBlockAlign = static_cast<int32_t>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
  if (w.sourceBlockAlign <= 0) throw dx::DxError(DSERR_BADFORMAT, "bad wave format in " + path);
  // A torn last frame is dropped, as the converter needs whole frames.
  rawLen -= rawLen % static_cast<Uint32>(w.sourceBlockAlign);
  w.sourceBytes = static_cast<int32_t>(rawLen);

  // (At the source rate itself the samples are the output, so only a mono output takes them as they are.)
  const int32_t ratio = spec.freq > 0 && format.freq % spec.freq == 0 ? format.freq / spec.freq : 0;
  if (spec.format == AUDIO_U8 && spec.channels == 1 && (ratio > 1 || (ratio == 1 && format.channels == 1)))
    Keep8BitMono(raw, static_cast<int32_t>(rawLen), ratio, w);
  else
    ConvertWithSdl(path, spec, raw, rawLen, format, w);
  return w;
}

}  // namespace

LoadedWave LoadWaveFile(const std::string& path, const MixFormat& format) {
  const std::string kept = path + "|" + std::to_string(format.freq) + "|" + std::to_string(format.channels);
  if (const auto it = decodedFiles().waves.find(kept); it != decodedFiles().waves.end()) return *it->second;
  LoadedWave w = DecodeWaveFile(path, format);
  if (decodedFiles().keep) decodedFiles().waves.emplace(kept, std::make_shared<const LoadedWave>(w));
  return w;
}

}  // namespace plat
