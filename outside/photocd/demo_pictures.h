// Generated pictures for the demo photo CD and the tests: smooth scenes with a few edges, so a
// decoder's errors show as differences without drowning in detail.
#pragma once

#include "outside/photocd/image_pack.h"

namespace orv::photocd {

// 768 x 512: sky, sun, hills and a field; `variant` moves the sun and shifts the colours.
RgbPicture LandscapePicture(int variant);
// 512 x 768: sky over a tower on a hill.
RgbPicture PortraitPicture(int variant);

}  // namespace orv::photocd
