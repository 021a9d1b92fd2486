/*
 * Compiles a resource script into one resource block and a list of the files it read.
 * CompileScript loads the script and hands it to CompileText, where a Parser turns the text into
 * tokens and runs through them once, so a defined word works only in statements after its
 * definition. Statements encode their data and queue it through Add; strings are gathered apart
 * and become tables after the last statement. Run then passes the queue to the block writer. The
 * first error ends the compilation through Fail, which does not return.
 */
#include "tools/build/rc/compiler.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/kernel/ansi.h"
#include "platform/kernel/resource_block.h"
#include "tools/build/rc/accelerators.h"
#include "tools/build/rc/bmp.h"
#include "tools/build/rc/byte_writer.h"
#include "tools/build/rc/dialog.h"
#include "tools/build/rc/icon_file.h"
#include "tools/build/rc/lexer.h"
#include "tools/build/rc/menu.h"
#include "tools/build/rc/symbols.h"

namespace orv::rc {

namespace {

namespace fs = std::filesystem;
using Kind = Token::Kind;

// The transparent colour of a BMP whose statement gives none.
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kDialogDefaultStyle = 0x80880000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
constexpr std::uint32_t kCaptionStyle = 0x00C00000;        // WS_CAPTION
constexpr std::uint32_t kControlBaseStyle = 0x50000000;    // WS_CHILD | WS_VISIBLE

// A resource's type or name, owning its text (upper case).
struct Key {
  // An id counts only while `name` is empty, and parsed ids start at 1 when they name a resource.
  std::uint16_t id = 0;
  std::string name;

  // The result may refer to `name`, so the Key has to outlive it.
  ResourceKey view() const { return {id, name}; }
  std::string Spelling() const { return name.empty() ? std::to_string(id) : name; }
};

struct Resource {
  Key type;
  Key name;
  std::vector<std::byte> data;
};

// An empty file gives an empty vector; nullopt is kept for a file that cannot be opened or read.
std::optional<std::vector<std::byte>> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::byte> out;
  for (std::istreambuf_iterator<char> at(in), end; at != end; ++at) {
    out.push_back(static_cast<std::byte>(*at));
  }
  if (in.bad()) return std::nullopt;
  return out;
}

// The statement word for a type, used in messages about duplicates. Types without a statement of
// their own, such as single icon images, are called data.
const char* TypeWord(std::uint16_t type) {
  switch (type) {
    case resource_type::kBitmap:
      return "bitmap";
    case resource_type::kGroupCursor:
      return "cursor";
    case resource_type::kGroupIcon:
      return "icon";
    case resource_type::kDialog:
      return "dialog";
    case resource_type::kMenu:
      return "menu";
    case resource_type::kAccelerator:
      return "accelerators";
    default:
      return "data";
  }
}

// A recursive-descent parser that looks one token ahead. Its Take methods consume a token only if
// it matches, while Expect and the value readers fail when it does not.
class Parser {
public:
  // `out` is kept by reference and must outlive the parser. The inputs are added to it during
  // parsing, the block at the end.
  Parser(std::string_view text, const std::string& file, const fs::path& directory, Compiled& out)
      : tokens_(Tokenize(text, file)), file_(file), directory_(directory), out_(out) {}

  void Run() {
    while (Peek().kind != Kind::End) Statement();
    // Has to wait for the last statement, because several `strings` statements can fill the same
    // table.
    AddStringTables();
    ResourceBlockWriter writer;
    for (const Resource& resource : resources_) {
      writer.Add(resource.type.view(), resource.name.view(), resource.data);
    }
    out_.block = writer.Finish();
    // An empty block is how the writer reports that the size limit was passed.
    if (out_.block.empty()) Fail({file_, Peek().line}, "the resources exceed 2 GB");
  }

private:
  // --- tokens

