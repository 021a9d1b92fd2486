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
// 0 supported, 1 not, 2 for an unknown board.
WORD SupportQuery(WORD code);
WORD Volume(QXVCDDEVICE* device, const void* in, void* out);
WORD Sound(QXVCDDEVICE* device, const void* in, void* out);
WORD Picture(WORD code, const void* in, void* out);

// Hides (freeze) or shows the picture.
WORD MciFreeze(QXVCDDEVICE* device, bool freeze);
// The picture's own size.
bool PictureSize(QXVCDDEVICE* device, int& width, int& height);

// The position timer and the events.
void StartPositionTimer();
void StopPositionTimer();
void SendState();
void SendPosition();

}  // namespace qxvcd
