// The pictures the simulated TV board receives: every frame a function of what is tuned and of
// the time, 25 frames a second. A world channel shows its test pattern in its colour with a bar
// that moves across it; a video input its own pattern; where no channel is, snow.
#pragma once

#include "outside/world/world.h"
#include "platform/gdi/engine/surface.h"

namespace orv::outside {

// The board's video frame, before the source rectangle crops it.
inline constexpr int kVideoWidth = 768;
inline constexpr int kVideoHeight = 576;
// The frames are generated at half that size.
inline constexpr int kPictureWidth = kVideoWidth / 2;
inline constexpr int kPictureHeight = kVideoHeight / 2;
inline constexpr DWORD kFrameMilliseconds = 40;

// What the board shows: a world channel, a video input (1..3), or nothing (snow).
struct PictureSource {
  const world::TvChannel* channel = nullptr;
  DWORD input = 0;
};

// The picture values of the board: 128 leaves the picture as it is.
struct PictureValues {
  BYTE saturation = 128;
  BYTE hue = 128;
  BYTE intensity = 128;
};

// The frame `frame` (time / kFrameMilliseconds) of `source`.
gfx::Surface MakePicture(const PictureSource& source, DWORD frame, const PictureValues& values);

}  // namespace orv::outside