  const Token& Peek() const { return tokens_[pos_]; }
  // The End token is never stepped over, so Peek stays within the vector however often this is
  // called. The reference stays valid because the tokens do not change after construction.
  const Token& Next() {
    const Token& token = tokens_[pos_];
    if (token.kind != Kind::End) ++pos_;
    return token;
  }
  Location Here() const { return {file_, Peek().line}; }
  [[noreturn]] void Error(const std::string& message) const { Fail(Here(), message); }
  [[noreturn]] void Expected(const std::string& what) const {
    Error("expected " + what + ", found " + Describe(Peek()));
  }

  bool PeekWord(const char* word) const { return Peek().kind == Kind::Word && Peek().text == word; }
  bool TakeWord(const char* word) {
    if (!PeekWord(word)) return false;
    Next();
    return true;
  }
  void Expect(Kind kind, const char* what) {
    if (Peek().kind != kind) Expected(what);
    Next();
  }
  std::string TakeString(const char* what) {
    if (Peek().kind != Kind::String) Expected(what);
    return Next().text;
  }

  // A number, or a word defined as one.
  std::int64_t Value(const char* what) {
    if (Peek().kind == Kind::Number) return Next().number;
    if (Peek().kind == Kind::Word) {
      if (auto value = symbols_.Find(Peek().text)) {
        Next();
        return *value;
      }
      Error("'" + Peek().text + "' is not defined");
    }
    Expected(what);
  }
  // The location is taken before Value consumes the token, so that the error names the line of the
  // number and not of what follows it. Both bounds are allowed.
  std::int64_t Ranged(const char* what, std::int64_t low, std::int64_t high) {
    Location at = Here();
    std::int64_t value = Value(what);
    if (value < low || value > high) {
      Fail(at, std::string(what) + " " + std::to_string(value) + " is outside " +
                   std::to_string(low) + ".." + std::to_string(high));
    }
    return value;
  }
  std::int16_t Coordinate() {
    return static_cast<std::int16_t>(Ranged("coordinate", -32768, 32767));
  }

  // `A | B | not C`: each term sets its bits on `base`, or clears them after `not`.
  std::uint32_t Style(std::uint32_t base) {
    std::uint32_t style = base;
    for (;;) {
      bool clear = TakeWord("not");
      // Signed and unsigned spellings of 32 bits are both accepted: -0x80000000 and 0x80000000
      // give the same bits.
      auto bits = static_cast<std::uint32_t>(Ranged("style", -0x80000000ll, 0xFFFFFFFFll));
      // Terms apply from left to right. From a base of 0x50000000, `not 0x10000000` leaves
      // 0x40000000, and a later term could set the bit again.
      style = clear ? style & ~bits : style | bits;
      if (Peek().kind != Kind::Bar) return style;
      Next();
    }
  }

  // An id (1..65535 or a defined word) or a name (any other word).
  Key Name(const char* what) {
    const Token& token = Peek();
    // A defined word counts as its number, so the same word is an id after its definition and a
    // name before it.
    if (token.kind == Kind::Number || (token.kind == Kind::Word && symbols_.Find(token.text))) {
      return {static_cast<std::uint16_t>(Ranged(what, 1, 0xFFFF)), {}};
    }
    if (token.kind != Kind::Word) Expected(what);
    if (token.text.size() > 255) Error("name longer than 255 characters");
    // Names are stored in upper case, so spellings that differ only in case are one resource and
    // collide in Add.
    return {0, ansi::Uppered(Next().text)};
  }

  // --- files

  std::vector<std::byte> ReadInput(const std::string& name, const Location& at) {
    fs::path path = directory_ / ansi::ToUtf8(name);
    // Relative names start from the script's directory. The path is recorded before the read, and
    // the same file is listed again for each statement that uses it.
    out_.inputs.push_back(path);
    auto bytes = ReadWhole(path);
    if (!bytes)
      Fail(at, "cannot read " + name + " (" + path.string() + "): " + std::strerror(errno));
    return std::move(*bytes);
  }

  // Runs a decoder and turns its FormatError into a script error with the file's name and the
  // statement's line, which the decoders do not know.
  template <class F>
  auto Decoding(const std::string& name, const Location& at, F&& decode) {
    try {
      return decode();
    } catch (const FormatError& error) {
      Fail(at, name + ": " + error.what());
    }
  }

  // --- statements

