// Pictograms as shapes, each drawn to fill the box it is given (keeping its own proportions,
// centred). Colours are the caller's: a symbol is one shape, or a few for the ones whose parts
// take different colours.
#pragma once

#include <vector>

#include "art/toolkit/shape.h"

namespace orv::art::symbol {

enum class Direction { kUp, kDown, kLeft, kRight };

// Transport.
Shape Play(const Box& box, Direction towards = Direction::kRight);
Shape Pause(const Box& box);
Shape Stop(const Box& box);
Shape Record(const Box& box);
Shape FastForward(const Box& box, Direction towards = Direction::kRight);
// Two arrows and a bar: to the next (right) or previous (left) item.
Shape Skip(const Box& box, Direction towards);

// Arrows.
Shape Arrowhead(const Box& box, Direction towards);
Shape DoubleChevron(const Box& box, Direction towards, double weight);
Shape Cross(const Box& box, double weight);
Shape Plus(const Box& box, double weight);

// Things.
Shape Speaker(const Box& box);
// Sound waves beside a speaker of the same box.
Shape SpeakerWaves(const Box& box, double weight, int count);
Shape Note(const Box& box);
// A telephone handset lying down (0 degrees) or turned by `degrees` clockwise.
Shape Handset(const Box& box, double degrees);
Shape Magnifier(const Box& box, double weight);
Shape ListLines(const Box& box, double weight);
Shape Keypad(const Box& box);
Shape Book(const Box& box, double weight);
Shape Film(const Box& box);
Shape Camera(const Box& box);
Shape Envelope(const Box& box, double weight);
Shape Microphone(const Box& box, double weight);
Shape Screen(const Box& box, double weight);

// Adjustments.
Shape Sun(const Box& box, double weight);
Shape Drop(const Box& box);
Shape Target(const Box& box, double weight);
// A slice of the disc in `box` from angle `from` to `to` (degrees, 0 right, clockwise).
Shape Wedge(const Box& box, double from, double to);
Shape BassClef(const Box& box, double weight);
Shape TrebleClef(const Box& box, double weight);
Shape Reset(const Box& box, double weight);
Shape Balance(const Box& box, double weight);
Shape Stereo(const Box& box, double weight);
Shape Contrast(const Box& box, double weight);

// The largest box of the given proportions (width / height) centred in `box`.
Box Fit(const Box& box, double aspect);

}  // namespace orv::art::symbol
