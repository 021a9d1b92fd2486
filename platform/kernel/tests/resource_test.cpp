/*
 * Checks how resources are found, loaded, measured, locked and freed, and how strings are loaded,
 * using small modules installed in the session's home. Contents runs the whole chain from
 * FindResource to FreeResource and returns the bytes, so many tests just compare strings. Others
 * hold the handles themselves to check counting, ownership by a module and the end of their life.
 * The last tests use a file that serves as one resource block, whole and then damaged.
 */
#include "platform/kernel/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/kernel/tests/modules/testres_ids.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::testing::SessionTest;

// Binary mode keeps CR LF and 0x1A bytes as they are. A file that cannot be opened reads as empty,
// which is why the callers assert a size before they use the result.
std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a little-endian word: bytes 0x34 0x12 give 0x1234. The caller must make sure that at + 1
// is still inside the data.
WORD Word(const BYTE* bytes, std::size_t at) {
  return static_cast<WORD>(bytes[at] | bytes[at + 1] << 8);
}

class ResourceTest : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The modules have to be in the home before LoadLibrary can find them. LoadLibrary reports
    // errors as values below 32, hence the check that follows.
    for (const char* name : {"TESTRES.DLL", "TESTRES2.DLL", "TESTICON.DLL"})
      home_.InstallModule(name);
    lib_ = LoadLibrary("TESTRES.DLL");
    ASSERT_GE(lib_.value(), 32);
  }
  void TearDown() override {
    // Gives back the usage taken in SetUp while the session still exists. A test that unloads lib_
    // itself has to load it again before it ends.
    FreeLibrary(lib_);
    SessionTest::TearDown();
  }

  // The bytes a resource's handles lead to, or "" when it is not found.
  std::string Contents(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    HRSRC info = FindResource(instance, name, type);
    if (!info) return "";
    HGLOBAL memory = LoadResource(instance, info);
    EXPECT_TRUE(memory);
    auto* bytes = static_cast<const char*>(LockResource(memory));
    EXPECT_NE(bytes, nullptr);
    // Copies the bytes before FreeResource, since the last free ends the handle and the locked
    // pointer with it. The length comes from SizeofResource because the data may contain zeros.
    std::string contents(bytes, SizeofResource(instance, info));
    EXPECT_EQ(FreeResource(memory), FALSE);
    return contents;
  }

  HINSTANCE lib_;
};

TEST_F(ResourceTest, FindsByIdAndByNameInAnyCase) {
  std::string bitmap = Contents(lib_, MAKEINTRESOURCE(101), RT_BITMAP);
  // An empty reference would equal the result for "not found" and make the comparisons below
  // meaningless.
  ASSERT_FALSE(bitmap.empty());
  struct Case {
    LPCSTR name;
    LPCSTR type;
    std::string expected;
  } cases[] = {
      {"#101", RT_BITMAP, bitmap},
      {MAKEINTRESOURCE(101), "#2", bitmap},
      {"TESTLOGO", RT_BITMAP, bitmap},
      {"testLogo", "#2", bitmap},
      {MAKEINTRESOURCE(300), RT_RCDATA, std::string("table\0\x34\x12", 8)},
      {"CHIME", "WAVE", std::string("RIFF\4\0\0\0WAVE", 12)},
      {"chime", "wave", std::string("RIFF\4\0\0\0WAVE", 12)},
      // Not found: another type, another name, an id spelled as a name, malformed ids.
      {MAKEINTRESOURCE(101), RT_RCDATA, ""},
      {MAKEINTRESOURCE(102), RT_BITMAP, ""},
      {"CHIME", RT_RCDATA, ""},
      {"101", RT_BITMAP, ""},
      {"#0", RT_BITMAP, ""},
      {"#", RT_BITMAP, ""},
      {"", RT_BITMAP, ""},
      {nullptr, RT_BITMAP, ""},
      {MAKEINTRESOURCE(101), nullptr, ""},
  };
  for (const Case& c : cases) {
    // A name given as an integer id is a number stored in a pointer and must not be read as text.
    // The null name also counts as one and shows as "#0".
    SCOPED_TRACE(IS_INTRESOURCE(c.name)
                     ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(c.name))
                     : std::string(c.name));
    EXPECT_EQ(Contents(lib_, c.name, c.type), c.expected);
  }
  EXPECT_FALSE(FindResource(HINSTANCE(0), MAKEINTRESOURCE(101), RT_BITMAP));
  EXPECT_FALSE(FindResource(HINSTANCE(1234), MAKEINTRESOURCE(101), RT_BITMAP));
}