  void Statement() {
    // The line of the keyword is passed on, so errors about a whole statement point to its start
    // even after its body has been read.
    Location at = Here();
    if (Peek().kind != Kind::Word) Expected("a statement");
    std::string keyword = Next().text;
    if (keyword == "bitmap") return Bitmap(at);
    if (keyword == "icon") return IconOrCursor(at, false);
    if (keyword == "cursor") return IconOrCursor(at, true);
    if (keyword == "strings") return Strings();
    if (keyword == "data") return Data(at);
    if (keyword == "dialog") return DialogStatement(at);
    if (keyword == "menu") return MenuStatement(at);
    if (keyword == "accelerators") return AcceleratorsStatement(at);
    if (keyword == "define") return Define(at);
    if (keyword == "include") return Include(at);
    Fail(at, "unknown statement '" + keyword + "'");
  }

  // For the built-in types, which are given by number.
  void Add(std::uint16_t type, Key name, std::vector<std::byte> data, const Location& at) {
    Add(Key{type, {}}, std::move(name), std::move(data), at);
  }
  // The key joins type and name with a slash. Because it is spelled from the number, `data` given
  // the numeric type of bitmaps collides with a `bitmap` of the same name. The line is remembered
  // for the message.
  void Add(Key type, Key name, std::vector<std::byte> data, const Location& at) {
    std::string identity = type.Spelling() + "/" + name.Spelling();
    auto [first, added] = defined_.emplace(identity, at.line);
    if (!added) {
      std::string what = type.name.empty() ? TypeWord(type.id) : "data of type " + type.name;
      Fail(at, what + " " + name.Spelling() + " is already defined at line " +
                   std::to_string(first->second));
    }
    resources_.push_back({std::move(type), std::move(name), std::move(data)});
  }

  void Bitmap(const Location& at) {
    Key name = Name("bitmap name");
    std::string file = TakeString("a BMP file name");
    auto bytes = ReadInput(file, at);
    Dib dib = Decoding(file, at, [&] { return ReadBmp(bytes); });
    Add(resource_type::kBitmap, std::move(name), std::move(dib.bytes), at);
  }

  // Adds one resource for each image and then a group under the script's name that refers to them
  // by id. An icon or cursor file may hold several images; a BMP gives one, and for a cursor it is
  // made monochrome.
  void IconOrCursor(const Location& at, bool cursor) {
    Key name = Name(cursor ? "cursor name" : "icon name");
    std::string file = TakeString(cursor ? "a .cur or BMP file name" : "an .ico or BMP file name");
    std::optional<std::pair<int, int>> hotspot;
    std::uint32_t transparent = kMagenta;
    bool transparent_given = false;
    // The options may come in any order, and a repeated one replaces the earlier value. An icon
    // never takes `hotspot`, so the word is left for the next statement to reject.
    for (;;) {
      if (cursor && TakeWord("hotspot")) {
        int x = static_cast<int>(Ranged("hot spot", 0, 0xFFFF));
        int y = static_cast<int>(Ranged("hot spot", 0, 0xFFFF));
        hotspot = {x, y};
      } else if (TakeWord("transparent")) {
        std::uint32_t red = static_cast<std::uint32_t>(Ranged("colour", 0, 255));
        std::uint32_t green = static_cast<std::uint32_t>(Ranged("colour", 0, 255));
        std::uint32_t blue = static_cast<std::uint32_t>(Ranged("colour", 0, 255));
        transparent = red << 16 | green << 8 | blue;
        transparent_given = true;
      } else {
        break;
      }
    }
    auto bytes = ReadInput(file, at);
    // The content decides, not the file extension.
    bool from_bmp = bytes.size() >= 2 && bytes[0] == std::byte{'B'} && bytes[1] == std::byte{'M'};
    if (!from_bmp && (hotspot || transparent_given)) {
      Fail(at, std::string(hotspot ? "hotspot" : "transparent") + " applies to BMP files only");
    }
    std::vector<IconImage> images = Decoding(file, at, [&] {
      if (!from_bmp) return ReadIconFile(bytes, cursor);
      IconImage image = DescribeImage(MaskedImage(ReadBmp(bytes), transparent, cursor));
      if (hotspot) {
        // Coordinates count from 0, so in a picture 32 wide the last valid x is 31. This has to
        // wait until the BMP is read and its size known.
        if (hotspot->first >= image.width || hotspot->second >= image.height) {
          throw FormatError("hot spot outside the " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " picture");
        }
        image.hotspot_x = hotspot->first;
        image.hotspot_y = hotspot->second;
      }
      return std::vector<IconImage>{std::move(image)};
    });
    // Icons and cursors have separate counters. The reference lets the loop below advance the
    // right one for the next statement.
    int& next_id = cursor ? next_cursor_image_ : next_icon_image_;
    // With the counter at 1, 65535 images give exactly 0x10000 and pass, using the ids 1 to 65535;
    // one more would not fit 16 bits.
    if (next_id + images.size() > 0x10000) Fail(at, "more than 65535 images");
    // Kept because the loop moves the counter on, while the group needs the first id of its run.
    auto first_id = static_cast<std::uint16_t>(next_id);
    for (const IconImage& image : images) {
      Add(cursor ? resource_type::kCursor : resource_type::kIcon,
          Key{static_cast<std::uint16_t>(next_id++), {}}, ImageResource(image, cursor), at);
    }
    Add(cursor ? resource_type::kGroupCursor : resource_type::kGroupIcon, std::move(name),
        GroupDirectory(images, cursor, first_id), at);
  }

