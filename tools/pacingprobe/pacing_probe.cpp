// varnel-pacing-probe [FRAMES]: the stage loop's pacing (StagePacing::PaceFrame, the
// real window's TickCount, DoEvents and Wait) with a frame of drawing and a flip
// between releases, as the stage does. Prints the median, 99th percentile and largest
// lateness of the releases against their schedule, in milliseconds measured on a
// microsecond clock lined up with the tick count. Needs a display (Xvfb will do).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/dx.h"
#include "platform/platform.h"
#include "platform/program/command_line.h"
#include "platform/sdl/sdl_backend.h"
#include "stage/pacing.h"
#include "stage/stage_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct ProbeOptions {
  int frames = 900;
  bool framesGiven = false;
};

const cmdline::Program<ProbeOptions> program{
    "varnel-pacing-probe",
    "[FRAMES]",
    {},
    [](ProbeOptions& o, const std::string& word) -> std::string {
      long n = 0;
      if (o.framesGiven || !cmdline::ReadInteger(word, 1, 1000000, n)) return "FRAMES is one number from 1 to 1000000";
      o.frames = static_cast<int>(n);
      o.framesGiven = true;
      return "";
    },
    "Paces FRAMES stage frames (default 900) in the real window and prints the median,\n"
    "99th percentile and largest lateness of their release, in milliseconds. Needs a display.\n"};

}  // namespace

int main(int argc, char** argv) {
  ProbeOptions o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  const int frames = o.frames;
  plat::UseSdlBackend();
  devices.dxRoot = dx::CreateDirectX7();
  devices.ddObject = devices.dxRoot->DirectDrawCreate("");
  devices.ddObject->SetCooperativeLevel(plat::WindowHandle(), 0x51);
  devices.ddObject->SetDisplayMode(640, 480, 16, 0, 0);
  plat::ShowWindow();
  DR7Mdl::InitSurface();
  dx::DirectX7& root = *devices.dxRoot;

  // The tick count is whole milliseconds: find the moment it steps to line a finer clock up with it.
  const int32_t first = root.TickCount();
  while (root.TickCount() == first) {}
  const Clock::time_point origin = Clock::now() - std::chrono::milliseconds(root.TickCount());
  auto now = [&] { return Ms(Clock::now() - origin); };

  stage.periodStartTick = root.TickCount();
  stage.frameInPeriod = 1;
  std::vector<double> late;
  late.reserve(static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    StagePacing::PaceFrame();
    // The frame just released was due at the slot before the one frameInPeriod now names.
    const double due = static_cast<double>(stage.periodStartTick) + static_cast<double>(stage.frameInPeriod - 1) *
                                                                        StagePacing::kPeriodMs /
                                                                        StagePacing::kFramesPerPeriod;
    late.push_back(now() - due);
    devices.SurfBack->BltColorFill(dx::Rect{0, 0, 640, 480}, (f * 7) & 0xFFFF);
    devices.SurfBack->BltColorFill(dx::Rect{f % 600, 200, f % 600 + 40, 240}, 0xFFFF);
    devices.SurfPrimary->Flip(nullptr, 0);
  }
  std::vector<double> sorted = late;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) { return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))]; };
  std::printf(
      "pacing: %d frames, lateness median %.3f ms, 99th percentile %.3f ms, largest %.3f ms, earliest %.3f ms\n",
      frames, at(0.5), at(0.99), sorted.back(), sorted.front());
  plat::EndProcess(0);
}
