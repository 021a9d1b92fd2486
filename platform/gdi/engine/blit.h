// Blits: a raster operation over a destination rectangle with an optional source surface and
// pattern, crossing between colour and mono by the rules in raster_ops.h.
//
// All coordinates are the surfaces' own. `clip`, when given, limits what is drawn on `dest`.
// Each returns false, drawing nothing, when the operation needs a source or a pattern that is not
// given.
#pragma once

#include <cstdint>

#include "platform/gdi/engine/geometry.h"
#include "platform/gdi/engine/pattern.h"
#include "platform/gdi/engine/raster_ops.h"
#include "platform/gdi/engine/region.h"
#include "platform/gdi/engine/surface.h"

namespace orv::gfx {

// In the order of the stretch mode values.
enum class StretchMode : std::uint8_t {
  BlackOnWhite = 1,  // shrinking ANDs the pixels that merge: black survives on white
  WhiteOnBlack = 2,  // shrinking ORs them
  ColorOnColor = 3,  // shrinking drops pixels
  Halftone = 4,      // drawn as ColorOnColor
};

// dest_rect's pixel (x, y) meets the source's (x, y) - dest_rect.top-left + source_origin.
// Only what the source surface covers is drawn. The source may be `dest` itself, overlapping.
ORV_API bool Blit(Surface& dest, const Rect& dest_rect, const Surface* source, Point source_origin,
                  const Pattern* pattern, Point pattern_origin, std::uint32_t rop,
                  const BlitColors& colors, const Region* clip = nullptr);

// A blit whose operation takes no source.
ORV_API bool PatternBlit(Surface& dest, const Rect& rect, const Pattern* pattern,
                         Point pattern_origin, std::uint32_t rop, const BlitColors& colors,
                         const Region* clip = nullptr);

// Scales source_rect onto dest_rect. Either may come from Rect::FromSize with a negative width or
// height: it then covers the pixels from `right` up to, not including, `left` (`bottom`, `top`),
// and where the signs of the two differ the image is mirrored. Destination pixels whose source
// lies outside the source surface are not drawn. Sizes that match make a Blit.
ORV_API bool StretchBlit(Surface& dest, const Rect& dest_rect, const Surface* source,
                         const Rect& source_rect, const Pattern* pattern, Point pattern_origin,
                         std::uint32_t rop, const BlitColors& colors, StretchMode mode,
                         const Region* clip = nullptr);

}  // namespace orv::gfx
