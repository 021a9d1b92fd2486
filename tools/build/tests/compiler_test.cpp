/*
 * Runs the resource compiler on small scripts and checks the exact bytes of each resource it
 * stores, the text and line number of each fault, and the behaviour of the command-line program.
 * Every test gets its own temporary directory: Write places the input files there, Compile
 * compiles a script in the process and keeps the block, and Get looks a resource up in it. The
 * expected strings spell out the 16-bit Windows template formats field by field, with numbers
 * stored lowest byte first. The last test starts the built executable instead and compares its
 * output with an in-process compile.
 */
#include "tools/build/rc/compiler.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/resource_block.h"
#include "tools/build/rc/diagnostic.h"
#include "tools/build/tests/images.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using orv::ResourceBlockReader;
using orv::ResourceKey;
using orv::rc::testing::Bmp;
using orv::rc::testing::BmpSpec;
using orv::rc::testing::IconFile;
using orv::rc::testing::MonoIconDib;
using orv::rc::testing::Picture;
namespace type = orv::resource_type;

// Yields an empty string when the file cannot be opened. Binary mode keeps every byte as written.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CompilerTest : public ::testing::Test {
protected:
  CompilerTest() {
    std::string pattern = (fs::temp_directory_path() / "orvrc-test-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer itself and returns a pointer to it, so the
    // pattern has to be a writable string.
    dir_ = mkdtemp(pattern.data());
  }
  ~CompilerTest() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& contents) {
    // Lets a name such as faces/off.bmp bring its own directory.
    fs::create_directories((dir_ / name).parent_path());
    // The stream is a temporary, so the file is flushed and closed before the next statement can
    // read it.
    std::ofstream(dir_ / name, std::ios::binary) << contents;
  }

  void Compile(const std::string& script) {
    // Files named in the script are looked up in dir_. The name test.rc only labels messages; no
    // such file is written. When the compiler throws, block_ keeps its earlier value.
    block_ = orv::rc::CompileText(script, "test.rc", dir_).block;
  }

  // A resource's bytes; fails the test when it is missing.
  std::string Get(ResourceKey type, ResourceKey name) {
    ResourceBlockReader reader(block_);
    auto index = reader.Find(type, name);
    if (!index) {
      // Reports the failure itself, so a missing resource cannot pass for one that is present and
      // empty.
      ADD_FAILURE() << "missing resource " << type.id << type.name << "/" << name.id << name.name;
      return "";
    }
    auto data = reader.entry(*index)->data;
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
  }

  fs::path dir_;
  std::vector<std::byte> block_;
};

BmpSpec SmallPicture() {
  BmpSpec layout = Picture(2, 2, 24);
  // Each row is two 3-byte pixels padded to 8 bytes. Magenta comes second-last in reading order:
  // first in the bottom row and last in the top row.
  layout.bits = std::string("\xFF\x00\xFF\x10\x20\x30\0\0\x01\x02\x03\xFF\x00\xFF\0\0", 16);
  return layout;
}

TEST_F(CompilerTest, BitmapsAreStoredAsPackedDibs) {
  std::string file = Bmp(SmallPicture());
  Write("faces/off.bmp", file);
  Compile("bitmap 101 \"faces/off.bmp\"\nbitmap OrvLogo \"faces/off.bmp\"\n");
  EXPECT_EQ(Get({type::kBitmap, {}}, {101, {}}), file.substr(14));
  EXPECT_EQ(Get({type::kBitmap, {}}, {0, "orvlogo"}), file.substr(14));
  // Names are stored in upper case, and entries follow the order of the script.
  EXPECT_EQ(ResourceBlockReader(block_).entry(1)->name.name, "ORVLOGO");
}

