// waveOut: the written blocks play one after the other as one stream of the sound engine; a block
// is done once the stream's position on the session clock has passed its end.
#include "platform/mmsystem/wave_out.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/mmsystem/due_call.h"
#include "platform/mmsystem/handle_map.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/user/user.h"

namespace orv::mm {

namespace {

struct Queued {
  WAVEHDR* header;
  std::uint64_t endFrame;  // the stream's position once the block has played
};

// One open device. Blocks are appended to a single stream, and frames counts what was written to
// it, so each block's end can be compared with the stream's position. That holds only while both
// count from the same zero, which is why a reset replaces the stream as well as the count.
struct WaveOut {
  PcmFormat format;
  StreamId stream = 0;
  DWORD_PTR callback = 0;
  DWORD_PTR instance = 0;
  DWORD callbackType = CALLBACK_NULL;
  bool paused = false;
  // Stays true during a pause; it tells whether Restart has to resume the stream or start it for
  // the first time.
  bool started = false;
  std::deque<Queued> queue;
  std::uint64_t frames = 0;  // written since open or the last reset
  DueCallId timer = 0;
};

// A copy of what a notice needs, so that it can be sent after the mutex is released and even after
// its device has been removed.
struct Notice {
  HWAVEOUT device;
  DWORD_PTR callback;
  DWORD_PTR instance;
  DWORD callbackType;
  UINT message;
  WAVEHDR* header;
};

// Guards the devices and their queues. It is not recursive, so notices have to go out after it is
// released: a callback function may call waveOutWrite, which locks it again.
std::mutex g_mutex;
HandleMap<WaveOut> g_devices;

WaveOut* Find(HWAVEOUT device) { return g_devices.Find(device); }

Notice NoticeOf(HWAVEOUT handle, const WaveOut& device, UINT message, WAVEHDR* header = nullptr) {
  return Notice{handle, device.callback, device.instance, device.callbackType, message, header};
}

// Must be called without the mutex, since callback functions run right here, in the order of the
// list.
void Send(const std::vector<Notice>& notices) {
  for (const Notice& notice : notices) {
    auto header = reinterpret_cast<DWORD_PTR>(notice.header);
    if (notice.callbackType == CALLBACK_WINDOW) {
      PostMessage(HWND(static_cast<int>(notice.callback)), notice.message,
                  static_cast<WPARAM>(notice.device), static_cast<LPARAM>(header));
    } else if (notice.callbackType == CALLBACK_FUNCTION && notice.callback != 0) {
      reinterpret_cast<WAVEOUTPROC>(notice.callback)(notice.device, notice.message, notice.instance, header, 0);
    }
  }
}

void Schedule(HWAVEOUT handle, WaveOut& device);

// Marks the blocks the stream has played as done; the caller holds the mutex.
void CollectDone(HWAVEOUT handle, WaveOut& device, std::vector<Notice>& notices) {
  std::uint64_t position = device.stream != 0 ? SoundEngine::Get().Position(device.stream) : 0;
  // Ends rise in queue order, so the loop can stop at the first block not yet played. With ends at
  // 4410 and 8820 and the position at 5000, only the first is done.
  while (!device.queue.empty() && device.queue.front().endFrame <= position) {
    WAVEHDR* header = device.queue.front().header;
    device.queue.pop_front();
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    notices.push_back(NoticeOf(handle, device, MM_WOM_DONE, header));
  }
}

void OnDue(HWAVEOUT handle) {
  std::vector<Notice> notices;
  {
    std::lock_guard lock(g_mutex);
    WaveOut* device = Find(handle);
    if (device == nullptr) return;
    // This call has already fired, so its id is cleared before Schedule would try to cancel it.
    device->timer = 0;
    CollectDone(handle, *device, notices);
    // Comes after the played blocks are removed, because the next wake-up is worked out from the
    // front of the queue.
    Schedule(handle, *device);
  }
  Send(notices);
}

// Wakes when the first queued block should have played.
void Schedule(HWAVEOUT handle, WaveOut& device) {
  // At most one call is pending per device, so the old one goes first. Each change to the queue or
  // the pause state can therefore simply call Schedule again.
  CancelDueCall(device.timer);
  device.timer = 0;
  // A paused stream or one not yet started does not advance towards a block's end, so there is
  // nothing to wait for.
  if (device.queue.empty() || device.paused || !device.started) return;
  SoundEngine& engine = SoundEngine::Get();
  std::uint64_t position = engine.Position(device.stream);
  std::uint64_t left = device.queue.front().endFrame > position ? device.queue.front().endFrame - position : 0;
  // Rounded up, so that the call does not come before the block's end: 100 frames at 44100 Hz last
  // 2.27 ms and give 3. A block already passed gives 0.
  auto ms = static_cast<DWORD>((left * 1000 + device.format.samplesPerSec - 1) / device.format.samplesPerSec);
  device.timer = CallWhenDue(ms, [handle] { OnDue(handle); });
}

// Returns zero for a usable header, which lets callers test and return the error in one line.
UINT CheckHeader(const WAVEHDR* header, UINT size) {
  if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

}  // namespace

}  // namespace orv::mm

using orv::mm::g_devices;
using orv::mm::g_mutex;

UINT WINAPI waveOutGetNumDevs() { return 1; }

UINT WINAPI waveOutGetDevCaps(UINT device, WAVEOUTCAPS* caps, UINT size) {
  if (device != 0 && device != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (caps == nullptr) return MMSYSERR_INVALPARAM;
  WAVEOUTCAPS filled{};
  filled.wMid = 1;
  filled.wPid = 1;
  filled.vDriverVersion = 0x0100;
  // The structure starts zeroed and the last byte is left alone, so the name stays terminated.
  std::strncpy(filled.szPname, "Wave Output", sizeof filled.szPname - 1);
  filled.dwFormats = 0x0FFF;  // 11, 22 and 44 kHz, mono and stereo, 8 and 16 bits
  filled.wChannels = 2;
  // A caller with a smaller structure gets just the part that fits.
  std::memcpy(caps, &filled, std::min<std::size_t>(size, sizeof filled));
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveOutOpen(LPHWAVEOUT device, UINT id, LPCWAVEFORMAT format, DWORD_PTR callback,
                        DWORD_PTR instance, DWORD flags) {
  if (id != 0 && id != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (format == nullptr) return MMSYSERR_INVALPARAM;
  PCMWAVEFORMAT pcm{};
  // Only the common part is copied at first, because a format with another tag need not have the
  // bits per sample behind it.
  std::memcpy(&pcm.wf, format, sizeof(WAVEFORMAT));
  // Only PCM carries the bits per sample behind the common part.
  if (format->wFormatTag != WAVE_FORMAT_PCM) return WAVERR_BADFORMAT;
  pcm.wBitsPerSample = reinterpret_cast<const PCMWAVEFORMAT*>(format)->wBitsPerSample;
  if (!orv::mm::IsPlayablePcm(pcm)) return WAVERR_BADFORMAT;
  // A query stops here, before a stream is created, and may pass a null device pointer.
  if ((flags & WAVE_FORMAT_QUERY) != 0) return MMSYSERR_NOERROR;
  if (device == nullptr) return MMSYSERR_INVALPARAM;
  DWORD type = flags & CALLBACK_TYPEMASK;
  orv::mm::WaveOut opened;
  opened.format = orv::mm::PcmOf(pcm);
  opened.callback = callback;
  opened.instance = instance;
  opened.callbackType = type;
  opened.stream = orv::mm::SoundEngine::Get().CreateStream(opened.format, {});
  HWAVEOUT handle = 0;
  {
    std::lock_guard lock(g_mutex);
    handle = g_devices.Add(opened);
    *device = handle;
  }
  // Sent after the lock is released and the handle stored, so a callback function can already
  // write to the device.
  orv::mm::Send({orv::mm::NoticeOf(handle, opened, MM_WOM_OPEN)});
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveOutClose(HWAVEOUT device) {
  orv::mm::Notice notice{};
  {
    std::lock_guard lock(g_mutex);
    orv::mm::WaveOut* found = orv::mm::Find(device);
    if (found == nullptr) return MMSYSERR_INVALHANDLE;
    std::vector<orv::mm::Notice> done;
    orv::mm::CollectDone(device, *found, done);
    if (!found->queue.empty()) return WAVERR_STILLPLAYING;
    orv::mm::CancelDueCall(found->timer);
    orv::mm::SoundEngine::Get().Destroy(found->stream);
    // Copied before Remove, because the device's callback fields are gone afterwards.
    notice = orv::mm::NoticeOf(device, *found, MM_WOM_CLOSE);
    g_devices.Remove(device);
  }
  orv::mm::Send({notice});
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
  if (UINT error = orv::mm::CheckHeader(header, size)) return error;
  std::lock_guard lock(g_mutex);
  if (orv::mm::Find(device) == nullptr) return MMSYSERR_INVALHANDLE;
  // An empty block may have no data pointer; one with a length may not.
  if (header->lpData == nullptr && header->dwBufferLength != 0) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
  if (UINT error = orv::mm::CheckHeader(header, size)) return error;
  std::lock_guard lock(g_mutex);
  if (orv::mm::Find(device) == nullptr) return MMSYSERR_INVALHANDLE;
  // The queue still points to this header, so it stays prepared until its block is done or the
  // device is reset.
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size) {
  if (UINT error = orv::mm::CheckHeader(header, size)) return error;
  std::lock_guard lock(g_mutex);
  orv::mm::WaveOut* found = orv::mm::Find(device);
  if (found == nullptr) return MMSYSERR_INVALHANDLE;
  if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
  // A header can stand in the queue only once; writing it again has to wait until it is done.
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  orv::mm::SoundEngine& engine = orv::mm::SoundEngine::Get();
  WORD block = found->format.BlockAlign();
  // Only whole frames are played. With 4-byte frames, a buffer of 1002 bytes gives 1000 bytes, or
  // 250 frames.
  DWORD bytes = header->dwBufferLength / block * block;
  engine.AppendData(found->stream, reinterpret_cast<const BYTE*>(header->lpData), bytes);
  found->frames += bytes / block;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  header->lpNext = nullptr;
  // The end is the running total: 250 frames written after 1000 earlier ones end at 1250. The
  // header is kept by pointer, so the caller must leave it in place until it is marked done.
  found->queue.push_back({header, found->frames});
  // Only the first write starts the stream, and later ones extend it. While paused, blocks just
  // collect and waveOutRestart starts them.
  if (!found->started && !found->paused) {
    engine.Start(found->stream, 0);
    found->started = true;
  }
  orv::mm::Schedule(device, *found);
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveOutPause(HWAVEOUT device) {
  std::lock_guard lock(g_mutex);
  orv::mm::WaveOut* found = orv::mm::Find(device);
  if (found == nullptr) return MMSYSERR_INVALHANDLE;
  if (found->paused) return MMSYSERR_NOERROR;
  found->paused = true;
  if (found->started) orv::mm::SoundEngine::Get().Pause(found->stream);
  // With the pause flag set, this cancels the pending call and arms no new one.
  orv::mm::Schedule(device, *found);
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveOutRestart(HWAVEOUT device) {
  std::lock_guard lock(g_mutex);
  orv::mm::WaveOut* found = orv::mm::Find(device);
  if (found == nullptr) return MMSYSERR_INVALHANDLE;
  if (!found->paused) return MMSYSERR_NOERROR;
  found->paused = false;
  orv::mm::SoundEngine& engine = orv::mm::SoundEngine::Get();
  // A stream paused in mid-play is resumed. One that got its first blocks during the pause is
  // started now, and with no blocks the start is left to the next write.
  if (found->started) {
    engine.Resume(found->stream);
  } else if (!found->queue.empty()) {
    engine.Start(found->stream, 0);
    found->started = true;
  }
  orv::mm::Schedule(device, *found);
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveOutReset(HWAVEOUT device) {
  std::vector<orv::mm::Notice> notices;
  {
    std::lock_guard lock(g_mutex);
    orv::mm::WaveOut* found = orv::mm::Find(device);
    if (found == nullptr) return MMSYSERR_INVALHANDLE;
    orv::mm::CancelDueCall(found->timer);
    found->timer = 0;
    // Every queued block is reported done in the order written, whether it was played or not.
    for (const orv::mm::Queued& queued : found->queue) {
      queued.header->dwFlags = (queued.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
      notices.push_back(orv::mm::NoticeOf(device, *found, MM_WOM_DONE, queued.header));
    }
    found->queue.clear();
    orv::mm::SoundEngine& engine = orv::mm::SoundEngine::Get();
    engine.Destroy(found->stream);
    // A new stream counts its position from zero again, which matches the cleared frame total. The
    // old position would make new blocks look played too early.
    found->stream = engine.CreateStream(found->format, {});
    found->frames = 0;
    found->started = false;
    found->paused = false;
  }
  // The notices go out after the device is ready again, so a callback function can write new
  // blocks at once.
  orv::mm::Send(notices);
  return MMSYSERR_NOERROR;
}

UINT WINAPI waveOutGetPosition(HWAVEOUT device, LPMMTIME time, UINT size) {
  if (time == nullptr || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(g_mutex);
  orv::mm::WaveOut* found = orv::mm::Find(device);
  if (found == nullptr) return MMSYSERR_INVALHANDLE;
  // Counts frames since the device was opened or last reset.
  std::uint64_t frames = orv::mm::SoundEngine::Get().Position(found->stream);
  switch (time->wType) {
    case TIME_SAMPLES: time->u.sample = static_cast<DWORD>(frames); break;
    // Multiplied in 64 bits before dividing, so no precision is lost: 22050 frames at 44100 Hz
    // give 500 ms.
    case TIME_MS: time->u.ms = static_cast<DWORD>(frames * 1000 / found->format.samplesPerSec); break;
    default:
      // Other time formats are answered in bytes, and the type is changed to tell the caller so.
      // 1000 frames of 16-bit stereo give 4000.
      time->wType = TIME_BYTES;
      time->u.cb = static_cast<DWORD>(frames * found->format.BlockAlign());
      break;
  }
  return MMSYSERR_NOERROR;
}
