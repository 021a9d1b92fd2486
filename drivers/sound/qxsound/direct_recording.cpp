// The direct way of recording: wave input into one buffer, written whole after its header.
#include "drivers/sound/qxsound/direct_recording.h"

#include <cstring>

#include "platform/kernel/file.h"

namespace {

constexpr PCMWAVEFORMAT kFormat{{WAVE_FORMAT_PCM, 1, 11025, 11025, 1}, 8};
constexpr DWORD kHeaderBytes = 44;

// Low byte first, as RIFF wants it whatever the host's order: 34000 is 0x84D0 and is stored as D0
// 84 00 00.
void Put32(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

void Put16(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value & 0xFF);
  at[1] = static_cast<BYTE>(value >> 8);
}

// RIFF, the format chunk and the data chunk's head for one full buffer.
void MakeHeader(BYTE* header) {
  std::memcpy(header, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 + 34000 = 34036. It can be written
  // before any sound exists because Finish writes the full buffer however much was recorded.
  Put32(header + 4, kHeaderBytes - 8 + DirectRecording::kBufferBytes);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Put32(header + 16, 16);
  Put16(header + 20, kFormat.wf.wFormatTag);
  Put16(header + 22, kFormat.wf.nChannels);
  Put32(header + 24, kFormat.wf.nSamplesPerSec);
  Put32(header + 28, kFormat.wf.nAvgBytesPerSec);
  Put16(header + 32, kFormat.wf.nBlockAlign);
  Put16(header + 34, kFormat.wBitsPerSample);
  std::memcpy(header + 36, "data", 4);
  Put32(header + 40, DirectRecording::kBufferBytes);
}

}  // namespace

// Release has to run before file_ changes, since it deletes an unfinished file by that name.
// written_ turns false only once the new file exists, so a failed creation leads to no deletion,
// while each later failure removes the file through Release.
bool DirectRecording::Prepare(const std::string& file, WORD device, HWND window) {
  Release();
  file_ = file;
  saved_ = false;
  handle_ = _lcreat(file.c_str(), 0);
  if (handle_ == HFILE_ERROR) return false;
  written_ = false;
  BYTE header[kHeaderBytes];
  MakeHeader(header);
  UINT count = waveInGetNumDevs();
  if (_lwrite(handle_, header, kHeaderBytes) != kHeaderBytes || count == 0) {
    Release();
    return false;
  }
  // Devices count from 1 here and from 0 in the wave API: with 3 devices, 2 becomes id 1, while 0
  // and 4 go to the mapper.
  UINT id = device >= 1 && device <= count ? device - 1U : WAVE_MAPPER;
  const auto* format = reinterpret_cast<const WAVEFORMAT*>(&kFormat);
  // The query opens nothing; it lets an unsupported format be traced apart from a device that
  // cannot be opened.
  if (waveInOpen(nullptr, id, format, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) {
    trace_("\tSOUND: RECORD: WAVE IN format not supported !\n");
    Release();
    return false;
  }
  if (waveInOpen(&input_, id, format, static_cast<DWORD_PTR>(window.value()), 0, CALLBACK_WINDOW) !=
      MMSYSERR_NOERROR) {
    trace_("\tSOUND: RECORD: waveInOpen failed !\n");
    input_ = 0;
    Release();
    return false;
  }
  return true;
}

// Needs a successful Prepare. Each failure goes through Release, which also closes the input and
// deletes the file, so the caller has to prepare again.
bool DirectRecording::Start() {
  data_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, kBufferBytes);
  if (!data_) {
    trace_("\tSOUND: RECORD: Alloc for DATA failed !\n");
    Release();
    return false;
  }
  header_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(WAVEHDR));
  if (!header_) {
    trace_("\tSOUND: RECORD: Alloc for hWaveHdr failed !\n");
    Release();
    return false;
  }
  // Both blocks stay locked until Release, because the device keeps using these addresses while it
  // records.
  auto* data = static_cast<char*>(GlobalLock(data_));
  // What the input does not fill stays 8-bit silence.
  std::memset(data, 0x80, kBufferBytes);
  auto* header = static_cast<WAVEHDR*>(GlobalLock(header_));
  header->lpData = data;
  header->dwBufferLength = kBufferBytes;
  if (waveInPrepareHeader(input_, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    trace_("\tSOUND: RECORD: prepare header failed !\n");
    Release();
    return false;
  }
  prepared_ = true;
  if (waveInAddBuffer(input_, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
      waveInStart(input_) != MMSYSERR_NOERROR) {
    Release();
    return false;
  }
  return true;
}

// Can be called twice for one recording, by the window procedure and then by SNDRECORD: Release
// clears input_, so the second call just returns the first one's result.
bool DirectRecording::Finish() {
  if (input_ == 0) return saved_;
  waveInStop(input_);
  // The reset makes the device hand back a partly filled buffer, so nothing writes to it while it
  // goes to the file.
  waveInReset(input_);
  const void* data = GlobalLock(data_);
  bool ok = _lwrite(handle_, data, kBufferBytes) == kBufferBytes;
  GlobalUnlock(data_);
  ok = _lclose(handle_) != HFILE_ERROR && ok;
  handle_ = HFILE_ERROR;
  if (!ok) trace_("\tSOUND: RECORD: writing the file failed !\n");
  // Must be set before Release, which would otherwise delete the file just completed.
  written_ = ok;
  saved_ = ok;
  Release();
  return saved_;
}

// The order matters: the reset gives the buffer back, the header is unprepared while the input is
// still open, and only then is the memory freed. The file is closed before it is deleted. Each
// handle is cleared on the way, so repeated calls do nothing more.
void DirectRecording::Release() {
  if (input_ != 0) {
    waveInReset(input_);
    if (prepared_) {
      auto* header = static_cast<WAVEHDR*>(GlobalLock(header_));
      waveInUnprepareHeader(input_, header, sizeof(WAVEHDR));
      GlobalUnlock(header_);
    }
    waveInClose(input_);
    input_ = 0;
  }
  prepared_ = false;
  if (header_) {
    GlobalUnlock(header_);
    GlobalFree(header_);
    header_ = HGLOBAL();
  }
  if (data_) {
    GlobalUnlock(data_);
    GlobalFree(data_);
    data_ = HGLOBAL();
  }
  if (handle_ != HFILE_ERROR) {
    _lclose(handle_);
    handle_ = HFILE_ERROR;
  }
  if (!written_) {
    OFSTRUCT of{};
    OpenFile(file_.c_str(), &of, OF_DELETE);
    written_ = true;
  }
}
