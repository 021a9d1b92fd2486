// The MPEG board decoding what it plays: the picture in the overlay of the window it was given,
// at the stream's rate on the session clock, and the sound as a line input of the sound output.
// One source at a time. Tests choose this mode or the scripted board that only answers commands.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/engine/surface.h"
#include "platform/kernel/wintypes.h"

namespace orv::outside::decoding {

ORV_API void SetEnabled(bool enabled);
ORV_API bool Enabled();

// The source to show: its bytes, and the board's frame its start has; false when it cannot be
// decoded (the board then shows nothing).
bool Load(std::vector<BYTE> bytes, DWORD first_frame);
bool Loaded(DWORD first_frame);
void Unload();
void SetWindow(HWND window);
// Plays from board frame `frame` on (up to `to`, 0 for the end), `fps` board frames a second.
void Run(DWORD frame, DWORD to, DWORD fps);
// Stands at `frame`: its picture is shown and stays.
void Hold(DWORD frame, DWORD fps);
void Freeze(bool frozen);
// The gain of the sound: 0 for muted.
void SetGain(float gain);

// The picture values the vendor's library sets on board 0xA004: brightness 0 to 255 (128 leaves
// the picture as it is), saturation and contrast 0 to 31 (16 leaves it). The hue stays.
ORV_API void SetPictureValues(BYTE brightness, BYTE saturation, BYTE contrast);

// The picture the overlay shows now (null for none), and what waits decoded (for tests).
ORV_API std::shared_ptr<const gfx::Surface> ShownPicture();
ORV_API std::size_t QueuedMedia();

}  // namespace orv::outside::decoding