  // Only collects the texts. Ids have to be unique over the whole script, not just within one pair
  // of braces.
  void Strings() {
    Expect(Kind::Open, "'{'");
    while (Peek().kind != Kind::Close) {
      Location at = Here();
      auto id = static_cast<std::uint16_t>(Ranged("string id", 0, 0xFFFF));
      std::string text = TakeString("the string's text");
      // The length is written as a single byte, which holds at most 255.
      if (text.size() > 255) Fail(at, "string " + std::to_string(id) + " is longer than 255 bytes");
      auto [first, added] = strings_.emplace(id, std::make_pair(text, at.line));
      if (!added) {
        Fail(at, "string " + std::to_string(id) + " is already defined at line " +
                     std::to_string(first->second.second));
      }
    }
    Next();
  }

  // Groups the strings in blocks of 16, the unit in which string resources are stored. The
  // pointers lead into `strings_`, which does not change while they are used.
  void AddStringTables() {
    std::map<std::uint16_t, std::vector<const std::string*>> blocks;
    for (const auto& [id, entry] : strings_) {
      // Block ids start at 1: string 17 goes to block 17 / 16 + 1 = 2, slot 1. The resize has an
      // effect only when the block is new.
      auto& block = blocks[static_cast<std::uint16_t>(id / 16 + 1)];
      block.resize(16, nullptr);
      block[id % 16] = &entry.first;
    }
    for (const auto& [block_id, texts] : blocks) {
      ByteWriter out;
      for (const std::string* text : texts) {
        // Each block has all 16 slots, and a missing string is a zero length byte, just like an
        // empty text. Without it the later strings would move to other ids.
        out.U8(text != nullptr ? static_cast<std::uint32_t>(text->size()) : 0);
        if (text != nullptr) out.Text(*text);
      }
      resources_.push_back({Key{resource_type::kString, {}}, Key{block_id, {}}, out.Take()});
    }
  }