TEST_F(CompilerTest, IconsAndCursorsAreGroupsOfImages) {
  std::string big = MonoIconDib(32, 32);
  std::string small = MonoIconDib(16, 16);
  Write("app.ico", IconFile({{big, 32, 32}, {small, 16, 16}}, false));
  Write("hand.cur", IconFile({{big, 32, 32, 5, 6}}, true));
  Write("x.bmp", Bmp(SmallPicture()));
  Compile(
      "icon 1 \"app.ico\"\n"
      "icon 2 \"x.bmp\" transparent 255 0 255\n"
      "cursor 293 \"hand.cur\"\n"
      "cursor 294 \"x.bmp\" hotspot 1 0\n");

  using orv::rc::testing::Put;
  // One 14-byte icon directory entry: four single bytes, then planes, bit count, a 4-byte size and
  // the image id. The test files leave colours and bit count at 0 in their own directory, so the 2
  // and 1 expected below have to come from the image's header.
  auto icon_entry = [](int width, int height, int colors, int bits, std::size_t size, int id) {
    std::string out;
    for (int byte : {width, height, colors, 0}) Put(out, byte, 1);
    Put(out, 1, 2);
    Put(out, bits, 2);
    Put(out, static_cast<std::uint32_t>(size), 4);
    Put(out, id, 2);
    return out;
  };
  // Three words: zero, the type 1 for icons, and the number of images.
  std::string header("\0\0\1\0\2\0", 6);
  EXPECT_EQ(Get({type::kGroupIcon, {}}, {1, {}}), header + icon_entry(32, 32, 2, 1, big.size(), 1) +
                                                      icon_entry(16, 16, 2, 1, small.size(), 2));
  EXPECT_EQ(Get({type::kIcon, {}}, {1, {}}), big);
  EXPECT_EQ(Get({type::kIcon, {}}, {2, {}}), small);
  // Image ids run on across icon statements: the .ico file took 1 and 2, so the picture made from
  // the BMP is 3. The groups keep the ids given in the script.
  std::string from_bmp = Get({type::kIcon, {}}, {3, {}});
  EXPECT_EQ(Get({type::kGroupIcon, {}}, {2, {}}),
            std::string("\0\0\1\0\1\0", 6) + icon_entry(2, 2, 0, 24, from_bmp.size(), 3));

  std::string cursor = Get({type::kCursor, {}}, {1, {}});
  // A stored cursor begins with its hot spot, two words that an icon image does not have. Cursor
  // images are numbered separately from icons and start at 1 again.
  EXPECT_EQ(cursor, std::string("\5\0\6\0", 4) + big);
  std::string group;
  // A header with type 2 and one image, then width, height, planes and bit count. Unlike in an
  // icon entry, width and height are words here.
  for (int word : {0, 2, 1, 32, 32, 1, 1}) Put(group, word, 2);
  // The size includes the 4 bytes of the hot spot.
  Put(group, static_cast<std::uint32_t>(cursor.size()), 4);
  Put(group, 1, 2);
  EXPECT_EQ(Get({type::kGroupCursor, {}}, {293, {}}), group);
  std::string drawn = Get({type::kCursor, {}}, {2, {}});
  // Guards the fixed positions read below.
  ASSERT_GT(drawn.size(), 20u);
  EXPECT_EQ(drawn.substr(0, 4), std::string("\1\0\0\0", 4));
  // Skips the 4-byte hot spot; the bit count is at offset 14 of the header behind it.
  EXPECT_EQ(drawn[4 + 14], 1);  // black and white
}

TEST_F(CompilerTest, StringsAreKeptInBlocksOfSixteen) {
  Compile(
      "strings {\n"
      "  1 \"First text\"\n"
      "  2 \"Second\\tline\\n\"\n"
      "  17 \"\"\n"
      "  18 \"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\\x01\\101\\\\\\\"\"\n"
      "}\n");
  // String n goes to block n / 16 + 1, slot n % 16, and each slot is a length byte followed by the
  // text. Here slot 0 is empty and slots 1 and 2 hold 10 and 12 bytes. The s suffix keeps the zero
  // bytes.
  std::string first =
      "\0\x0A"
      "First text"
      "\x0C"
      "Second\tline\n"s;
  // Three slots are written out above, and the other 13 are empty ones of a single zero byte.
  EXPECT_EQ(Get({type::kString, {}}, {1, {}}), first + std::string(13, '\0'));
  // Strings 17 and 18 fall into slots 1 and 2 of block 2. Text is converted to Windows-1252, so
  // the euro sign becomes the single byte 0x80, and the octal escape 101 becomes A. The literal is
  // split before the e, which would otherwise be read as part of the hex escape.
  std::string second =
      "\0\0\x0B"
      "Gr\xFC\xDF"
      "e \x80\x01"
      "A\\\""s;
  EXPECT_EQ(Get({type::kString, {}}, {2, {}}), second + std::string(13, '\0'));
  // The blocks are the resources, not the strings: three non-empty texts give two entries.
  EXPECT_EQ(ResourceBlockReader(block_).entry_count(), 2u);
}

