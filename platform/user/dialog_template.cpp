/*
 * Decodes a packed binary dialog template into a DialogTemplate, header first and then one item
 * per control. The fields have no tags or offsets, so the order of the reads is the layout, and
 * moving one shifts all that follow. A cursor shared by the reads advances through the bytes and
 * remembers failure, which lets the parser read a run of fields and check once at the end of it.
 * Bytes left after the last item are ignored.
 */
#include "platform/user/dialog_template.h"

#include <iterator>

namespace orv::user {

namespace {

// Reads little-endian fields and never past the end; once a read fails, every later one does.
class Reader {
public:
  explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }

  // The lowest byte comes first: 34 12 with size 2 gives 0x1234. Sizes above 4 would shift past
  // the 32-bit value.
  std::uint32_t Unsigned(std::size_t size) {
    if (!Have(size)) return 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
      value |= std::to_integer<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += size;
    return value;
  }
  WORD Word() { return static_cast<WORD>(Unsigned(2)); }
  DWORD Dword() { return Unsigned(4); }
  // The 16-bit cast restores the sign before widening, so FF FF gives -1, not 65535.
  int Short() { return static_cast<std::int16_t>(Word()); }

  std::string String() {
    std::string text;
    for (;;) {
      if (!Have(1)) return {};
      char c = static_cast<char>(bytes_[at_++]);
      if (c == '\0') return text;
      text.push_back(c);
    }
  }

  // A first byte of 0xFF announces a two-byte id; otherwise the text starts at that byte. A lone
  // zero byte leaves both id and name unset.
  TemplateName Name() {
    TemplateName name;
    if (!Have(1)) return name;
    if (bytes_[at_] == std::byte{0xFF}) {
      ++at_;
      WORD id = Word();
      if (ok_) name.id = id;
    } else {
      name.name = String();
    }
    return name;
  }

  // The next byte without taking it; 0 at the end.
  unsigned PeekByte() const {
    return ok_ && at_ < bytes_.size() ? std::to_integer<unsigned>(bytes_[at_]) : 0;
  }

  std::vector<std::byte> Bytes(std::size_t size) {
    if (!Have(size)) return {};
    std::vector<std::byte> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                               bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return out;
  }

private:
  bool Have(std::size_t size) {
    // Subtracting cannot wrap because at_ never passes the end, whereas at_ + size could overflow.
    if (!ok_ || bytes_.size() - at_ < size) ok_ = false;
    return ok_;
  }

  std::span<const std::byte> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

constexpr DWORD kSetFont = 0x40;  // DS_SETFONT

constexpr const char* kStandardClasses[] = {"BUTTON",  "EDIT",      "STATIC",
                                            "LISTBOX", "SCROLLBAR", "COMBOBOX"};

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::byte> bytes) {
  Reader in(bytes);
  DialogTemplate dialog;
  dialog.style = in.Dword();
  auto count = static_cast<std::size_t>(in.Unsigned(1));
  dialog.x = in.Short();
  dialog.y = in.Short();
  dialog.cx = in.Short();
  dialog.cy = in.Short();
  dialog.menu = in.Name();
  dialog.window_class.name = in.String();
  dialog.caption = in.String();
  if ((dialog.style & kSetFont) != 0) {
    dialog.has_font = true;
    dialog.point_size = in.Word();
    dialog.face = in.String();
  }
  if (!in.ok()) return std::nullopt;
  dialog.items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    DialogItemTemplate item;
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    item.id = in.Word();
    item.style = in.Dword();
    // A first byte with the top bit set is a standard class's ordinal, else the class's name.
    if (in.PeekByte() >= 0x80) {
      std::size_t ordinal = in.Unsigned(1);
      // Six classes make 0x80 to 0x85 valid: 0x82 gives "STATIC", and 0x86 rejects the whole
      // template.
      if (ordinal >= 0x80 + std::size(kStandardClasses)) return std::nullopt;
      item.class_name = kStandardClasses[ordinal - 0x80];
    } else {
      item.class_name = in.String();
    }
    item.text = in.Name();
    // A one-byte length precedes the data, so it holds at most 255 bytes, and zero leaves it
    // empty.
    item.creation_data = in.Bytes(in.Unsigned(1));
    if (!in.ok() || item.class_name.empty()) return std::nullopt;
    dialog.items.push_back(std::move(item));
  }
  return dialog;
}

}  // namespace orv::user
