// The decoding board's presentation: a multimedia timer (a service thread) decodes the picture
// due and hands it to the overlay; the sound engine's line pulls the sound. Both take the
// decoder under one lock; only pictures and positions cross it.
#include "outside/mpegboard/decoding_board.h"

#include <atomic>
#include <mutex>

#include "outside/mpegboard/decoder.h"
#include "outside/mpegboard/mpeg_board.h"
#include "platform/gdi/gdi.h"
#include "platform/mmsystem/mmtimer.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/user/display.h"

namespace orv::outside::decoding {

namespace {

constexpr UINT kTickMilliseconds = 20;
// The board's key colour as a COLORREF.
constexpr COLORREF kKey = RGB((kMpegBoardKeyColour >> 16) & 0xFF, (kMpegBoardKeyColour >> 8) & 0xFF,
                              kMpegBoardKeyColour & 0xFF);
// Holding further ahead than this seeks rather than decoding through.
constexpr DWORD kDecodeThroughMilliseconds = 2000;

// The board's one state, shared by callers, the timer's Tick and the sound line's Fill. Everything
// but the atomic `enabled` is used under `mutex`; functions named ...Locked expect the caller to
// hold it, as the mutex is not recursive.
struct State {
  std::mutex mutex;
  std::atomic<bool> enabled{false};
  std::unique_ptr<MpegDecoder> decoder;
  DWORD firstFrame = 0;
  HWND window;
  bool overlay = false;
  bool running = false;
  bool frozen = false;
  DWORD originMs = 0;  // media time at `started`
  DWORD started = 0;
  DWORD endMs = 0;     // 0 for none
  DWORD shownMs = 0;
  float gain = 1.0F;
  BYTE brightness = 128, saturation = 16, contrast = 16;
  UINT ticker = 0;
  mm::LineId line = -1;
  // Kept unadjusted, both to recognise a repeated picture and to apply new picture values afresh.
  std::shared_ptr<const gfx::Surface> decoded;  // the decoder's picture behind `shown`
  std::shared_ptr<const gfx::Surface> shown;
};

State& TheState() {
  static State state;
  return state;
}

// Frame numbers count from `firstFrame`, and earlier frames count as 0. With a first frame of 100,
// frame 150 at 25 fps is 50 * 1000 / 25 = 2000 ms. The product is taken in 64 bits, as it passes
// 32 bits after about 4.29 million frames.
DWORD MediaMs(const State& state, DWORD frame, DWORD fps) {
  const DWORD relative = frame > state.firstFrame ? frame - state.firstFrame : 0;
  return fps != 0 ? static_cast<DWORD>(std::uint64_t{relative} * 1000 / fps) : 0;
}

int Clamp(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

// The picture with the board's brightness, contrast and saturation applied.
std::shared_ptr<const gfx::Surface> Adjusted(const State& state, std::shared_ptr<const gfx::Surface> picture) {
  // These are the neutral values: 128 adds no offset and 16 is a factor of one, so the picture is
  // passed on without a copy.
  if (state.brightness == 128 && state.contrast == 16 && state.saturation == 16) return picture;
  auto adjusted = std::make_shared<gfx::Surface>(*picture);
  const int offset = state.brightness - 128;
  for (gfx::Pixel& pixel : adjusted->pixels()) {
    int rgb[3] = {gfx::Red(pixel), gfx::Green(pixel), gfx::Blue(pixel)};
    // Saturation moves each channel away from or towards this grey: (200, 100, 50) has grey 124,
    // so saturation 0 makes all three 124, and 32 takes red to 276.
    const int grey = (rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) / 100;
    for (int& c : rgb) {
      c = grey + (c - grey) * state.saturation / 16;
      // Contrast spreads around the middle, 128, before brightness shifts the result. Values may
      // leave 0 to 255 here; they are clamped only at the end.
      c = (c - 128) * state.contrast / 16 + 128 + offset;
    }
    pixel = gfx::Rgb(Clamp(rgb[0]), Clamp(rgb[1]), Clamp(rgb[2]));
  }
  return adjusted;
}

void ShowLocked(State& state, DWORD ms) {
  if (!state.decoder || state.frozen) return;
  auto decoded = state.decoder->PictureAt(ms);
  state.shownMs = ms;
  // The same picture stays due over several ticks when pictures last longer than a tick; comparing
  // the pointers spares adjusting it and setting the overlay again.
  if (!decoded || decoded == state.decoded) return;
  state.decoded = decoded;
  auto picture = Adjusted(state, decoded);
  state.shown = picture;
  if (!state.window) return;
  if (state.overlay) {
    user::SetOverlayFrame(picture);
  } else {
    user::SetOverlay(state.window, kKey, picture);
    state.overlay = true;
  }
}

// Starting at 2000 ms, 500 ms after `started` gives 2500. The unsigned difference stays right when
// timeGetTime wraps around. Past `endMs` the time stands still, which keeps the last picture up.
DWORD NowMs(const State& state) {
  const DWORD ms = state.originMs + (timeGetTime() - state.started);
  return state.endMs != 0 && ms > state.endMs ? state.endMs : ms;
}

void CALLBACK Tick(UINT, UINT, DWORD_PTR, DWORD, DWORD) {
  State& state = TheState();
  // A tick that finds the lock taken gives up instead of waiting; the next one works from the
  // clock, so no time is lost.
  std::unique_lock lock(state.mutex, std::try_to_lock);
  if (!lock.owns_lock() || !state.running) return;
  ShowLocked(state, NowMs(state));
}

void StopTickerLocked(State& state) {
  if (state.ticker != 0) timeKillEvent(state.ticker);
  state.ticker = 0;
}

void Fill(float* stereo, std::size_t frames, DWORD) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  if (state.decoder && state.running) state.decoder->MixSound(stereo, frames, state.gain);
}

// Leaves the sound line and the window as they are, so Load can put a new decoder in place without
// registering the line again.
void UnloadLocked(State& state) {
  StopTickerLocked(state);
  state.decoder.reset();
  state.running = false;
  state.frozen = false;
  state.shownMs = 0;
  state.decoded.reset();
  state.shown.reset();
  if (state.overlay) user::ClearOverlay();
  state.overlay = false;
}

}  // namespace

void SetEnabled(bool enabled) {
  TheState().enabled = enabled;
  if (!enabled) Unload();
}

bool Enabled() { return TheState().enabled; }

bool Load(std::vector<BYTE> bytes, DWORD first_frame) {
  State& state = TheState();
  const DWORD rate = mm::GetAudioSettings().sinkRate;
  // Opening reads into the stream and may take a while, so it is done before taking the lock; Tick
  // and Fill go on with the old decoder meanwhile. If it fails, the old stream is still unloaded
  // below.
  auto decoder = MpegDecoder::Open(std::move(bytes), rate);
  mm::LineId line = -1;
  {
    std::lock_guard lock(state.mutex);
    UnloadLocked(state);
    state.decoder = std::move(decoder);
    state.firstFrame = first_frame;
    if (!state.decoder) return false;
    line = state.line;
  }
  // The line is added without holding the lock, because Fill takes the same mutex when the engine
  // pulls sound.
  if (line < 0) {
    const mm::LineId added = mm::SoundEngine::Get().AddLineInput("mpeg board", &Fill);
    std::lock_guard lock(state.mutex);
    state.line = added;
  }
  return true;
}

bool Loaded(DWORD first_frame) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.decoder != nullptr && state.firstFrame == first_frame;
}

