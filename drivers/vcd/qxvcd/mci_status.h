// The board's status queries the track scan, the recording and the hand-over need, and the
// hardware lock of the hand-over.
#pragma once

#include "drivers/vcd/qxvcd/qxvcd.h"

namespace qxvcd {

// Frames of the current time format; false when the board does not answer.
bool CurrentFrame(QXVCDDEVICE* device, DWORD& frame);
// The disc's length in frames (the time format is set to frames first).
bool MediaLength(QXVCDDEVICE* device, DWORD& frames);
bool NumberOfTracks(QXVCDDEVICE* device, DWORD& tracks);
// The first frame of track `track` (counted from 1).
bool TrackPosition(QXVCDDEVICE* device, DWORD track, DWORD& frame);
// Whole frames per second from the board's speed and frame rate, their defaults 1000 and 25000
// where the board does not tell them; 0 only for a board that answers a zero rate.
DWORD FramesPerSecond(QXVCDDEVICE* device);

// The hardware let go of and taken back, for the board's other client.
WORD MciLock(QXVCDDEVICE* device);
WORD MciUnlock(QXVCDDEVICE* device);
// Plays the current track on from `frame` as the board does it; with `paused` it stays paused.
WORD MciSeekAndPlay(QXVCDDEVICE* device, DWORD frame, bool paused);

}  // namespace qxvcd
