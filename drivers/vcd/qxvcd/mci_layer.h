// The driver's conversation with the MPEG board's MCI devices.
#pragma once

#include "drivers/vcd/qxvcd/qxvcd.h"
#include "platform/mmsystem/mci.h"

namespace qxvcd {

// Opens the board's device for a video type (0: only the hidden video window).
WORD MciOpen(QXVCDDEVICE* device, WORD videoType, const char* file);
WORD MciClose(QXVCDDEVICE* device);
// Plays the track from its start to its end frame with notification to `callback`; with
// `paused` it is only positioned at its start.
WORD MciPlay(QXVCDDEVICE* device, QXVIDEOTRACK* track, HWND callback, bool paused);
WORD MciStop(QXVCDDEVICE* device);
WORD MciPause(QXVCDDEVICE* device);
WORD MciResume(QXVCDDEVICE* device);
WORD MciStep(QXVCDDEVICE* device, WORD width);
// Ends single stepping: plays on from the current frame to the track's end.
WORD MciStopStepping(QXVCDDEVICE* device);
// Positions the current track at `frame` and plays on as the board does it, paused again when
// asked.
WORD MciSeekAndPlay(QXVCDDEVICE* device, DWORD frame, bool paused);
// Pauses and stands on 98 % of the current track's end frame.
WORD MciSeekToEnd(QXVCDDEVICE* device);
// Lets go of the board's hardware (lock) and takes it again, while the device stays open.
WORD MciLock(QXVCDDEVICE* device, bool lock);
// 0 supported, 1 not, 2 for an unknown board.
WORD SupportQuery(WORD code);
WORD Volume(QXVCDDEVICE* device, const void* in, void* out);
WORD Sound(QXVCDDEVICE* device, const void* in, void* out);
WORD Picture(WORD code, const void* in, void* out);

// Hides (freeze) or shows the picture.
WORD MciFreeze(QXVCDDEVICE* device, bool freeze);
// The picture's own size.
bool PictureSize(QXVCDDEVICE* device, int& width, int& height);

// The window's paint and size messages while a track is shown.
WORD MciPaint(QXVCDDEVICE* device, HDC dc, const PAINTSTRUCT& paint);
WORD MciSizeUpdate(QXVCDDEVICE* device, HWND window);

// Status queries: 0 or 2.
WORD CurrentFrame(const QXVCDDEVICE* device, DWORD& frame);
WORD MediaLength(const QXVCDDEVICE* device, DWORD& frames);
// The number of the track played, counted from 1.
WORD CurrentTrackNumber(const QXVCDDEVICE* device, WORD& number);
WORD FramesPerSecond(const QXVCDDEVICE* device, DWORD& fps);
// Where play stands in the current track.
struct VcdStatus {
  WORD track = 0;
  DWORD frame = 0;
  WORD lengthHours = 0, lengthMinutes = 0, lengthSeconds = 0;
  WORD hours = 0, minutes = 0, seconds = 0;
};
WORD CurrentStatus(QXVCDDEVICE* device, VcdStatus& status);

// Commands and status items as the layer sends them; the error text is traced on failure.
MCIERROR Command(const QXVCDDEVICE* device, UINT message, DWORD flags, void* parms);
DWORD Status(const QXVCDDEVICE* device, DWORD item, MCIERROR* error = nullptr);
void TimeFormatFrames(const QXVCDDEVICE* device);
void TraceError(const char* function, const char* text, MCIERROR error);
bool KnownBoard();
QXVIDEOTRACK* CurrentTrack();

// The position timer and the events.
void StartPositionTimer();
void StopPositionTimer();
void SendState();
void SendPosition();

}  // namespace qxvcd