TEST_F(CompilerTest, DataComesFromFilesOrInlineUnderAnyType) {
  Write("table.bin", std::string("\0\1\2", 3));
  Write("empty.bin", "");
  Compile(
      "data 300 \"table.bin\"\n"
      "data 302 \"empty.bin\"\n"
      "data 301 { 1 -1 0x7F word 0x1234 dword -2 \"ab\\0\" }\n"
      "data Chime type Wave { \"RIFF\" }\n"
      "data 7 type 2 { 9 }\n");
  EXPECT_EQ(Get({type::kRcData, {}}, {300, {}}), std::string("\0\1\2", 3));
  // Plain numbers take one byte, word two and dword four, with negative values in two's
  // complement: -2 as a dword is FE FF FF FF. The text adds no terminator of its own; its zero
  // byte is the one written in the script, making 12 bytes in all.
  EXPECT_EQ(Get({type::kRcData, {}}, {301, {}}), std::string("\x01\xFF\x7F\x34\x12\xFE\xFF\xFF\xFF"
                                                             "ab\0",
                                                             12));
  EXPECT_EQ(Get({type::kRcData, {}}, {302, {}}), "");
  EXPECT_EQ(Get({0, "WAVE"}, {0, "CHIME"}), "RIFF");
  EXPECT_EQ(Get({2, {}}, {7, {}}), "\x09");
}

TEST_F(CompilerTest, DialogTemplateLayout) {
  // Covers what a real header contains: a line that is no number definition, a trailing comment
  // and a value in parentheses.
  Write("ids.h", "#pragma once\n#define IDD_ABOUT 100  // the about box\n#define IDM_MAIN (200)\n");
  Compile(
      "include \"ids.h\"\n"
      "define ICON_APP 1100\n"
      "dialog IDD_ABOUT {\n"
      "  rect 10 20 200 120\n"
      "  caption \"About\"\n"
      "  font 8 \"MS Sans Serif\"\n"
      "  menu IDM_MAIN\n"
      "  control BUTTON \"OK\" IDOK 1 2 50 14 style BS_DEFPUSHBUTTON | WS_TABSTOP\n"
      "  control \"MyClass\" ICON_APP IDC_STATIC -1 0 0 0 style not WS_VISIBLE\n"
      "}\n"
      "dialog Plain { rect 0 0 1 1 style WS_POPUP class \"PLAIN\" menu MainMenu }\n");
  // The style bytes read 0x80C80040, where 0x40 announces the font fields. The byte 02 counts the
  // controls, and FF marks a number in place of a name: FF C8 00 is menu 200, FF 4C 04 is 1100.
  // Controls get child and visible by default, so the button has style 0x50010001, and the second
  // control, after "not WS_VISIBLE", keeps only 0x40000000. Class byte 0x80 stands for BUTTON.
  std::string expected =
      ("\x40\x00\xC8\x80"
       "\x02"
       "\x0A\x00\x14\x00\xC8\x00\x78\x00"
       "\xFF\xC8\x00"
       "\x00"
       "About\0"
       "\x08\x00"
       "MS Sans Serif\0"
       "\x01\x00\x02\x00\x32\x00\x0E\x00"
       "\x01\x00"
       "\x01\x00\x01\x50"
       "\x80"
       "OK\0"
       "\x00"
       "\xFF\xFF\x00\x00\x00\x00\x00\x00"
       "\xFF\xFF"
       "\x00\x00\x00\x40"
       "MyClass\0"
       "\xFF\x4C\x04"
       "\x00"s);
  EXPECT_EQ(Get({type::kDialog, {}}, {100, {}}), expected);
  // With no font statement the 0x40 bit and the font fields are both absent. Menu, class and
  // caption follow the rectangle in that order, and the menu's name is stored in upper case.
  std::string plain =
      "\x00\x00\x00\x80"
      "\x00"
      "\x00\x00\x00\x00\x01\x00\x01\x00"
      "MAINMENU\0"
      "PLAIN\0"
      "\0"s;
  EXPECT_EQ(Get({type::kDialog, {}}, {0, "PLAIN"}), plain);
}

