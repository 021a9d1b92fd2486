// Wave input over a capture tap of the sound engine, or over the sound server's capture source.
// The tap only collects the converted sound; a due call on the owner's task takes what the source
// gave since the start, moves it into the queued buffers and sends the notices.
#include "platform/mmsystem/wave_in.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/kernel/session.h"
#include "platform/mmsystem/capture.h"
#include "platform/mmsystem/capture_source.h"
#include "platform/mmsystem/due_call.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/user/user.h"

namespace orv::mm {

namespace {

// How often the queued buffers are filled while the input runs.
constexpr DWORD kFillPeriodMs = 100;

// One open input. The engine's tap or the server's source adds converted bytes to pending, and the
// fill pass moves them into the headers in queue. Those headers belong to the caller and are held
// by pointer, so they must outlive their time in the queue.
struct WaveIn {
  explicit WaveIn(const PcmFormat& format) : converter(format) {}
  DWORD_PTR callback = 0;
  DWORD_PTR instance = 0;
  DWORD callbackType = CALLBACK_NULL;
  std::deque<WAVEHDR*> queue;
  TapId tap = 0;
  DueCallId timer = 0;
  std::mutex mutex;  // guards what the tap touches
  CaptureConverter converter;
  std::vector<BYTE> pending;
  // Device 1: the server's source while running, and the frames taken of it since the start.
  bool fromServer = false;
  std::unique_ptr<CaptureSource> source;
  DWORD started = 0;
  std::uint64_t taken = 0;
  // Interleaved stereo from the source, kept between passes so that its storage is reused.
  std::vector<std::int16_t> frames;

