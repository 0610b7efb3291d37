#include "platform/program/leak_check.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <time.h>
#if defined(__linux__)
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/dx.h"
#include "platform/internal.h"
#include "platform/page.h"
#include "platform/pixels/frame_scale.h"
#include "platform/sdl/sdl_io.h"
#include "platform/sdl/window_manager.h"
#include "platform/ticks.h"

namespace plat {

namespace {

class SdlBackend final : public Backend {
 public:
  void Present(SDL_Surface* frame) override {
    EnsureVideo();
    // Copied when shown: a frame held back meanwhile (the start-up log prints hundreds of
    // dots between two shows) costs nothing, and shows the surface as it is by then.
    frame_ = frame;
    pending_ = true;
    ShowIfDue(false);
  }

  // A frame still held back is given up: the change that comes now is followed by a newer
  // frame (the next flip or print), which would have replaced it anyway; kept_ keeps the last shown.
  void KeepShownFrame() override {
    if (!frame_) return;
    frame_ = nullptr;
    pending_ = false;
  }

  void RepresentLast() override {
    if (!window_) return;
    pending_ = pending_ || haveFrame_;
    ShowIfDue(true);
  }

  explicit SdlBackend(bool startWindowed) : fullScreen_(!startWindowed) { AskForShortTurns(); }

