/*
 * Stands in for the window, clock, keyboard and sound card, so that a run depends on virtual time
 * alone. Wait is the centre: it moves the clock, advances or records the mix, lets the driver act
 * and then delivers a requested close. Present only remembers the surface, and KeepShownFrame must
 * be called before that surface changes, or shots and pixel reads would see the new contents.
 * EndProcess asks the driver for the final status before it throws or ends the process.
 */
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/headless/harness.h"
#include "platform/headless/headless.h"
#include "platform/internal.h"
#include "platform/pixels/palette.h"
#include "platform/pixels/png_write.h"
#include "platform/platform.h"
#include "platform/program/leak_check.h"
#include "platform/sound/mixer.h"

namespace plat {

namespace {
// Audio runs at 11025 samples a second: the samples that fall into virtual millisecond ms.
int32_t SamplesInMs(uint32_t ms) {
  // Rounding the running total, not each millisecond, keeps the sum exact: ms 1 gives 11 - 0 = 11
  // samples, ms 40 gives 441 - 429 = 12, and 1000 ms give 11025. ms must be at least 1, since ms -
  // 1 would wrap at 0.
  const uint64_t upTo = uint64_t{ms} * 11025 / 1000, before = uint64_t{ms - 1} * 11025 / 1000;
  return static_cast<int32_t>(upTo - before);
}

// A PCM wave header for 16-bit mono samples at 11025 Hz, at the start of the file.
void WriteWaveHeader(FILE* f, uint32_t samples) {
  const uint32_t data = samples * 2;
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0};
  auto put32 = [&h](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes, plus the samples.
  put32(4, 36 + data);
  put32(24, 11025);
  put32(28, 11025 * 2);
  h[32] = 2, h[34] = 16;  // block align, bits per sample
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  put32(40, data);
  // The header is rewritten while samples are still being added, so the write position goes back
  // to the end afterwards. In a new file end is 0 and the position stays at 44, where the samples
  // begin.
  const long end = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
  if (end > long{sizeof h}) std::fseek(f, end, SEEK_SET);
}

std::string Stamp(uint32_t ms) { return "ms=" + std::to_string(ms) + " flips=" + std::to_string(display().flips); }
}  // namespace

HeadlessBackend::HeadlessBackend() {
  RegisterField("ms", [this] { return static_cast<double>(ms_); });
  // The clock as TickCount gives it to the game: signed, so a scenario can see it wrap.
  RegisterField("tickCount", [this] { return static_cast<double>(static_cast<int32_t>(Ticks())); });
  RegisterField("flips", [] { return static_cast<double>(display().flips); });
}

HeadlessBackend::~HeadlessBackend() {
  // Must come before the closing, because it also writes the final sizes into the wave header.
  FlushLogs();
  for (FILE* f : {sounds_, messagesFile_, trace_, audio_})
    if (f) std::fclose(f);
  if (shown_) SDL_FreeSurface(shown_);
}

void HeadlessBackend::OpenLogs(const std::filesystem::path& outDir) {
  sounds_ = std::fopen((outDir / "sounds.log").c_str(), "w");
  messagesFile_ = std::fopen((outDir / "messages.log").c_str(), "w");
  trace_ = std::fopen((outDir / "trace.log").c_str(), "w");
  // Line buffering gets each message and trace line out as it is written; sounds.log keeps the
  // default buffering and relies on FlushLogs.
  if (messagesFile_) std::setvbuf(messagesFile_, nullptr, _IOLBF, 0);
  if (trace_) std::setvbuf(trace_, nullptr, _IOLBF, 0);
}

void HeadlessBackend::SetKey(int32_t code, bool down) {
  // A held key has the high bit set, as in DirectInput's keyboard state; codes outside the table
  // are ignored.
  if (code >= 0 && code < 256) keys_[code] = down ? 0x80 : 0;
}

void HeadlessBackend::Reset() {
  ms_ = clockStart_ = 0;
  polls_ = pollLimit_ = 0;
  std::memset(keys_, 0, sizeof keys_);
  harness_ = nullptr;
  closeRequested_ = endThrows_ = false;
  messages_.clear();
  if (shown_) SDL_FreeSurface(shown_);
  shown_ = nullptr;
  frame_ = nullptr;
}

void HeadlessBackend::LogMessage(const std::string& line) {
  messages_.push_back(line);
  if (messagesFile_) std::fprintf(messagesFile_, "%s\n", line.c_str());
}

void HeadlessBackend::LogTrace(const std::string& line) {
  if (trace_) std::fprintf(trace_, "%s\n", line.c_str());
}

void HeadlessBackend::FlushLogs() {
  for (FILE* f : {sounds_, messagesFile_, trace_})
    if (f) std::fflush(f);
  if (audio_) {
    // The header, rewritten with the sizes so far, keeps the file readable at any end.
    WriteWaveHeader(audio_, audioSamples_);
    std::fflush(audio_);
  }
}

bool HeadlessBackend::RecordAudio(const std::filesystem::path& file) {
  if (audio_) std::fclose(audio_);
  audioSamples_ = 0;
  audio_ = std::fopen(file.c_str(), "wb");
  if (!audio_) return false;
  WriteWaveHeader(audio_, 0);
  return true;
}

void HeadlessBackend::Present(SDL_Surface* frame) {
  // Set before the driver is called, so a shot taken in OnFrame shows this frame and not the one
  // before.
  frame_ = frame;
  if (harness_) harness_->OnFrame();
}

void HeadlessBackend::KeepShownFrame() {
  if (!frame_) return;
  SDL_Surface* frame = frame_;
  frame_ = nullptr;
  // The copy's surface is reused while format and size stay the same, and made anew when either
  // differs. If that fails, shown_ is null and reads give black.
  if (!shown_ || shown_->format->format != frame->format->format || shown_->w != frame->w || shown_->h != frame->h) {
    if (shown_) SDL_FreeSurface(shown_);
    shown_ = SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, frame->format->BitsPerPixel, frame->format->format);
    if (!shown_) return;
    if (frame->format->palette) SDL_SetSurfacePalette(shown_, frame->format->palette);
  }
  // Rows are copied one at a time because the two surfaces may have different pitches.
  const int rowBytes = frame->w * frame->format->BytesPerPixel;
  for (int y = 0; y < frame->h; ++y)
    std::memcpy(static_cast<uint8_t*>(shown_->pixels) + y * shown_->pitch,
                static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch, rowBytes);
}

