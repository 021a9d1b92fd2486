// The escapes (picture and sound values), the 5-second audio watch that keeps the right audio
// channel when the broadcast changes between stereo, two-channel and mono, and the snapshot.
#include <algorithm>
#include <cstring>
#include <vector>

#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/tv/qxtv/tv_commands.h"
#include "drivers/tv/qxtv/tv_state.h"
#include "platform/kernel/file.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/global.h"
#include "platform/user/user.h"

namespace qxtv {

using orv::drvcheck::Format;

namespace {

// Carries out picture and sound requests, follows the broadcast's sound type on a timer and writes
// the current picture to a bitmap file. DEVESCAPE checks the caller through EnterDevice and passes
// setting codes to helpers that hand back the old value, keep the new one in the shared state and
// send it to the device. SetStereo and the timer callback share audioType and twoChannel: the
// first records the choice, the second uses it when two-channel sound begins. DEVRECORD captures
// into a global block, which WriteBitmapFile then writes out.
constexpr UINT kAudioWatchMs = 5000;

const char* QueryText(WORD code) {
  switch (code) {
    case QX_ESC_QUERYCOMMAND: return "Query for QX_ESC_QUERYCOMMAND";
    case QX_ESC_SETVOLUME: return "Query for QX_ESC_SETVOLUME";
    case QX_ESC_SETSOUND: return "Query for QX_ESC_SETSOUND";
    case QX_ESC_STEREO: return "Query for QX_ESC_STEREO";
    case QX_ESC_SATURATION: return "Query for QX_ESC_SATURATION";
    case QX_ESC_HUE: return "Query for QX_ESC_HUE";
    case QX_ESC_INTENSITY: return "Query for QX_ESC_INTENSITY";
    case QX_ESC_FOCUS: return "Query for QX_ESC_FOCUS";
    case QX_ESC_FILTER: return "Query for QX_ESC_FILTER";
    case QX_ESC_MOTION: return "Query for QX_ESC_MOTION";
    case QX_ESC_USER: return "Query for QX_ESC_USER";
    default: return "Query for an unknown command";
  }
}

bool Supported(WORD code) {
  // Only volume and stereo depend on the board; the answer for the other codes is fixed.
  const bool shared = State().hardware == kBoardShared;
  switch (code) {
    case QX_ESC_QUERYCOMMAND:
    case QX_ESC_SATURATION:
    case QX_ESC_HUE:
    case QX_ESC_INTENSITY:
    case QX_ESC_FOCUS:
    case QX_ESC_MOTION:
    case QX_ESC_USER: return true;
    case QX_ESC_SETVOLUME:
    case QX_ESC_STEREO: return shared;
    default: return false;
  }
}

// The switch acts by audio type: on gives stereo or channel B, off gives mono or channel A. Mono
// and unknown types ignore it.
DWORD ChannelFor(DWORD audioType, bool stereoSwitch) {
  switch (audioType) {
    case kAudioStereo: return stereoSwitch ? kChannelStereo : kChannelMono;
    case kAudioTwoChannel: return stereoSwitch ? kChannelB : kChannelA;
    default: return kChannelMono;
  }
}

// The current input, for the sound escapes: 0 and the type, or the escape's answer.
WORD CurrentInput(DWORD& input) {
  if (cmd::GetInputType(&input) != 0) {
    Trace("DEVESCAPE", "Could not get current input type.");
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD SetVolume(const void* in, void* out) {
  TvState& tv = State();
  DWORD input = 0;
  if (CurrentInput(input) != QX_OK) return QX_ERROR_FAILED;
  if (input >= kInputComposite && input <= kInputInternal) {
    Trace("DEVESCAPE", Format("Volume setting is not supported for input type \"%s\".",
                              GetInputTypeName(static_cast<WORD>(input))));
    return QX_ERROR_FAILED;
  }
  // Inputs outside the composite-to-internal range that are not the tuner are accepted without
  // storing or sending anything.
  if (input != kInputTuner) return QX_OK;
  if (tv.hardware != kBoardShared) {
    Trace("DEVESCAPE", "SetVolume() is not supported by this device.");
    return QX_ERROR_NOTSUPPORTED;
  }
  // The old volume goes out before the new one is read, so in and out must be different buffers.
  if (out != nullptr) std::memcpy(out, &tv.volume, sizeof tv.volume);
  std::memcpy(&tv.volume, in, sizeof tv.volume);
  // The device gets the top seven bits of the low word: 0 gives 0, 0x8000 gives 64 and 0xFFFF
  // gives 127. The full value stays in the state for the next caller's out.
  if (cmd::SetVolume((tv.volume & 0xFFFF) >> 9) != 0) {
    Trace("DEVESCAPE", "Could not set audio volume.");
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD SetStereo(const void* in, void* out) {
  TvState& tv = State();
  DWORD input = 0;
  if (CurrentInput(input) != QX_OK) return QX_ERROR_FAILED;
  if (input != kInputTuner) {
    Trace("DEVESCAPE", Format("Stereo setting is not supported for input type \"%s\".",
                              GetInputTypeName(static_cast<WORD>(input))));
    return QX_ERROR_FAILED;
  }
  if (tv.hardware != kBoardShared) {
    Trace("DEVESCAPE", "SetStereo() is not supported by this device.");
    return QX_ERROR_NOTSUPPORTED;
  }
  if (out != nullptr) std::memcpy(out, &tv.stereo, sizeof tv.stereo);
  std::memcpy(&tv.stereo, in, sizeof tv.stereo);
  // Kept for the timer, which needs the choice when two-channel sound begins later.
  tv.twoChannel = tv.stereo != 0 ? kChannelB : kChannelA;
  DWORD audio = 0;
  if (cmd::GetAudioType(&audio) != 0) {
    Trace("DEVESCAPE", "Could not get audio type.");
    return QX_ERROR_FAILED;
  }
  if (audio > kAudioMono) {
    Trace("DEVESCAPE", "Undefined audio type discovered.");
    return QX_ERROR_FAILED;
  }
  // Recorded so that the timer takes this type as handled and acts only on the next change.
  tv.audioType = audio;
  if (cmd::SetAudioChannel(ChannelFor(audio, tv.stereo != 0)) != 0) {
    Trace("DEVESCAPE", "Could not set audio channel.");
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

// Saturation, hue, intensity and focus: the high byte of the word passed.
WORD SetPictureByte(cmd::Picture which, BYTE& kept, const void* in, void* out, const char* failure) {
  // Read before out is written, so the two may be the same buffer. Only the high byte survives:
  // 0x80FF is kept as 0x80 and later handed back as 0x8000.
  WORD word = 0;
  std::memcpy(&word, in, sizeof word);
  if (out != nullptr) {
    const WORD previous = static_cast<WORD>(kept << 8);
    std::memcpy(out, &previous, sizeof previous);
  }
  // Stored before the device is asked, so the new value stays even when the command fails.
  kept = static_cast<BYTE>(word >> 8);
  if (cmd::SetPicture(which, kept) != 0) {
    Trace("DEVESCAPE", failure);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

// Passes the whole word unshifted, and writes the old value to out before reading in, so the
// buffers must not overlap.
WORD SetPictureWord(cmd::Picture which, WORD& kept, const void* in, void* out, const char* failure) {
  if (out != nullptr) std::memcpy(out, &kept, sizeof kept);
  std::memcpy(&kept, in, sizeof kept);
  if (cmd::SetPicture(which, kept) != 0) {
    Trace("DEVESCAPE", failure);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

}  // namespace

WORD DEVESCAPE(QXDEVICE* device, WORD code, void* in, void* out) {
  TvState& tv = State();
  orv::drvcheck::TraceEntry("DEVESCAPE");
  // Required for every code, including QX_ESC_USER, which does not read it.
  if (in == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (const WORD entered = EnterDevice(device); entered != QX_OK) return entered;
  if (!tv.board) return code == QX_ESC_QUERYCOMMAND ? QX_ERROR_NOTSUPPORTED : QX_ERROR_FAILED;
  switch (code) {
    case QX_ESC_QUERYCOMMAND: {
      WORD asked = 0;
      std::memcpy(&asked, in, sizeof asked);
      const bool supported = Supported(asked);
      Trace("DEVESCAPE", std::string(QueryText(asked)) + (supported ? " -> Supported." : " -> Not supported."));
      return supported ? QX_OK : QX_ERROR_NOTSUPPORTED;
    }
    case QX_ESC_USER: {
      if (device->lpNtyProc != nullptr) {
        // The event lives on this stack frame, so the client must not keep its address after the
        // callback returns.
        QXEVENT event{sizeof(QXEVENT), 0, device};
        device->lpNtyProc(QX_EVN_USER, &event);
      }
      return QX_OK;
    }
    case QX_ESC_SETVOLUME: return SetVolume(in, out);
    case QX_ESC_SETSOUND:
      Trace("DEVESCAPE", "SetSound() is not supported by this device.");
      return QX_ERROR_NOTSUPPORTED;
    case QX_ESC_STEREO: return SetStereo(in, out);
    case QX_ESC_SATURATION:
      return SetPictureByte(cmd::Picture::kSaturation, tv.saturation, in, out, "Could not set saturation.");
    case QX_ESC_HUE: return SetPictureByte(cmd::Picture::kHue, tv.hue, in, out, "Could not set HUE.");
    case QX_ESC_INTENSITY:
      return SetPictureByte(cmd::Picture::kIntensity, tv.intensity, in, out, "Could not set brightness.");
    case QX_ESC_FOCUS: return SetPictureByte(cmd::Picture::kFocus, tv.focus, in, out, "Could not set focus.");
    case QX_ESC_FILTER: return SetPictureWord(cmd::Picture::kFilter, tv.filter, in, out, "Could not set filter.");
    case QX_ESC_MOTION: return SetPictureWord(cmd::Picture::kMotion, tv.motion, in, out, "Could not set motion.");
    default: {
      WORD parameter = 0;
      std::memcpy(&parameter, in, sizeof parameter);
      Trace("DEVESCAPE", Format("Unknown ESC Command(%d) with paramter (%u)", code, parameter));
      return QX_ERROR_NOTSUPPORTED;
    }
  }
}

void StartTVTimer() {
  TvState& tv = State();
  // A running timer is left alone, since a second one would overwrite the id that StopTVTimer
  // needs.
  if (tv.hardware != kBoardShared || !tv.board || tv.timer != 0) return;
  // Without a window the system chooses the id, so the returned one is stored for KillTimer; 0
  // means failure and lets a later start try again.
  tv.timer = SetTimer(nullptr, 0, kAudioWatchMs, TV_TIMERHANDLINGPROC);
}

void StopTVTimer() {
  TvState& tv = State();
  if (tv.timer == 0) return;
  KillTimer(nullptr, tv.timer);
  tv.timer = 0;
}

void CALLBACK TV_TIMERHANDLINGPROC(HWND, UINT, UINT, DWORD) {
  TvState& tv = State();
  if (tv.current == nullptr) return;
  DWORD input = 0;
  if (cmd::GetInputType(&input) != 0) {
    Trace("TV_TIMERHANDLINGPROC", "Could not get current input type.");
    return;
  }
  if (input != kInputTuner) return;
  DWORD audio = 0;
  if (cmd::GetAudioType(&audio) != 0) {
    // Here the watch ends, whereas a failed input query above only skips this tick.
    StopTVTimer();
    return;
  }
  if (audio == tv.audioType) return;
  // Noted before the channel is set, so a lasting undefined type is traced once and not every five
  // seconds.
  tv.audioType = audio;
  DWORD channel = 0;
  switch (audio) {
    case kAudioStereo: channel = kChannelStereo; break;
    case kAudioTwoChannel: channel = tv.twoChannel; break;
    case kAudioMono: channel = kChannelMono; break;
    default: Trace("TV_TIMERHANDLINGPROC", "Undefined audio type discovered."); return;
  }
  if (cmd::SetAudioChannel(channel) != 0) {
    Trace("TV_TIMERHANDLINGPROC", "Could not set tv audio channel.");
    return;
  }
  Trace("TV_TIMERHANDLINGPROC",
        Format("\n\tThe current audio type has changed to %s,\n\tso the audio channel will be changed to %s.",
               GetAudioTypeName(static_cast<WORD>(audio)), GetAudioChannelName(static_cast<WORD>(channel))));
}

namespace {


// The headers take 14 and 40 bytes and the gap 4, so the pixels start at byte 58.
constexpr DWORD kPixelOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 4;
constexpr long kPiece = 65534;

// Writes the picture file; false (with nothing left behind) when a write fails.
bool WriteBitmapFile(const std::string& file, const BITMAPINFOHEADER& info, const BYTE* pixels, DWORD bytes) {
  const HFILE handle = _lcreat(file.c_str(), 0);
  if (handle == HFILE_ERROR) {
    Trace("DEVRECORD", Format("Could not open file \"%s\" for writing.", file.c_str()));
    return false;
  }
  const BITMAPFILEHEADER head{0x4D42, bytes + kPixelOffset, 0, 0, kPixelOffset};  // "BM"
  const DWORD gap = 0;
  // The chain stops at the first short write, and the order must match kPixelOffset: file header,
  // info header, gap, then pixels.
  bool written = _lwrite(handle, &head, sizeof head) == sizeof head &&
                 _lwrite(handle, &info, sizeof info) == sizeof info && _lwrite(handle, &gap, sizeof gap) == sizeof gap;
  for (DWORD done = 0; written && done < bytes;) {
    // Pieces stay below 64 KB: 230400 bytes go out as three pieces of 65534 and one of 33798.
    const long piece = static_cast<long>(std::min<DWORD>(bytes - done, kPiece));
    written = _hwrite(handle, pixels + done, piece) == piece;
    done += static_cast<DWORD>(piece);
  }
  // Closed before the removal below, as an open file may not be deletable.
  _lclose(handle);
  if (!written) {
    Trace("DEVRECORD", Format("Error while writing data to file \"%s\".", file.c_str()));
    dos_remove(file.c_str());
  }
  return written;
}

}  // namespace

WORD DEVRECORD(QXDEVICE* device, const char* name) {
  TvState& tv = State();
  orv::drvcheck::TraceEntry("DEVRECORD");
  // EnterDevice runs first, so the record becomes current and the shared board is taken even when
  // the name then proves null.
  if (EnterDevice(device) != QX_OK || name == nullptr || !tv.board) return QX_ERROR_FAILED;
  const std::string file = Format("%s.BMP", name);
  RECT destination{};
  if (cmd::GetDestination(&destination) != 0) {
    Trace("DEVRECORD", "Could not get current destination rectangle. Recording is aborted.");
    return QX_ERROR_FAILED;
  }
  const LONG width = destination.right - destination.left;
  const LONG height = destination.bottom - destination.top;
  if (width <= 0 || height <= 0) {
    Trace("DEVRECORD", "Could not get current destination rectangle. Recording is aborted.");
    return QX_ERROR_FAILED;
  }
  // Bitmap rows end on a multiple of four bytes, and for three-byte pixels the padding equals
  // width & 3: width 5 gives 15 + 1 = 16, width 6 gives 18 + 2 = 20.
  const DWORD bytes = static_cast<DWORD>(height) * static_cast<DWORD>(3 * width + (width & 3));
  // Shareable because the block is handed to the overlay device by its handle.
  const HGLOBAL buffer = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, bytes);
  if (!buffer) {
    Trace("DEVRECORD", Format("Could not alloc bitmap buffer. (%ld Byte)", static_cast<long>(bytes)));
    return QX_ERROR_FAILED;
  }
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  bool saved = false;
  // The block is locked only after the capture has filled it. If either step fails, saved stays
  // false, and the block is freed below in every case.
  if (cmd::Capture(buffer) != 0) {
    Trace("DEVRECORD", "Could not capture tv picture to DIB. Recording is aborted.");
  } else if (const auto* pixels = static_cast<const BYTE*>(GlobalLock(buffer)); pixels != nullptr) {
    saved = WriteBitmapFile(file, info, pixels, bytes);
    GlobalUnlock(buffer);
  }
  GlobalFree(buffer);
  return saved ? QX_OK : QX_ERROR_FAILED;
}

}  // namespace qxtv