TEST_F(CompilerTest, MenuTemplateLayout) {
  Compile(
      "menu 200 {\n"
      "  popup \"&File\" {\n"
      "    item \"&Open\" 101 checked\n"
      "    separator\n"
      "    popup \"&Recent\" grayed { item \"None\" 110 disabled }\n"
      "    item \"E&xit\" 102\n"
      "  }\n"
      "  item \"&Help\" 900 help grayed\n"
      "}\n");
  // After a 4-byte header, each item has a flags word, an id and a text, while a popup has no id.
  // Flag 0x80 marks the last item of its level: "None" is 0x82, last plus disabled, and "&Help" is
  // 0x4081, last plus help plus grayed. A separator is flag 0x0800 with id 0 and an empty text.
  std::string expected =
      ("\0\0\0\0"
       "\x10\x00"
       "&File\0"
       "\x08\x00\x65\x00"
       "&Open\0"
       "\x00\x08\x00\x00"
       "\0"
       "\x11\x00"
       "&Recent\0"
       "\x82\x00\x6E\x00"
       "None\0"
       "\x80\x00\x66\x00"
       "E&xit\0"
       "\x81\x40\x84\x03"
       "&Help\0"s);
  EXPECT_EQ(Get({type::kMenu, {}}, {200, {}}), expected);
}

TEST_F(CompilerTest, AcceleratorTableLayout) {
  Compile(
      "accelerators Main {\n"
      "  key \"^O\" 101\n"
      "  key \"h\" 900 alt\n"
      "  key VK_F1 0x384 virtkey\n"
      "  key \"x\" 102 virtkey control shift noinvert\n"
      "}\n");
  // Each key takes 5 bytes: flags, key word and command id. ^O becomes the control character 0x0F,
  // which is 0x4F - 0x40. The last entry's 0x8F combines the end mark 0x80 with virtkey 1,
  // noinvert 2, shift 4 and control 8, and its letter is raised to X, as virtual-key codes of
  // letters are the capitals.
  std::string expected =
      ("\x00\x0F\x00\x65\x00"
       "\x10h\x00\x84\x03"
       "\x01\x70\x00\x84\x03"
       "\x8FX\x00\x66\x00"s);
  EXPECT_EQ(Get({type::kAccelerator, {}}, {0, "MAIN"}), expected);
}

