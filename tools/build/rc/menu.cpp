/*
 * Writes a menu as a flat run of items, with each popup's items directly after its text. No counts
 * are stored: a flag on the last item closes each level.
 */
#include "tools/build/rc/menu.h"

#include "tools/build/rc/byte_writer.h"

namespace orv::rc {

namespace {

void PutItems(ByteWriter& out, const std::vector<MenuItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    std::uint16_t flags = item.flags & ~menu_flag::kEnd;
    // Alone decides the end mark, as any in the input was cleared: a grayed last item becomes
    // 0x0081.
    if (i + 1 == items.size()) flags |= menu_flag::kEnd;
    out.U16(flags);
    if (!(flags & menu_flag::kPopup)) out.U16(item.id);
    out.String(item.text);
    if (flags & menu_flag::kPopup) PutItems(out, item.items);
  }
}

}  // namespace

std::vector<std::byte> EncodeMenu(const std::vector<MenuItem>& items) {
  ByteWriter out;
  out.U16(0);  // version
  out.U16(0);  // bytes between this header and the first item
  PutItems(out, items);
  return out.Take();
}

}  // namespace orv::rc