  // The content is a whole file, taken byte for byte, or a list in braces. The type is the raw
  // data type unless `type` gives an id or a name.
  void Data(const Location& at) {
    Key name = Name("data name");
    Key type{resource_type::kRcData, {}};
    if (TakeWord("type")) type = Name("resource type");
    std::vector<std::byte> data;
    if (Peek().kind == Kind::String) {
      data = ReadInput(Next().text, at);
    } else if (Peek().kind == Kind::Open) {
      Next();
      ByteWriter out;
      while (Peek().kind != Kind::Close) {
        if (Peek().kind == Kind::String) {
          // No terminator is added; a script that needs one writes a 0 after the string.
          out.Text(Next().text);
        } else if (TakeWord("word")) {
          out.U16(static_cast<std::uint32_t>(Ranged("word", -0x8000, 0xFFFF)));
        } else if (TakeWord("dword")) {
          out.U32(static_cast<std::uint32_t>(Ranged("dword", -0x80000000ll, 0xFFFFFFFFll)));
        } else if (Peek().kind == Kind::Number || Peek().kind == Kind::Word) {
          // Tested after `word` and `dword`, so these two are never looked up as defined values.
          // The range takes signed and unsigned bytes, and -1 becomes 0xFF.
          out.U8(static_cast<std::uint32_t>(Ranged("byte", -0x80, 0xFF)));
        } else {
          Expected("a byte, 'word', 'dword', a string or '}'");
        }
      }
      Next();
      data = out.Take();
    } else {
      Expected("a file name or '{'");
    }
    Add(std::move(type), std::move(name), std::move(data), at);
  }

  // Gathers the parts in any order and encodes them after the closing brace. `rect` is required;
  // the other parts have defaults or stay empty.
  void DialogStatement(const Location& at) {
    Key name = Name("dialog name");
    Dialog dialog;
    dialog.style = kDialogDefaultStyle;
    bool has_rect = false;
    bool has_caption = false;
    bool has_font = false;
    Expect(Kind::Open, "'{'");
    while (Peek().kind != Kind::Close) {
      if (TakeWord("rect")) {
        dialog.x = Coordinate();
        dialog.y = Coordinate();
        dialog.cx = Coordinate();
        dialog.cy = Coordinate();
        has_rect = true;
      } else if (TakeWord("caption")) {
        dialog.caption = TakeString("the caption");
        has_caption = true;
      } else if (TakeWord("style")) {
        // Starts from 0, so a given style replaces the default one instead of adding to it.
        dialog.style = Style(0);
      } else if (TakeWord("font")) {
        dialog.point_size = static_cast<std::uint16_t>(Ranged("point size", 1, 0xFFFF));
        dialog.face = TakeString("the font's face name");
        has_font = true;
      } else if (TakeWord("menu")) {
        Key menu = Name("menu name");
        // An empty name marks a menu given by id.
        dialog.menu = menu.name.empty() ? NameOrOrdinal{menu.id, {}} : NameOrOrdinal{{}, menu.name};
      } else if (TakeWord("class")) {
        dialog.window_class = {std::nullopt, TakeString("the class name")};
      } else if (TakeWord("control")) {
        dialog.controls.push_back(Control());
      } else {
        Expected("'rect', 'caption', 'style', 'font', 'menu', 'class', 'control' or '}'");
      }
    }
    Next();
    if (!has_rect) Fail(at, "dialog " + name.Spelling() + " has no 'rect'");
    // Added after the loop, so a `style` that follows `caption` or `font` cannot drop these bits.
    if (has_caption) dialog.style |= kCaptionStyle;
    if (has_font) dialog.style |= kDialogSetFont;
    if (dialog.controls.size() > 0xFF) Fail(at, "dialog " + name.Spelling() + " has more than 255 controls");
    Add(resource_type::kDialog, std::move(name), EncodeDialog(dialog), at);
  }

  // Reads class, text, id and rectangle in fixed order, then an optional style. A class in quotes
  // is taken as it stands; a bare word is first looked up among the standard classes and otherwise
  // becomes the class name.
  DialogControl Control() {
    DialogControl control;
    if (Peek().kind == Kind::String) {
      Location at = Here();
      control.window_class = {std::nullopt, Next().text};
      // A first byte with the top bit set would read as a standard class's ordinal.
      if (control.window_class.name.empty() ||
          static_cast<unsigned char>(control.window_class.name[0]) >= 0x80)
        Fail(at, "a control class name must start with a character below 0x80");
    } else if (Peek().kind == Kind::Word) {
      std::string word = Next().text;
      auto ordinal = StandardClassOrdinal(word);
      control.window_class =
          ordinal ? NameOrOrdinal{ordinal, {}} : NameOrOrdinal{std::nullopt, word};
    } else {
      Expected("a control class");
    }
    if (Peek().kind == Kind::String) {
      control.text = {std::nullopt, Next().text};
    } else {
      // Instead of a text, a control can name a resource by number.
      control.text = {static_cast<std::uint16_t>(Ranged("control text id", 0, 0xFFFF)), {}};
    }
    // -1 is accepted as the usual id of controls that are never addressed, and is stored as
    // 0xFFFF.
    control.id = static_cast<std::uint16_t>(Ranged("control id", -1, 0xFFFF));
    control.x = Coordinate();
    control.y = Coordinate();
    control.cx = Coordinate();
    control.cy = Coordinate();
    // A given style builds on the child and visible bits, unlike a dialog's; `not` can remove
    // them.
    control.style = TakeWord("style") ? Style(kControlBaseStyle) : kControlBaseStyle;
    return control;
  }

