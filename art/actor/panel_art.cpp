// The text panel (CActorPanel) and the list box (CActorListBox), closed and open, in its
// default style and in style 241 with the button at its left edge. The closed default list box
// uses the text panel's faces.
#include <stdexcept>

#include "art/actor/faces.h"
#include "art/actor/list_frame.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

// Closed and open faces share their upper part. In the 241 layouts the display starts at x 40
// instead of 8, which makes room for the button. kClosed serves the text panel, the other three
// the list box.
enum class Layout { kClosed, kOpen, kClosed241, kOpen241 };

// In the table below at most one part of a face is lit, and then the face is highlighted too.
// `left_lit` counts only in the 241 layouts, which have the button.
struct Face {
  int id;
  Layout layout;
  bool highlight;
  Arrow arrow;
  bool left_lit;
};

// The arrows' bases lie two or three pixels inside the band, so that no gap shows between them.
// Opening moves just the bottom edges and the lower arrow, by 194 pixels in the default style and
// 220 in style 241, where the apex goes one pixel further.
ListFrame FrameOf(Layout layout) {
  switch (layout) {
    case Layout::kClosed:
      return {{{19, 32}, {127, 0}, {234, 32}},
              {{19, 99}, {234, 99}, {127, 131}},
              {0, 30, 248, 102},
              {8, 36, 240, 96}};
    case Layout::kOpen:
      return {{{19, 32}, {127, 0}, {234, 32}},
              {{19, 293}, {234, 293}, {127, 325}},
              {0, 30, 248, 296},
              {8, 36, 240, 290}};
    case Layout::kClosed241:
      return {{{44, 32}, {142, 0}, {240, 32}},
              {{44, 99}, {240, 99}, {142, 131}},
              {0, 30, 248, 102},
              {40, 36, 242, 96}};
    case Layout::kOpen241:
      return {{{44, 32}, {142, 0}, {240, 32}},
              {{44, 319}, {240, 319}, {142, 352}},
              {0, 30, 248, 322},
              {40, 36, 242, 316}};
  }
  throw std::logic_error("no such list layout");
}

Canvas Draw(const Face& face) {
  const bool open = face.layout == Layout::kOpen || face.layout == Layout::kOpen241;
  const bool with_button = face.layout == Layout::kClosed241 || face.layout == Layout::kOpen241;
  // One more than the y of the lower arrow's apex in FrameOf, so that its tip fits: 131 gives 132,
  // 325 gives 326 and 352 gives 353. Change the two together.
  const int height = face.layout == Layout::kOpen      ? 326
                     : face.layout == Layout::kOpen241 ? 353
                                                       : 132;
  Canvas canvas = NewFace(248, height);
  const ListFrame frame = FrameOf(face.layout);
  DrawListFrame(canvas, frame, face.highlight, face.arrow);
  if (open) {
    // The selected entry stands in the fourth row.
    const Box stripe = with_button ? Box{44, 153, 238, 203} : Box{12, 140, 236, 190};
    // Must follow the frame, whose well would otherwise paint over the stripe.
    Stripe(canvas, stripe, face.highlight);
  }
  if (with_button) {
    // Once open, the button moves down to stand beside the selected entry's stripe, which also
    // ends at y 203.
    const Box button = open ? Box{8, 149, 35, 203} : Box{8, 39, 35, 93};
    const Key state = face.left_lit ? Key::kLit : KeyFor(face.highlight);
    DrawSideKey(canvas, button, symbol::Keypad(button.Inset(6, 12)), state);
  }
  return canvas;
}

// By id: the layout, highlighted or not, the lit arrow and whether the left button is lit.
constexpr Face kFaces[] = {
    {137, Layout::kClosed, true, Arrow::kNone, false},
    {138, Layout::kClosed, true, Arrow::kDown, false},
    {139, Layout::kClosed, false, Arrow::kNone, false},
    {140, Layout::kClosed, true, Arrow::kUp, false},
    {266, Layout::kOpen, false, Arrow::kNone, false},
    {267, Layout::kOpen, true, Arrow::kNone, false},
    {268, Layout::kOpen, true, Arrow::kUp, false},
    {269, Layout::kOpen, true, Arrow::kDown, false},
    {324, Layout::kClosed241, false, Arrow::kNone, false},
    {325, Layout::kClosed241, true, Arrow::kNone, false},
    {326, Layout::kClosed241, true, Arrow::kNone, true},
    {327, Layout::kClosed241, true, Arrow::kUp, false},
    {328, Layout::kClosed241, true, Arrow::kDown, false},
    {360, Layout::kOpen241, true, Arrow::kNone, false},
    {361, Layout::kOpen241, false, Arrow::kNone, false},
    {362, Layout::kOpen241, true, Arrow::kUp, false},
    {363, Layout::kOpen241, true, Arrow::kDown, false},
    {364, Layout::kOpen241, true, Arrow::kNone, true},
};

Canvas DrawById(int id, bool text_panel) {
  const char* error = text_panel ? "not a text panel bitmap" : "not a list box bitmap";
  const Face& face = FaceOf(kFaces, id, error);
  // One table serves both elements, and this check keeps them apart: 266 is an open layout and
  // fails for the text panel, while 137, closed in the default style, fails for the list box.
  if ((face.layout == Layout::kClosed) != text_panel) throw std::logic_error(error);
  return Draw(face);
}

}  // namespace

Canvas DrawTextPanel(int id) { return DrawById(id, true); }

Canvas DrawListBox(int id) { return DrawById(id, false); }

}  // namespace orv::art::actor