uint32_t HeadlessBackend::ShownRgb(int32_t x, int32_t y) const {
  const SDL_Surface* shown = Shown();
  if (!shown || x < 0 || y < 0 || x >= shown->w || y >= shown->h) return 0;
  const int bpp = shown->format->BitsPerPixel;
  const uint8_t* p = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch + x * shown->format->BytesPerPixel;
  // The pixel is put together low byte first: bytes 0x1F, 0xF8 at 16 bits give 0xF81F. At 32 bits
  // the fourth byte is left out, as it holds no colour.
  uint32_t raw = p[0];
  if (bpp >= 16) raw |= uint32_t{p[1]} << 8;
  if (bpp >= 24) raw |= uint32_t{p[2]} << 16;
  const pal::Rgb c = pal::FromRaw(raw, bpp);
  return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

bool HeadlessBackend::SaveShot(const std::filesystem::path& file) const {
  const SDL_Surface* shown = Shown();
  // Before the first frame there is no surface to take a size from; ShownRgb then gives 0 for each
  // pixel, so the shot is 640 x 480 of black.
  const int32_t w = shown ? shown->w : 640, h = shown ? shown->h : 480;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = ShownRgb(x, y);
      uint8_t* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      o[0] = uint8_t(c >> 16);
      o[1] = uint8_t(c >> 8);
      o[2] = uint8_t(c);
    }
  return WritePng(file, w, h, rgb.data());
}