  void MenuStatement(const Location& at) {
    Key name = Name("menu name");
    std::vector<MenuItem> items = MenuItems(at);
    Add(resource_type::kMenu, std::move(name), EncodeMenu(items), at);
  }

  // Reads one level of a menu from brace to brace and calls itself for each popup. `at` is the
  // line blamed if the level is empty.
  std::vector<MenuItem> MenuItems(const Location& at) {
    Expect(Kind::Open, "'{'");
    std::vector<MenuItem> items;
    while (Peek().kind != Kind::Close) {
      Location item_at = Here();
      MenuItem item;
      if (TakeWord("separator")) {
        // A separator keeps the empty text and the id 0 of a new item.
        item.flags = menu_flag::kSeparator;
      } else if (TakeWord("item")) {
        item.text = TakeString("the item's text");
        item.id = static_cast<std::uint16_t>(Ranged("menu item id", 0, 0xFFFF));
        item.flags = MenuFlags();
      } else if (TakeWord("popup")) {
        item.text = TakeString("the popup's text");
        // A popup has no id, so the flags come straight after its text and before its own items.
        item.flags = MenuFlags() | menu_flag::kPopup;
        item.items = MenuItems(item_at);
      } else {
        Expected("'item', 'popup', 'separator' or '}'");
      }
      items.push_back(std::move(item));
    }
    Next();
    if (items.empty()) Fail(at, "a menu or popup without items");
    return items;
  }

  // Flag words in any order, each adding its bits.
  template <class T, std::size_t N>
  T FlagWords(const std::pair<const char*, T> (&words)[N]) {
    // Goes over the table until a whole pass takes nothing. For `checked grayed` the first pass
    // takes `checked`, the second `grayed`, and the third ends the loop. A repeated word changes
    // nothing, and the first other word is left for the caller.
    T flags = 0;
    for (bool found = true; found;) {
      found = false;
      for (const auto& [word, flag] : words) {
        if (TakeWord(word)) {
          flags = static_cast<T>(flags | flag);
          found = true;
        }
      }
    }
    return flags;
  }

  std::uint16_t MenuFlags() {
    static const std::pair<const char*, std::uint16_t> kFlags[] = {
        {"grayed", menu_flag::kGrayed},
        {"disabled", menu_flag::kDisabled},
        {"checked", menu_flag::kChecked},
        {"menubreak", menu_flag::kMenuBreak},
        {"menubarbreak", menu_flag::kMenuBarBreak},
        {"help", menu_flag::kHelp},
    };
    return FlagWords(kFlags);
  }