TEST_F(ResourceTest, BitmapIsTheBmpFileWithoutItsFileHeader) {
  std::string file = ReadHostFile(std::filesystem::path(ORV_SOURCE_DIR) /
                                  "platform/kernel/tests/modules/testres.bmp");
  // A BMP file begins with a 14-byte file header, which the resource leaves out. The data then
  // starts at the BITMAPINFOHEADER.
  ASSERT_GT(file.size(), 14u);
  EXPECT_EQ(Contents(lib_, MAKEINTRESOURCE(101), RT_BITMAP), file.substr(14));
  auto bytes = orv::ResourceBytes(lib_, "TestLogo", RT_BITMAP);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            file.substr(14));
}

TEST_F(ResourceTest, HandlesAreCountedAsWin16CountsThem) {
  HRSRC info = FindResource(lib_, MAKEINTRESOURCE(300), RT_RCDATA);
  ASSERT_TRUE(info);
  // Finding the same resource again, here by its spelled id, gives the same handle and not a new
  // one.
  EXPECT_EQ(FindResource(lib_, "#300", RT_RCDATA), info);
  EXPECT_NE(FindResource(lib_, MAKEINTRESOURCE(101), RT_BITMAP), info);

  HGLOBAL first = LoadResource(lib_, info);
  HGLOBAL second = LoadResource(lib_, info);
  ASSERT_TRUE(first);
  // A second load returns the same memory handle and raises its count, so it takes two calls of
  // FreeResource to end it.
  EXPECT_EQ(second, first);
  EXPECT_NE(first.value(), info.value());
  const void* data = LockResource(first);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, "table", 5), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 4, 0u);
  UnlockResource(first);

  // FALSE means success here, both while another load remains and on the last free. Once the
  // handle has ended, a further free returns nonzero.
  EXPECT_EQ(FreeResource(first), FALSE);
  EXPECT_EQ(LockResource(first), data);  // one load is still held
  EXPECT_EQ(FreeResource(first), FALSE);
  EXPECT_EQ(LockResource(first), nullptr);
  EXPECT_NE(FreeResource(first), FALSE);

  // Each handle is only itself, and belongs to its module.
  EXPECT_EQ(LockResource(HGLOBAL(info.value())), nullptr);
  // Find handles and memory handles are separate kinds: the value of one is refused where the
  // other is expected.
  EXPECT_EQ(SizeofResource(lib_, HRSRC(first.value())), 0u);
  HINSTANCE other = LoadLibrary("TESTRES2.DLL");
  ASSERT_GE(other.value(), 32);
  // The find handle came from lib_, so another module can neither load nor measure with it. Its
  // own module still gives 8 bytes: "table", a zero and two more.
  EXPECT_FALSE(LoadResource(other, info));
  EXPECT_EQ(SizeofResource(other, info), 0u);
  EXPECT_EQ(SizeofResource(lib_, info), 8u);
  FreeLibrary(other);
}

TEST_F(ResourceTest, HandlesEndWithTheirModule) {
  orv::HandleSpace& handles = orv::Session::Get().handles();
  std::size_t before = handles.Count(orv::HandleType::Resource);
  HINSTANCE lib = LoadLibrary("TESTRES.DLL");  // a second usage of the fixture's module
  HRSRC info = FindResource(lib, MAKEINTRESOURCE(101), RT_BITMAP);
  HGLOBAL memory = LoadResource(lib, info);
  ASSERT_TRUE(memory);
  // The module has two usages at this point, so this call leaves it loaded and the memory stays
  // valid.
  FreeLibrary(lib);
  EXPECT_NE(LockResource(memory), nullptr);
  // The last usage goes, and the module's resource handles go with it although FreeResource was
  // never called. The count returns to the value taken before.
  FreeLibrary(lib_);
  lib_ = nullptr;
  EXPECT_EQ(LockResource(memory), nullptr);
  EXPECT_EQ(handles.Count(orv::HandleType::Resource), before);

  // Loads the module again so that TearDown has a usage to give back, and shows that a fresh load
  // serves its resources.
  lib_ = LoadLibrary("TESTRES.DLL");
  EXPECT_EQ(Contents(lib_, MAKEINTRESOURCE(300), RT_RCDATA).substr(0, 5), "table");
}

