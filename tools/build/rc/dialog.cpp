/*
 * Turns a dialog description into its binary template: a header, then the controls in the order
 * they are held. Fields follow each other without offsets, so a reader finds each one only by
 * passing those before it, and the order of the writes is the format. EncodeDialog takes a class
 * ordinal as the control holds it and does no name lookup itself.
 */
#include "tools/build/rc/dialog.h"

#include "platform/kernel/ansi.h"
#include "tools/build/rc/byte_writer.h"

namespace orv::rc {

namespace {

void PutNameOrOrdinal(ByteWriter& out, const NameOrOrdinal& value) {
  if (value.ordinal) {
    // The 0xFF byte marks a 16-bit number where a name would otherwise start.
    out.U8(0xFF);
    out.U16(*value.ordinal);
  } else {
    out.String(value.name);
  }
}

void PutRect(ByteWriter& out, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy) {
  for (std::int16_t value : {x, y, cx, cy}) out.U16(static_cast<std::uint16_t>(value));
}

}  // namespace

std::optional<std::uint16_t> StandardClassOrdinal(const std::string& name) {
  static const char* const kClasses[] = {"BUTTON",  "EDIT",      "STATIC",
                                         "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  for (std::uint16_t i = 0; i < std::size(kClasses); ++i) {
    // The table's order sets the result: "static" matches index 2 and gives 0x82.
    if (ansi::EqualNoCase(name, kClasses[i])) return static_cast<std::uint16_t>(0x80 + i);
  }
  return std::nullopt;
}

std::vector<std::byte> EncodeDialog(const Dialog& dialog) {
  ByteWriter out;
  out.U32(dialog.style);
  out.U8(static_cast<std::uint32_t>(dialog.controls.size()));
  PutRect(out, dialog.x, dialog.y, dialog.cx, dialog.cy);
  PutNameOrOrdinal(out, dialog.menu);
  out.String(dialog.window_class.name);
  out.String(dialog.caption);
  // The style, already written, tells a reader whether these two fields are present.
  if (dialog.style & kDialogSetFont) {
    out.U16(dialog.point_size);
    out.String(dialog.face);
  }
  for (const DialogControl& control : dialog.controls) {
    PutRect(out, control.x, control.y, control.cx, control.cy);
    out.U16(control.id);
    out.U32(control.style);
    // A standard class is its ordinal byte alone.
    if (control.window_class.ordinal) {
      out.U8(*control.window_class.ordinal);
    } else {
      out.String(control.window_class.name);
    }
    PutNameOrOrdinal(out, control.text);
    out.U8(0);  // no creation data
  }
  return out.Take();
}

}  // namespace orv::rc