  // `key KEY ID [virtkey] [shift] [control] [alt] [noinvert]`: KEY is a string of one
  // character ("a", "^C" for Ctrl+C) or, with virtkey, a virtual key (a value or one letter).
  void AcceleratorsStatement(const Location& at) {
    // An entry ends where its flag words do, and the next token has to be `key` or the closing
    // brace.
    Key name = Name("accelerator table name");
    Expect(Kind::Open, "'{'");
    std::vector<Accelerator> table;
    while (Peek().kind != Kind::Close) {
      Location key_at = Here();
      if (!TakeWord("key")) Expected("'key' or '}'");
      Accelerator accelerator;
      // The string is kept as text at first, because its meaning depends on `virtkey`, which comes
      // after it: "a" is the character 0x61, but with `virtkey` it is the key 0x41.
      std::optional<std::string> text;
      if (Peek().kind == Kind::String) {
        text = Next().text;
      } else {
        accelerator.key = static_cast<std::uint16_t>(Ranged("virtual key", 1, 0xFF));
      }
      accelerator.id = static_cast<std::uint16_t>(Ranged("command id", 0, 0xFFFF));
      accelerator.flags = AcceleratorFlags();
      bool virtkey = (accelerator.flags & accelerator_flag::kVirtKey) != 0;
      if (text) {
        std::optional<std::uint16_t> key = AcceleratorKey(*text, virtkey);
        if (!key) Fail(key_at, "the key \"" + *text + "\" is not one character or ^ and a letter");
        accelerator.key = *key;
      } else if (!virtkey) {
        Fail(key_at, "a key given by number needs 'virtkey'");
      }
      // A character already includes its shift state, and Ctrl is written with "^". `alt` is
      // allowed for both kinds.
      if (!virtkey && (accelerator.flags & (accelerator_flag::kShift | accelerator_flag::kControl)) != 0)
        Fail(key_at, "'shift' and 'control' apply to virtual keys only");
      table.push_back(accelerator);
    }
    Next();
    if (table.empty()) Fail(at, "an accelerator table without keys");
    Add(resource_type::kAccelerator, std::move(name), EncodeAccelerators(table), at);
  }

  std::uint8_t AcceleratorFlags() {
    static const std::pair<const char*, std::uint8_t> kFlags[] = {
        {"virtkey", accelerator_flag::kVirtKey}, {"noinvert", accelerator_flag::kNoInvert},
        {"shift", accelerator_flag::kShift},     {"control", accelerator_flag::kControl},
        {"alt", accelerator_flag::kAlt},
    };
    return FlagWords(kFlags);
  }

  // The value can be a number or a word defined earlier. It is read before the name is entered, so
  // a new name cannot refer to itself.
  void Define(const Location& at) {
    if (Peek().kind != Kind::Word) Expected("a name to define");
    std::string name = Next().text;
    symbols_.Define(name, Value("a value"), at);
  }

  // The header is listed as an input like the other files, and what it defines goes to the same
  // symbols as `define`.
  void Include(const Location& at) {
    std::string name = TakeString("a header file name");
    fs::path path = directory_ / ansi::ToUtf8(name);
    out_.inputs.push_back(path);
    symbols_.ReadHeader(path, at);
  }

  std::vector<Token> tokens_;
  // Index of the next token; it stops at the End token.
  std::size_t pos_ = 0;
  std::string file_;
  fs::path directory_;
  Compiled& out_;
  Symbols symbols_;
  // In the order they were added, which is the order the block writer gets them in.
  std::vector<Resource> resources_;
  std::map<std::string, int> defined_;                            // "type/name" -> line
  std::map<std::uint16_t, std::pair<std::string, int>> strings_;  // id -> text, line
  // Images are numbered per type in script order; a script names only their groups.
  int next_icon_image_ = 1;
  // Starts at 1, since 0 is not a usable id.
  int next_cursor_image_ = 1;
};

}  // namespace

// `file` is only used in messages; `directory` is where the names of input files start. The result
// is filled through the parser's reference.
Compiled CompileText(std::string_view text, const std::string& file, const fs::path& directory) {
  Compiled out;
  Parser(text, file, directory, out).Run();
  return out;
}

// Reads the script in binary mode, so its bytes reach the lexer unchanged. File names in it are
// relative to its own directory, not to the working directory.
Compiled CompileScript(const fs::path& script) {
  std::ifstream in(script, std::ios::binary);
  if (!in)
    throw CompileError(script.string() +
                       ": error: cannot read the script: " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  Compiled out = CompileText(text.str(), script.string(), script.parent_path());
  // The parser sees only text, so the script itself is added here, ahead of the files it uses.
  out.inputs.insert(out.inputs.begin(), script);
  return out;
}

}  // namespace orv::rc