TEST_F(ResourceTest, LoadStringCopiesWhatFits) {
  // The size includes the ending zero, so 9 leaves room for the 8 characters of "A string" and 1
  // for the zero alone. Strings are stored in blocks of sixteen: id 17 is entry 1 of block 2, and
  // id 40 is entry 8 of block 3.
  struct Case {
    UINT id;
    int size;
    std::string text;
  } cases[] = {
      {1, 64, "TESTRES one"},
      {17, 64, "Seventeen"},  // the second block of sixteen
      {IDS_LONG, 64, "A string long enough to be cut"},
      {IDS_LONG, 9, "A string"},
      {IDS_LONG, 1, ""},
      {2, 64, ""},    // a gap in a block that exists
      {600, 64, ""},  // a block that does not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " into " + std::to_string(c.size));
    char buffer[64];
    // The fill makes a missing terminator visible. Even when the string does not exist, LoadString
    // must write a zero at the start.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadString(lib_, c.id, buffer, c.size), static_cast<int>(c.text.size()));
    EXPECT_EQ(std::string(buffer), c.text);
  }
  char untouched[4] = "abc";
  // With size 0 there is no room for the terminator either, so the buffer must stay as it was.
  EXPECT_EQ(LoadString(lib_, 1, untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(LoadString(lib_, 1, nullptr, 10), 0);
  EXPECT_EQ(LoadString(HINSTANCE(0), 1, untouched, 4), 0);
}

TEST_F(ResourceTest, ResourcesComeFromTheInstanceGivenNotFromTheCaller) {
  HINSTANCE other = LoadLibrary("TESTRES2.DLL");
  ASSERT_GE(other.value(), 32);
  using LoadOwn = int (*)(UINT, LPSTR, int);
  using LoadFrom = int (*)(HINSTANCE, UINT, LPSTR, int);
  // The module exports these names in capitals, so the lookup has to ignore case.
  auto load_own = reinterpret_cast<LoadOwn>(GetProcAddress(other, "LoadOwnString"));
  auto load_from = reinterpret_cast<LoadFrom>(GetProcAddress(other, "LoadStringFrom"));
  ASSERT_NE(load_own, nullptr);
  ASSERT_NE(load_from, nullptr);

  char text[32];
  // LOADOWNSTRING uses the instance its module received in LibMain. Both modules have a string 1
  // with different text, so a mix-up of instances shows at once.
  load_own(1, text, sizeof text);
  EXPECT_STREQ(text, "TESTRES2 one");
  load_from(lib_, 1, text, sizeof text);
  EXPECT_STREQ(text, "TESTRES one");
  load_from(other, 1, text, sizeof text);
  EXPECT_STREQ(text, "TESTRES2 one");
  // TESTRES has a string 17 and TESTRES2 does not; the search must not move on to another module.
  EXPECT_EQ(load_from(other, 17, text, sizeof text), 0);

  EXPECT_EQ(Contents(other, MAKEINTRESOURCE(300), RT_RCDATA), "other");
  EXPECT_EQ(Contents(lib_, MAKEINTRESOURCE(300), RT_RCDATA).substr(0, 5), "table");
  FreeLibrary(other);
}

TEST_F(ResourceTest, CursorGroupLeadsToItsImage) {
  auto group = orv::ResourceBytes(lib_, MAKEINTRESOURCE(293), RT_GROUP_CURSOR);
  // A 6-byte header and one 14-byte entry make 20 bytes. The entry starts at 6, with the image's
  // size at 14 and its id at 18.
  ASSERT_EQ(group.size(), 6u + 14u);
  auto* bytes = reinterpret_cast<const BYTE*>(group.data());
  EXPECT_EQ(Word(bytes, 2), 2);  // cursors
  EXPECT_EQ(Word(bytes, 4), 1);
  EXPECT_EQ(Word(bytes, 6), 4);  // width
  EXPECT_EQ(Word(bytes, 8), 2);  // height
  WORD image_id = Word(bytes, 18);
  HRSRC image = FindResource(lib_, MAKEINTRESOURCE(image_id), RT_CURSOR);
  ASSERT_TRUE(image);
  // Reads the low two bytes of the entry's size, which is enough for an image this small.
  EXPECT_EQ(SizeofResource(lib_, image), bytes[14] | bytes[15] << 8);
  std::string data = Contents(lib_, MAKEINTRESOURCE(image_id), RT_CURSOR);
  ASSERT_GE(data.size(), 8u);
  // Cursor data puts the hot spot, two words for x = 1 and y = 0, ahead of the image.
  EXPECT_EQ(data.substr(0, 4), std::string("\1\0\0\0", 4));  // the hot spot
  EXPECT_EQ(data[4], 40);                                    // then the image's BITMAPINFOHEADER
}

TEST_F(ResourceTest, DialogsAndMenusAreThere) {
  EXPECT_FALSE(orv::ResourceBytes(lib_, MAKEINTRESOURCE(IDD_TEST), RT_DIALOG).empty());
  EXPECT_FALSE(orv::ResourceBytes(lib_, MAKEINTRESOURCE(IDM_TEST), RT_MENU).empty());
}

TEST_F(ResourceTest, ResourceOnlyFileServesItsBlock) {
  HINSTANCE icons = LoadLibrary("TESTICON.DLL");
  ASSERT_GE(icons.value(), 32);
  EXPECT_EQ(Contents(icons, MAKEINTRESOURCE(101), RT_BITMAP),
            Contents(lib_, MAKEINTRESOURCE(101), RT_BITMAP));
  char text[64];
  EXPECT_EQ(LoadString(icons, 5, text, sizeof text), 25);
  EXPECT_STREQ(text, "From a resource-only file");
  // Strings 1 and 5 fall in the same block of sixteen, so this is an empty entry of a block that
  // exists.
  EXPECT_EQ(LoadString(icons, 1, text, sizeof text), 0);

  auto group = orv::ResourceBytes(icons, MAKEINTRESOURCE(1), RT_GROUP_ICON);
  ASSERT_EQ(group.size(), 6u + 14u);
  auto* bytes = reinterpret_cast<const BYTE*>(group.data());
  // An icon entry keeps width and height in one byte each, unlike the words of a cursor entry, but
  // the image id is at 18 in both.
  EXPECT_EQ(bytes[6], 4);          // width
  EXPECT_EQ(bytes[7], 2);          // height
  EXPECT_EQ(Word(bytes, 12), 24);  // bits per pixel
  EXPECT_FALSE(orv::ResourceBytes(icons, MAKEINTRESOURCE(Word(bytes, 18)), RT_ICON).empty());
  // The resource block of this module is the whole file, so the sizes must agree.
  EXPECT_EQ(orv::ModuleResources(icons).size(),
            std::filesystem::file_size(orv::testing::BuiltTestModuleDirectory() / "TESTICON.DLL"));
  FreeLibrary(icons);
}

TEST_F(ResourceTest, DamagedResourceFileHasNoSuchResources) {
  std::string good = ReadHostFile(orv::testing::BuiltTestModuleDirectory() / "TESTICON.DLL");
  ASSERT_GT(good.size(), 64u);
  std::string wild_offset = good;
  // 16 + 8 reaches the four-byte offset and 3 picks its highest byte, so the offset becomes at
  // least 0x7F000000.
  wild_offset[16 + 8 + 3] = '\x7F';  // the first entry's data offset far beyond the end
  struct Case {
    const char* file;
    std::string contents;
    int string_length;  // of string 5 in a buffer of 8: whether the rest of the block still serves
  } cases[] = {
      {"CUT.DLL", good.substr(0, good.size() - 1), 0},
      {"HEADER.DLL", good.substr(0, 12), 0},
      {"WILD.DLL", wild_offset, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    home_.WriteFile(std::string("ORV\\") + c.file, c.contents);
    HINSTANCE lib = LoadLibrary(c.file);
    // Loading succeeds even for the damaged files; the damage shows when a resource is looked up.
    ASSERT_GE(lib.value(), 32);
    EXPECT_FALSE(FindResource(lib, MAKEINTRESOURCE(101), RT_BITMAP));
    char text[8];
    EXPECT_EQ(LoadString(lib, 5, text, sizeof text), c.string_length);
    FreeLibrary(lib);
  }
}

}  // namespace