  // A mix input runs by its tap and a server input by its source; Halt clears both.
  bool running() const { return tap != 0 || source != nullptr; }
};

DWORD Now() { return Session::Get().clock().Now(); }

// Takes from the source what came in since the last time, by the session clock.
void TakeFromSource(WaveIn& input) {
  // The total is worked out from the start and not per pass, so rounding does not add up. At 11025
  // Hz, 100 ms gives 1102 frames and 200 ms gives 2205, so the second pass takes 1103. The cast to
  // DWORD keeps the elapsed time right when the clock wraps.
  std::uint64_t due = static_cast<std::uint64_t>(static_cast<DWORD>(Now() - input.started)) * input.source->Rate() / 1000;
  if (due <= input.taken) return;
  auto count = static_cast<std::size_t>(due - input.taken);
  input.frames.resize(count * 2);
  // A failed read becomes silence of the same length, which keeps the recording in step with the
  // clock.
  if (!input.source->Read(input.frames.data(), count)) std::fill(input.frames.begin(), input.frames.end(), 0);
  input.taken = due;
  std::lock_guard lock(input.mutex);
  input.converter.Convert(input.frames.data(), count, input.source->Rate(), input.pending);
}

// Shared, so that a tap can hold a weak reference and waveInClose can keep an input beyond its
// removal from the map.
std::map<HWAVEIN, std::shared_ptr<WaveIn>> g_inputs;
HWAVEIN g_next = 1;

WaveIn* Find(HWAVEIN handle) {
  auto found = g_inputs.find(handle);
  return found != g_inputs.end() ? found->second.get() : nullptr;
}

// A window gets a posted message, while a function is called at once, inside the fill, stop or
// other call that caused the notice. Other callback types get nothing.
void Notify(HWAVEIN handle, const WaveIn& input, UINT message, WAVEHDR* header) {
  auto param = reinterpret_cast<DWORD_PTR>(header);
  if (input.callbackType == CALLBACK_WINDOW) {
    PostMessage(HWND(static_cast<int>(input.callback)), message, static_cast<WPARAM>(handle),
                static_cast<LPARAM>(param));
  } else if (input.callbackType == CALLBACK_FUNCTION && input.callback != 0) {
    reinterpret_cast<WAVEINPROC>(input.callback)(handle, message, input.instance, param, 0);
  }
}

void GiveBack(HWAVEIN handle, WaveIn& input) {
  WAVEHDR* header = input.queue.front();
  // The header leaves the queue and gets its flags before the notice goes out, so a callback
  // function can add the same header again at once.
  input.queue.pop_front();
  header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  Notify(handle, input, MM_WIM_DATA, header);
}

// Moves the collected sound into the queued buffers; full ones go back.
void Fill(HWAVEIN handle, WaveIn& input) {
  if (input.tap != 0) SoundEngine::Get().Flush();
  // Both ways of collecting run before the swap below, so that what they add to pending goes out
  // in this pass.
  if (input.source != nullptr) TakeFromSource(input);
  std::vector<BYTE> pending;
  {
    // The lock covers just the swap. Copying and callbacks then run without holding up the tap,
    // which needs the same mutex.
    std::lock_guard lock(input.mutex);
    pending.swap(input.pending);
  }
  std::size_t used = 0;
  // With two 1000-byte buffers and 1500 bytes pending, the first is filled and given back and the
  // second keeps 500, to be continued by the next pass. Bytes left over when the queue runs empty
  // are dropped.
  while (used < pending.size() && !input.queue.empty()) {
    WAVEHDR* header = input.queue.front();
    std::size_t room = header->dwBufferLength - header->dwBytesRecorded;
    std::size_t take = std::min(room, pending.size() - used);
    std::memcpy(header->lpData + header->dwBytesRecorded, pending.data() + used, take);
    header->dwBytesRecorded += static_cast<DWORD>(take);
    used += take;
    if (header->dwBytesRecorded == header->dwBufferLength) GiveBack(handle, input);
  }
}

// Arms one fill; the due call arms the next one itself, which makes the fills periodic while the
// input runs.
void Schedule(HWAVEIN handle) {
  WaveIn* input = Find(handle);
  if (input == nullptr) return;
  // The call carries the handle and not a pointer, because the input may be closed before it is
  // due. The lookup then finds nothing and the chain ends.
  input->timer = CallWhenDue(kFillPeriodMs, [handle] {
    WaveIn* due = Find(handle);
    if (due == nullptr || !due->running()) return;
    due->timer = 0;
    Fill(handle, *due);
    Schedule(handle);
  });
}

void Halt(HWAVEIN handle, WaveIn& input) {
  if (!input.running()) return;
  // One last pass has to come before the tap and the source go, or the sound since the previous
  // pass would be lost.
  Fill(handle, input);
  if (input.tap != 0) SoundEngine::Get().RemoveCaptureTap(input.tap);
  input.tap = 0;
  input.source.reset();
  CancelDueCall(input.timer);
  input.timer = 0;
}

}  // namespace

}  // namespace orv::mm

using orv::mm::Find;

UINT WINAPI waveInGetNumDevs() { return orv::mm::CaptureSourceOffered() ? 2 : 1; }