void HeadlessBackend::DeliverClose() {
  if (!closeRequested_) return;
  // Cleared before the call, so a Wait or event pump reached from within the close handling does
  // not deliver the same request again.
  closeRequested_ = false;
  HandleCloseRequest();
}

void HeadlessBackend::PumpEvents() {
  DropQueuedEvents();
  DeliverClose();
}

void HeadlessBackend::DropQueuedEvents() {
  // The pads' readings queue SDL events that no window reads here: without this they would
  // pile up to SDL's limit of queued events.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void HeadlessBackend::Wait() {
  ++ms_;
  DropQueuedEvents();
  // Only an unbroken run of polls counts towards the limit; each Wait starts the count afresh.
  polls_ = 0;
  if (mixer_ && audio_) {
    // Without a device the mix is 16-bit mono at the waves' own rate, a dozen samples a millisecond.
    int16_t mix[16];
    const int32_t n = SamplesInMs(ms_);
    mixer_->Mix(reinterpret_cast<uint8_t*>(mix), n * static_cast<int>(sizeof mix[0]));
    audioSamples_ += static_cast<uint32_t>(std::fwrite(mix, sizeof mix[0], static_cast<size_t>(n), audio_));
  } else if (mixer_) {
    // With no recording nothing is mixed, but the sounds must still move on by the same number of
    // samples to keep pace with the clock.
    mixer_->AdvanceSourceSamples(SamplesInMs(ms_));
  }
  if (harness_) harness_->OnWait();
  // Comes after the driver, so a close that a scenario command asks for in OnWait is delivered
  // within this same Wait.
  DeliverClose();
}

void HeadlessBackend::CountPoll() {
  // With a limit of 3 the fourth poll in a row ends the run; without a driver nothing happens.
  if (++polls_ > pollLimit_ && pollLimit_ != 0 && harness_) harness_->Runaway(polls_);
}

void HeadlessBackend::ReadKeyboard(uint8_t state[256]) { std::memcpy(state, keys_, 256); }

bool HeadlessBackend::StartAudio(Mixer& mixer) {
  mixer_ = &mixer;
  return true;
}

void HeadlessBackend::LogSound(const char* op, const char* label, int32_t arg) {
  if (sounds_) std::fprintf(sounds_, "%s %s %d %s\n", op, label ? label : "?", arg, Stamp(ms_).c_str());
}

void HeadlessBackend::MessageBox(const std::string& text, const std::string& caption) {
  // Answered at once in the log, so a run never stops for a user.
  LogMessage(Stamp(ms_) + " message box [" + caption + "] " + text + " -> OK");
}

void HeadlessBackend::ScreenChanged(const char* current) {
  if (current)
    LogTrace(Stamp(ms_) + " enter " + current);
  else
    LogTrace(Stamp(ms_) + " back to " + (*CurrentScreen() ? CurrentScreen() : "(none)"));
  if (harness_) harness_->OnScreen();
}

void HeadlessBackend::EndProcess(int status) {
  // First, while the logs are still open for writing: the driver may run its remaining commands
  // here and may change the status.
  if (harness_) status = harness_->OnExit(status);
  if (endThrows_) throw ProcessEnded(status);
  LogTrace(Stamp(ms_) + " end " + std::to_string(status));
  FlushLogs();
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit skips the usual exit handlers, so the leak check has to be called by hand.
  CheckLeaksBeforeExit();
  std::_Exit(status);
}

HeadlessBackend& UseHeadlessBackend() {
  // Never destroyed: objects of other files that outlive main (sound buffers in the asset
  // tables) still call the backend from their destructors at exit.
  static HeadlessBackend* backend = new HeadlessBackend;
  InstallBackend(backend);
  return *backend;
}

}  // namespace plat