void Unload() {
  State& state = TheState();
  mm::LineId line = -1;
  {
    std::lock_guard lock(state.mutex);
    UnloadLocked(state);
    line = state.line;
    state.line = -1;
  }
  // Outside the lock for the same reason as in Load: Fill may be waiting for the mutex.
  if (line >= 0) mm::SoundEngine::Get().RemoveLineInput(line);
}

void SetWindow(HWND window) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  // An overlay belongs to one window, so it is cleared before it moves. A null window just takes
  // it down; `shown` is kept for the next window.
  if (state.overlay && window != state.window) {
    user::ClearOverlay();
    state.overlay = false;
  }
  state.window = window;
  if (state.shown && window) {
    user::SetOverlay(window, kKey, state.shown);
    state.overlay = true;
  }
}

void Run(DWORD frame, DWORD to, DWORD fps) {
  // Hold stops the old run and brings the decoder to the first frame, so the clock starts with its
  // picture ready. It takes the lock itself and must come before ours.
  Hold(frame, fps);
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  if (!state.decoder) return;
  state.originMs = MediaMs(state, frame, fps);
  state.endMs = to != 0 ? MediaMs(state, to, fps) : 0;
  state.started = timeGetTime();
  state.running = true;
  if (state.ticker == 0) state.ticker = timeSetEvent(kTickMilliseconds, 1, &Tick, 0, TIME_PERIODIC);
}

void Hold(DWORD frame, DWORD fps) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  StopTickerLocked(state);
  state.running = false;
  if (!state.decoder) return;
  const DWORD ms = MediaMs(state, frame, fps);
  // Going back needs a seek, since the decoder only moves forward. From 1000 ms shown, 2500 is
  // reached by decoding through, while 3500 seeks.
  if (ms < state.shownMs || ms > state.shownMs + kDecodeThroughMilliseconds || !state.shown) {
    state.decoder->Seek(ms);
    // Forgets the old picture, so that whichever one comes after the seek counts as new in
    // ShowLocked.
    state.decoded.reset();
  }
  ShowLocked(state, ms);
}

// Only the picture stops: clock and sound run on, so after unfreezing the next tick jumps to the
// picture due by then.
void Freeze(bool frozen) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.frozen = frozen;
}

void SetPictureValues(BYTE brightness, BYTE saturation, BYTE contrast) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.brightness = brightness;
  state.saturation = saturation;
  state.contrast = contrast;
  // The picture shown takes the values at once.
  if (state.decoded) {
    // Worked from `decoded`, not `shown`, so repeated changes do not add up.
    state.shown = Adjusted(state, state.decoded);
    if (state.overlay) user::SetOverlayFrame(state.shown);
  }
}

void SetGain(float gain) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.gain = gain;
}

std::shared_ptr<const gfx::Surface> ShownPicture() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.shown;
}

std::size_t QueuedMedia() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.decoder ? state.decoder->Queued() : 0;
}

}  // namespace orv::outside::decoding