UINT WINAPI waveInOpen(LPHWAVEIN device, UINT id, LPCWAVEFORMAT format, DWORD_PTR callback, DWORD_PTR instance,
                       DWORD flags) {
  // Device 1 exists only while a source is offered. The choice is kept from here on, but the
  // source itself is opened by waveInStart.
  bool fromServer = id == 1 && orv::mm::CaptureSourceOffered();
  if (id != 0 && id != WAVE_MAPPER && !fromServer) return MMSYSERR_BADDEVICEID;
  if (format == nullptr) return MMSYSERR_INVALPARAM;
  if (format->wFormatTag != WAVE_FORMAT_PCM) return WAVERR_BADFORMAT;
  PCMWAVEFORMAT pcm{};
  std::memcpy(&pcm, format, sizeof pcm);
  if (!orv::mm::IsPlayablePcm(pcm)) return WAVERR_BADFORMAT;
  // A query ends before the check of the device pointer, so it may pass null there, and it creates
  // no input.
  if ((flags & WAVE_FORMAT_QUERY) != 0) return MMSYSERR_NOERROR;
  if (device == nullptr) return MMSYSERR_INVALPARAM;
  auto input = std::make_shared<orv::mm::WaveIn>(orv::mm::PcmOf(pcm));
  input->callback = callback;
  input->instance = instance;
  input->callbackType = flags & CALLBACK_TYPEMASK;
  input->fromServer = fromServer;
  HWAVEIN handle = orv::mm::g_next++;
  orv::mm::g_inputs[handle] = input;
  *device = handle;
  // The handle is already stored for the caller, so a callback function can use it during this
  // notice.
  orv::mm::Notify(handle, *input, MM_WIM_OPEN, nullptr);
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveInClose(HWAVEIN device) {
  orv::mm::WaveIn* input = Find(device);
  if (input == nullptr) return MMSYSERR_INVALHANDLE;
  // Checked before Halt, so a refused close leaves the input running.
  if (!input->queue.empty()) return WAVERR_STILLPLAYING;
  orv::mm::Halt(device, *input);
  // Keeps the input alive after the erase, since the closing notice still reads its callback
  // fields. By then the handle is no longer valid.
  auto keep = orv::mm::g_inputs[device];
  orv::mm::g_inputs.erase(device);
  orv::mm::Notify(device, *keep, MM_WIM_CLOSE, nullptr);
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveInPrepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size) {
  if (Find(device) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(WAVEHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveInUnprepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size) {
  if (Find(device) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  // A queued header is still written by Fill, so it cannot be released yet.
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveInAddBuffer(HWAVEIN device, LPWAVEHDR header, UINT size) {
  orv::mm::WaveIn* input = Find(device);
  if (input == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  // Fill takes the free room from this count, so a reused buffer has to start again at zero.
  header->dwBytesRecorded = 0;
  input->queue.push_back(header);
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveInStart(HWAVEIN device) {
  orv::mm::WaveIn* input = Find(device);
  if (input == nullptr) return MMSYSERR_INVALHANDLE;
  // Starting twice is no error and does not add a second tap or source.
  if (input->running()) return MMSYSERR_NOERROR;
  if (input->fromServer) {
    input->source = orv::mm::OpenCaptureSource();
    if (input->source == nullptr) return MMSYSERR_NODRIVER;
    // Read after the source is open, so the time spent opening it does not count as sound due.
    input->started = orv::mm::Now();
    input->taken = 0;
    orv::mm::Schedule(device);
    return MMSYSERR_NOERROR;
  }
  auto shared = orv::mm::g_inputs[device];
  // The tap must not own the input. After a close the lock fails and the sound is ignored; during
  // a conversion it keeps the input alive.
  std::weak_ptr<orv::mm::WaveIn> weak = shared;
  input->tap = orv::mm::SoundEngine::Get().AddCaptureTap(
      [weak](const std::int16_t* stereo, std::size_t frames, DWORD rate) {
        auto alive = weak.lock();
        if (!alive) return;
        std::lock_guard lock(alive->mutex);
        alive->converter.Convert(stereo, frames, rate, alive->pending);
      });
  orv::mm::Schedule(device);
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveInStop(HWAVEIN device) {
  orv::mm::WaveIn* input = Find(device);
  if (input == nullptr) return MMSYSERR_INVALHANDLE;
  // Read before Halt, which clears the state it is taken from.
  bool running = input->running();
  orv::mm::Halt(device, *input);
  // The buffer being filled goes back with what it holds.
  if (running && !input->queue.empty() && input->queue.front()->dwBytesRecorded > 0) {
    // A buffer with 500 of its 1000 bytes goes back now; untouched buffers stay queued for the
    // next start.
    orv::mm::GiveBack(device, *input);
  }
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveInReset(HWAVEIN device) {
  orv::mm::WaveIn* input = Find(device);
  if (input == nullptr) return MMSYSERR_INVALHANDLE;
  // Halt may still fill and return some buffers. The rest follow in queue order, each with the
  // count it has reached, which may be zero.
  orv::mm::Halt(device, *input);
  while (!input->queue.empty()) orv::mm::GiveBack(device, *input);
  return MMSYSERR_NOERROR;
}