  void ShowWindow() override {
    EnsureVideo();
    // In a web page the canvas keeps its size and the page scales it (and owns full screen).
    if (!page::InPage()) {
      if (fullScreen_)
        EnterFullScreen();
      else
        EnterWindow();
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_ShowCursor(SDL_DISABLE);
    RepresentLast();
  }

  int32_t WindowHandle() override {
    EnsureVideo();
    return static_cast<int32_t>(SDL_GetWindowID(window_));
  }

  void PumpEvents() override {
    if (!window_) return;
    // One pump collects what is pending; the queue is then emptied without pumping again
    // (SDL_PollEvent pumps once for every event it returns).
    SDL_PumpEvents();
    lastPump_ = Ticks();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      switch (e.type) {
        case SDL_QUIT: HandleCloseRequest(); break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) HandleCloseRequest();
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            RepresentLast();
          break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) && !e.key.repeat && !page::InPage())
            ToggleFullScreen();
          break;
        default: break;
      }
    }
    ShowIfDue(false);
  }

  void Wait() override {
    // A pump costs more than the sleep itself, so the waits hand messages over every few ms
    // (DoEvents still pumps at once); a frame held back is shown on time.
    const uint32_t now = Ticks();
    if (now - lastPump_ >= kPumpEveryMs)
      PumpEvents();
    else
      ShowIfDue(false);
    // To the next whole millisecond of the clock, not for a millisecond from now: a poll
    // then sees every tick once, and no wait oversleeps into the one after.
    SleepUntil(now + 1);
  }

  void WaitUntil(uint32_t tick) override {
    // One sleep to the tick, woken early only to show a frame held back or, in a wait
    // longer than a frame, to hand messages over now and then.
    for (;;) {
      const uint32_t now = Ticks();
      if (TickReached(now, tick)) return;
      if (now - lastPump_ >= kPumpInLongWaitMs)
        PumpEvents();
      else
        ShowIfDue(false);
      uint32_t wake = Earlier(tick, lastPump_ + kPumpInLongWaitMs);
      if (pending_) wake = Earlier(wake, lastShown_ + skipMs_);
      SleepUntil(wake);
    }
  }

  uint32_t Ticks() override { return static_cast<uint32_t>((MonotonicNs() - startNs_) / 1000000); }

  uint32_t LiveSeed() override { return Ticks() ^ static_cast<uint32_t>(std::time(nullptr)) * 2654435761u; }

  void CountPoll() override {}

  void ReadKeyboard(uint8_t state[256]) override {
    // Pumping first lets a read see the keys as they are now, give or take the few ms
    // between pumps; a frame reads several keys one after another, and one pump serves them
    // all, as it serves a polling loop's reads of the next few ms.
    if (!window_)
      SDL_PumpEvents();
    else if (Ticks() - lastPump_ >= kPumpEveryMs)
      PumpEvents();
    // Only the keys typed into the game's window: SDL's state, which holds keys while the
    // window has the keyboard focus and lets them all go when it loses it. Keys typed into
    // another program never reach the game (nor its replay).
    SdlReadKeyboard(state);
  }

  // A web page plays the sound its own way, fed as the program sleeps (SDL's would wake the
  // page for every buffer besides).
  bool StartAudio(Mixer& mixer) override { return page::InPage() ? page::StartSound(mixer) : SdlStartAudio(mixer); }
  void LockAudio() override { SdlLockAudio(); }
  void UnlockAudio() override { SdlUnlockAudio(); }
  void LogSound(const char*, const char*, int32_t) override {}

  void MessageBox(const std::string& text, const std::string& caption) override {
    // A web page shows it beside the canvas (a browser's own box would stop the page).
    if (page::ShowMessage(text, caption)) return;
    // Without a display SDL cannot show one: the text goes to standard error instead.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), window_) != 0)
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }

  void ScreenChanged(const char*) override {}

  [[noreturn]] void EndProcess(int status) override {
    // A sleep that is already due: on the desktop nothing; in a web page the program then
    // ends from the browser's timer, which takes the end as the program's (writing the
    // settings may have left it running inside the browser storage's callback).
    SleepUntil(Ticks());
    std::fflush(stdout);
    std::fflush(stderr);
    // Before SDL_Quit unloads the drivers' libraries, whose frames would then be unknown.
    CheckLeaksBeforeExit();
    SDL_Quit();
    std::_Exit(status);
  }

 private:
  // The game's thread sleeps until its tick and then has a frame to release on time: on a
  // busy machine it is let back on a core sooner when it asks for short turns (Linux 6.12 and
  // later; elsewhere the request is refused and nothing changes).
  static void AskForShortTurns() {
#if defined(__linux__) && defined(SYS_sched_setattr)
    struct {  // the kernel's struct sched_attr, first version
      uint32_t size, policy;
      uint64_t flags;
      int32_t nice;
      uint32_t priority;
      uint64_t runtime, deadline, period;
    } attr{};
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    attr.runtime = 200000;  // ns: 0.2 ms turns
    (void)syscall(SYS_sched_setattr, 0, &attr, 0u);
#endif
  }

  static int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
  }
  static uint32_t Earlier(uint32_t a, uint32_t b) { return TicksSince(a, b) < 0 ? a : b; }

  // The one place that sleeps: until the clock reads tick. The clock's millisecond m falls at
  // startNs_ + m ms, so an absolute deadline wakes just after it, however late the sleep began;
  // the tick is the 32 bits of the m nearest the present, after the clock's wrap too.
  void SleepUntil(uint32_t tick) {
    const int64_t at = startNs_ + TickOnTimeline((MonotonicNs() - startNs_) / 1000000, tick) * 1000000;
    // A web page has one thread, which a sleeping call would hold: the page sleeps its own way.
    if (page::SleepUntil(at)) return;
    const timespec deadline{static_cast<time_t>(at / 1000000000), static_cast<long>(at % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {}
  }

  void EnsureVideo() {
    if (window_) return;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw dx::DxError(-1, std::string("cannot open the display: ") + SDL_GetError());
    // Without a display SDL falls back to drivers that show nothing; the game would then run
    // unseen. Only a driver asked for by name (SDL_VIDEODRIVER) may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw dx::DxError(-1, "cannot open the display: no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
    // X11 shows a window's own pixels through shared memory at little cost; SDL's default there
    // (a texture drawn through OpenGL, in software when there is no GPU) costs several times
    // more. Other drivers keep SDL's choice.
    if (driver && SDL_strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow("Varnel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_HIDDEN);
    if (!window_) throw dx::DxError(-1, std::string("cannot open the window: ") + SDL_GetError());
    if (!SDL_GetWindowSurface(window_))
      throw dx::DxError(-1, std::string("cannot draw into the window: ") + SDL_GetError());
    SDL_DisplayMode mode;
    // Frames closer together than this are more than the display can show; half a refresh at
    // most, so that a paced loop's frames (30 a second) and a frame followed by a long load
    // are always shown at once.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) skipMs_ = 500 / mode.refresh_rate;
  }

  // Copies a frame into kept_ (made anew for the first frame and one of another format or
  // size); false when no copy can be made, and the last frame stays.
  bool Keep(SDL_Surface* frame) {
    const SDL_PixelFormat* f = frame->format;
    if (!kept_ || kept_->format->format != f->format || kept_->w != frame->w || kept_->h != frame->h) {
      SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, f->BitsPerPixel, f->format);
      if (!fresh) return false;
      if (f->palette) SDL_SetSurfacePalette(fresh, f->palette);
      SDL_SetSurfaceBlendMode(fresh, SDL_BLENDMODE_NONE);
      if (kept_) SDL_FreeSurface(kept_);
      kept_ = fresh;
    }
    // One format (and at 8 bits one palette): a plain copy of the rows.
    return SDL_BlitSurface(frame, nullptr, kept_, nullptr) == 0;
  }

  // Shows the pending frame, unless one was shown a moment ago (within the same display
  // refresh a newer frame will most likely replace it; the next pump shows whichever is last).
  void ShowIfDue(bool force) {
    if (!pending_) return;
    const uint32_t now = Ticks();
    if (!force && now - lastShown_ < skipMs_) return;
    if (page::InPage()) {
      // A page keeps what its canvas shows: a frame goes straight into one of the page's
      // picture slots, with no copy kept, and a re-show has nothing to do.
      if (frame_) ShowInPage(frame_);
      frame_ = nullptr;
      lastShown_ = now;
      pending_ = false;
      return;
    }
    if (frame_) {
      // The copy keeps the frame for a later re-show, whatever becomes of its surface.
      if (!Keep(frame_)) return;
      frame_ = nullptr;
      haveFrame_ = true;
    }
    if (!kept_) return;
    // SDL makes the window's surface anew after a resize; this one call keeps up with it.
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    const FramePlacement at = PlaceFrame(kept_->w, kept_->h, screen->w, screen->h);
    if (at.scale == 1) {
      // The one conversion to the window's format writes straight into the window.
      FillLetterbox(screen, at, kept_->w, kept_->h);
      SDL_Rect to{at.x, at.y, kept_->w, kept_->h};
      SDL_BlitSurface(kept_, nullptr, screen, &to);
    } else {
      if (!scaled_ || scaled_->format->format != screen->format->format || scaled_->w != kept_->w ||
          scaled_->h != kept_->h) {
        // A window keeps its format on one display, and frames their size: this runs once.
        if (scaled_) SDL_FreeSurface(scaled_);
        scaled_ =
            SDL_CreateRGBSurfaceWithFormat(0, kept_->w, kept_->h, screen->format->BitsPerPixel, screen->format->format);
        if (!scaled_) return;
      }
      SDL_BlitSurface(kept_, nullptr, scaled_, nullptr);
      ShowScaled(scaled_, screen, at);
    }
    SDL_UpdateWindowSurface(window_);
    lastShown_ = now;
    pending_ = false;
  }

  // A web page shows the picture itself, on an animation frame of its choosing: the frame
  // goes as RGBA into one of the page's picture slots in the program's memory (made once
  // for the run), and the page puts that slot on the canvas as it is, with no copy of its own.
  void ShowInPage(const SDL_Surface* frame) {
    const size_t bytes = static_cast<size_t>(frame->w) * frame->h * 4;
    if (pagePictures_.size() != bytes * page::kPictureSlots) {
      pagePictures_.assign(bytes * page::kPictureSlots, 0);
      pageSlot_ = 0;
    }
    ToRgba(frame, pagePictures_.data() + pageSlot_ * bytes);
    pageSlot_ = page::ShowPicture(pagePictures_.data(), pageSlot_, frame->w, frame->h);
  }

  void EnterFullScreen() {
    // Without a window manager the full-screen request alone leaves the window as it was:
    // cover the display first, then ask. Nobody answers the request then, and SDL waits a
    // tenth of a second for the answer: the start-up skips it where it would do nothing.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) == 0) {
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      if (!WindowManagerRuns(window_)) return;
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  void ToggleFullScreen() {
    fullScreen_ = !fullScreen_;
    if (fullScreen_)
      EnterFullScreen();
    else
      EnterWindow();
    RepresentLast();
  }

  // The 2x window: the picture at twice its size, centred on the display.
  void EnterWindow() {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, 1280, 960);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }

  const int64_t startNs_ = MonotonicNs();
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;       // the frame presented and not yet shown (alive until the next Present)
  SDL_Surface* kept_ = nullptr;        // the last frame shown, in its own format
  SDL_Surface* scaled_ = nullptr;      // the last frame in the window's format, for scaling it
  std::vector<uint8_t> pagePictures_;  // in a web page: its picture slots, RGBA
  int32_t pageSlot_ = 0;               // the slot the next picture goes into
  bool haveFrame_ = false, pending_ = false, fullScreen_;
  uint32_t lastShown_ = 0, skipMs_ = 8;
  uint32_t lastPump_ = 0;
  static constexpr uint32_t kPumpEveryMs = 4;
  // A paced wait is at most a frame (33 ms) and follows a pump: only longer ones pump on the way.
  static constexpr uint32_t kPumpInLongWaitMs = 40;
};

}  // namespace

void UseSdlBackend(bool startWindowed) {
  // Never destroyed, so that objects destroyed at exit can still reach it.
  static SdlBackend* backend = new SdlBackend(startWindowed);
  InstallBackend(backend);
}

}  // namespace plat