TEST_F(CompilerTest, FaultsNameTheScriptLine) {
  // The input files are shared by all cases below. The picture is 2 x 2, which is why a hot spot
  // at x = 2 is just outside it.
  Write("a.bmp", Bmp(SmallPicture()));
  Write("a.cur", IconFile({{MonoIconDib(16, 16), 16, 16}}, true));
  Write("text.bin", "just text");
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"# one\n# two\nbitmap 101 \"missing.bmp\"\n", "test.rc:3: error: cannot read missing.bmp ("},
      {"bitmap 101 \"text.bin\"", "test.rc:1: error: text.bin: not a BMP file"},
      {"\n\nfrobnicate 1", "test.rc:3: error: unknown statement 'frobnicate'"},
      {"bitmap 101 \"a.bmp\"\n\nbitmap 101 \"a.bmp\"",
       "test.rc:3: error: bitmap 101 is already defined at line 1"},
      {"data X { 1 }\ndata x { 2 }", "test.rc:2: error: data X is already defined at line 1"},
      {"strings {\n 1 \"a\"\n 1 \"b\" }",
       "test.rc:3: error: string 1 is already defined at line 2"},
      {"strings { 1 \"open }", "test.rc:1: error: unterminated string"},
      {"strings { 1 \"\\q\" }", "test.rc:1: error: unknown escape '\\q'"},
      {"strings { 1 \"\xE2\x9C\x93\" }",
       "test.rc:1: error: character U+2713 has no Windows-1252 form"},
      {"strings { 1 \"\xFF\" }", "test.rc:1: error: the script is not UTF-8 text"},
      {"strings { 70000 \"x\" }", "test.rc:1: error: string id 70000 is outside 0..65535"},
      {"strings { 1 \"" + std::string(256, 'x') + "\" }",
       "test.rc:1: error: string 1 is longer than 255 bytes"},
      {"bitmap 0 \"a.bmp\"", "test.rc:1: error: bitmap name 0 is outside 1..65535"},
      {"bitmap 101", "test.rc:1: error: expected a BMP file name, found end of file"},
      {"bitmap 12ab \"a.bmp\"", "test.rc:1: error: bad number '12a'"},
      {"data 1 { 256 }", "test.rc:1: error: byte 256 is outside -128..255"},
      {"data 1 { word 65536 }", "test.rc:1: error: word 65536 is outside -32768..65535"},
      {"data 1 \"nothing.bin\"", "test.rc:1: error: cannot read nothing.bin"},
      {"dialog 1 {\n caption \"x\"\n}", "test.rc:1: error: dialog 1 has no 'rect'"},
      {"dialog 1 { rect 0 0 10 }", "test.rc:1: error: expected coordinate, found '}'"},
      {"dialog 1 { rect 0 0 40000 1 }",
       "test.rc:1: error: coordinate 40000 is outside -32768..32767"},
      {"dialog 1 {\n rect 0 0 1 1\n control BUTTON \"x\" IDC_NONE 0 0 1 1 }",
       "test.rc:3: error: 'IDC_NONE' is not defined"},
      {"dialog 1 { rect 0 0 1 1 title \"x\" }", "test.rc:1: error: expected 'rect', 'caption'"},
      {"dialog 1 { rect 0 0 1 1\n control \"\xC3\x89\" \"clair\" \"\" 1 0 0 1 1 }",
       "test.rc:2: error: a control class name must start with a character below 0x80"},
      {"dialog 1 { rect 0 0 1 1\n" + [] {
         std::string controls;
         // The template counts controls in one byte, so 256 is the first number that cannot be
         // stored. The fault is reported at the dialog's own line, not at the control that goes
         // over.
         for (int i = 0; i < 256; ++i) controls += " control BUTTON \"\" 1 0 0 1 1\n";
         return controls;
       }() + "}",
       "test.rc:1: error: dialog 1 has more than 255 controls"},
      {"menu 1 {\n popup \"x\" {\n }\n}", "test.rc:2: error: a menu or popup without items"},
      {"menu 1 { item \"x\" }", "test.rc:1: error: expected menu item id, found '}'"},
      {"accelerators 1 {\n}", "test.rc:1: error: an accelerator table without keys"},
      {"accelerators 1 { key \"ab\" 1 }",
       "test.rc:1: error: the key \"ab\" is not one character or ^ and a letter"},
      {"accelerators 1 { key \"^1\" 1 }", "test.rc:1: error: the key \"^1\" is not one"},
      {"accelerators 1 { key 65 1 }", "test.rc:1: error: a key given by number needs 'virtkey'"},
      {"accelerators 1 {\n key \"a\" 1 control }",
       "test.rc:2: error: 'shift' and 'control' apply to virtual keys only"},
      {"accelerators 1 { key VK_F1 1 virtkey item }", "test.rc:1: error: expected 'key' or '}'"},
      {"cursor 1 \"a.cur\" hotspot 1 1", "test.rc:1: error: hotspot applies to BMP files only"},
      {"cursor 1 \"a.bmp\" hotspot 2 0",
       "test.rc:1: error: a.bmp: hot spot outside the 2 x 2 picture"},
      {"icon 1 \"a.cur\"", "test.rc:1: error: a.cur: not an .ico file"},
      {"icon 1 \"a.bmp\" transparent 256 0 0", "test.rc:1: error: colour 256 is outside 0..255"},
      {"define X 1\ndefine X 2", "test.rc:2: error: 'X' is already defined as 1"},
      {"include \"none.h\"", "test.rc:1: error: cannot open header"},
      {"bitmap 101 \"a.bmp\" }", "test.rc:1: error: expected a statement, found '}'"},
      {"bitmap 101 \"a.bmp\" @", "test.rc:1: error: unexpected character '@'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      // Only CompileError is caught, so an exception of another type ends the test and skips the
      // remaining cases.
      Compile(c.script);
      ADD_FAILURE() << "no fault reported";
    } catch (const orv::rc::CompileError& error) {
      // Compares just the start of the message, so a case may leave out the tail, such as the
      // system's reason after "cannot read missing.bmp (".
      EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
    }
  }
}

