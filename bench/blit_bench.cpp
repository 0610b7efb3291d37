// The sprite copy of every frame: ClippingBltFast against SDL's own blit of the same
// sprite between plain SDL surfaces in the same format (the floor we build on).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_main.h"
#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/dx_factories.h"
#include "platform/headless/headless.h"
#include "platform/pixels/palette.h"

namespace {

constexpr int kW = 34, kH = 51;  // the ship: a typical sprite

uint32_t SdlFormat(int bpp) {
  return bpp == 8 ? SDL_PIXELFORMAT_INDEX8 : bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

// A sprite picture: a disc on a key-coloured background.
std::vector<uint32_t> SpritePixels() {
  std::vector<uint32_t> px(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int dx = x - kW / 2, dy = y - kH / 2;
      px[y * kW + x] = dx * dx + dy * dy < 15 * 15 ? 0x40C0FF : 0x000000;
    }
  return px;
}

std::filesystem::path WriteBmp(const std::vector<uint32_t>& px) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = px[y * kW + x];
  auto file = std::filesystem::temp_directory_path() / "varnel-bench-sprite.bmp";
  SDL_SaveBMP(s, file.c_str());
  SDL_FreeSurface(s);
  return file;
}

// Positions that sweep the screen, a few of them partly off its edges.
int32_t X(int64_t i) { return static_cast<int32_t>((i * 37) % 700) - 30; }
int32_t Y(int64_t i) { return static_cast<int32_t>((i * 53) % 540) - 30; }

void ClippingBltFast(benchmark::State& state) {
  const int bpp = static_cast<int>(state.range(0));
  plat::UseHeadlessBackend();
  devices.ddObject = plat::CreateDirectDrawObject();
  devices.ddObject->SetDisplayMode(640, 480, bpp, 0, 0);
  DR7Mdl::InitSurface();
  dx::SurfacePtr sprite;
  DR7Mdl::LoadSurface(sprite, WriteBmp(SpritePixels()).string(), kW, kH);
  const Rect r = DR7Mdl::MakeRect(0, 0, kW, kH);
  int64_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DR7Mdl::ClippingBltFast(devices.SurfBack, X(i), Y(i), sprite, r, 1));
    ++i;
  }
  devices = Devices{};
}

void RawSdlBlit(benchmark::State& state) {
  const int bpp = static_cast<int>(state.range(0));
  SDL_Palette* palette = SDL_AllocPalette(256);
  SDL_Color colours[256];
  for (int k = 0; k < 256; ++k) colours[k] = {pal::Palette()[k].r, pal::Palette()[k].g, pal::Palette()[k].b, 255};
  SDL_SetPaletteColors(palette, colours, 0, 256);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, bpp, SdlFormat(bpp));
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, bpp, SdlFormat(bpp));
  if (bpp == 8) {
    SDL_SetSurfacePalette(dst, palette);
    SDL_SetSurfacePalette(src, palette);
  }
  const auto px = SpritePixels();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t c = px[y * kW + x];
      const uint32_t raw = pal::RawValue({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}, bpp);
      uint8_t* p = static_cast<uint8_t*>(src->pixels) + y * src->pitch + x * (bpp / 8);
      SDL_memcpy(p, &raw, bpp / 8);
    }
  SDL_SetColorKey(src, SDL_TRUE, 0);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  int64_t i = 0;
  for (auto _ : state) {
    SDL_Rect to{X(i), Y(i), kW, kH};
    benchmark::DoNotOptimize(SDL_BlitSurface(src, nullptr, dst, &to));
    ++i;
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  SDL_FreePalette(palette);
}

}  // namespace

BENCHMARK(ClippingBltFast)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(RawSdlBlit)->Arg(8)->Arg(16)->Arg(32);

namespace {
// The console table, then our copy's cost over SDL's at each depth, from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) perCopy_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* depth : {"8", "16", "32"}) {
      const auto ours = perCopy_.find(std::string("ClippingBltFast/") + depth);
      const auto sdl = perCopy_.find(std::string("RawSdlBlit/") + depth);
      if (ours == perCopy_.end() || sdl == perCopy_.end() || sdl->second <= 0) continue;
      std::printf("ratio ClippingBltFast / SDL_BlitSurface at %s bits: %.2f\n", depth, ours->second / sdl->second);
    }
  }

 private:
  std::map<std::string, double> perCopy_;
};
}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return bench::RunBenchmarks(argc, argv, &reporter);
}
