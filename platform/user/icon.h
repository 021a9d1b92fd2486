// Icons and cursors as the window manager keeps them behind HICON and HCURSOR (icons.cpp).
#pragma once

#include <span>

#include "platform/gdi/engine/surface.h"
#include "platform/kernel/handle_table.h"
#include "platform/user/user.h"

namespace orv::user {

// The classic pair of masks: where the AND mask is 1 the screen stays and the XOR image is
// XORed onto it (black keeps it, white inverts it); where it is 0 the XOR image is painted.
struct Icon {
  gfx::Surface image;  // XOR image, Rgb32
  gfx::Surface mask;   // AND mask, Mono
  gfx::Point hot_spot;
  bool cursor = false;
  // System icons and cursors, and those loaded from resources, are shared: DestroyIcon and
  // DestroyCursor leave them, and they go when the session ends.
  bool shared = false;
  HandleType handle_type() const { return cursor ? HandleType::Cursor : HandleType::Icon; }
};

// An icon or a cursor behind either kind of handle, as Win16 lets the two stand for each other.
ORV_API Icon* FindIcon(HICON handle);
// An icon of its own (DestroyIcon frees it) from one image as icon files and resources hold it:
// the DIB header, colours, XOR bits and AND bits. 0 when the image is damaged.
ORV_API HICON IconFromImage(std::span<const std::byte> image);

}  // namespace orv::user