TEST_F(CompilerTest, CommandLineWritesBlockSourceAndDependencies) {
  Write("pic.bmp", Bmp(SmallPicture()));
  // The space in the name tests both the quoting on the command line and the escaping in the
  // dependency file.
  Write("my script.rc", "bitmap 101 \"pic.bmp\"\nstrings { 1 \"one\" }\n");
  fs::path script = dir_ / "my script.rc";
  std::string compiler = ORVRC;
  // Goes through the shell, so every path is put in single quotes. Each run overwrites the stderr
  // file, which therefore holds the latest run's messages only. The result is the program's exit
  // status, or -1 when it did not exit normally.
  auto run = [&](const std::string& arguments) {
    std::string command =
        "'" + compiler + "' " + arguments + " 2>'" + (dir_ / "stderr").string() + "'";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };

  ASSERT_EQ(run("'" + script.string() + "' --block '" + (dir_ / "OUT.DLL").string() +
                "' --depfile '" + (dir_ / "out.d").string() + "'"),
            0)
      << ReadHostFile(dir_ / "stderr");
  std::string written = ReadHostFile(dir_ / "OUT.DLL");
  // The in-process compile of the same script serves as the reference for the program's output.
  std::vector<std::byte> expected = orv::rc::CompileScript(script).block;
  EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(expected.data()), expected.size()));
  std::string depfile = ReadHostFile(dir_ / "out.d");
  EXPECT_NE(depfile.find("OUT.DLL:"), std::string::npos) << depfile;
  // Make splits its inputs at spaces, so the space must be written with a backslash.
  EXPECT_NE(depfile.find("my\\ script.rc"), std::string::npos) << depfile;
  EXPECT_NE(depfile.find("pic.bmp"), std::string::npos) << depfile;

  ASSERT_EQ(run("'" + script.string() + "' --source '" + (dir_ / "out.cpp").string() + "'"), 0);
  std::string source = ReadHostFile(dir_ / "out.cpp");
  EXPECT_NE(source.find("#include \"platform/kernel/resource.h\""), std::string::npos);
  EXPECT_NE(source.find("ResourceBlockRegistrar"), std::string::npos);
  EXPECT_NE(source.find("0x4f, 0x52, 0x56, 0x52, 0x53, 0x52, 0x43, 0x31,"), std::string::npos);

  Write("bad.rc", "bitmap 101 \"pic.bmp\"\nbitmap 101 \"pic.bmp\"\n");
  // A fault in the script gives exit status 1, kept apart from the 2 expected below for a wrong
  // command line.
  EXPECT_EQ(
      run("'" + (dir_ / "bad.rc").string() + "' --block '" + (dir_ / "BAD.DLL").string() + "'"), 1);
  EXPECT_NE(ReadHostFile(dir_ / "stderr").find("bad.rc:2: error: bitmap 101 is already defined"),
            std::string::npos);
  // A failed compile must not leave an output file that a later build could take for a finished
  // one.
  EXPECT_FALSE(fs::exists(dir_ / "BAD.DLL"));
  EXPECT_EQ(run("'" + script.string() + "'"), 2);  // no output named
}

}  // namespace
