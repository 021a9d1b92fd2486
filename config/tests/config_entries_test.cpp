/*
 * Exercises the configuration store through its exported entries, bound at run time as a client
 * program would bind them. The tests write typed items, then check result codes, stored values and
 * the shape of the tree through the helpers of ConfigLibrary. Query packs the size into the low
 * word and the type into the high word, so 0 means a node and 0xFFFFFFFF a failed request. List
 * sorts the names, which frees the expectations from the map's order, and turns a failure into a
 * single "<error n>" entry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/tests/config_library.h"
#include "platform/testing/session_fixture.h"

namespace {

using Names = std::vector<std::string>;

class ConfigEntriesTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    home_.InstallModule("ORVCFG.DLL");
    // The constructor loads the DLL, so the module has to be installed by now. It looks up the
    // write entry by ordinal, the read entry by a mixed-case name and the flush entry by an
    // upper-case one; Bound() stops the test before a null pointer could be called.
    config_ = std::make_unique<ConfigLibrary>();
    ASSERT_TRUE(config_->Bound());
  }
  void TearDown() override {
    // Released while the session still exists, because freeing the library for the last time
    // writes the data file.
    config_.reset();
    SessionTest::TearDown();
  }
  ConfigLibrary& config() { return *config_; }

private:
  std::unique_ptr<ConfigLibrary> config_;
};

TEST_F(ConfigEntriesTest, RootIsANodeThatListsTheTopLevelNames) {
  EXPECT_EQ(config().Query("\\"), 0u);
  EXPECT_EQ(config().List("\\"), Names{});
  config().WriteWord("\\users\\default\\orv\\shell\\launchbar", 1);
  config().WriteWord("\\software\\orv\\sound\\unit", 2);
  config().WriteWord("\\hardware\\devices\\common\\talk", 0);
  EXPECT_EQ(config().List("\\"), (Names{"hardware", "software", "users"}));
  EXPECT_EQ(config().List("\\users\\"), (Names{"default"}));
  // Error 3 is CONFIG_ERR_PATH: talk is a word, and a leaf has no children to list.
  EXPECT_EQ(config().List("\\hardware\\devices\\common\\talk"), Names{"<error 3>"});
}

TEST_F(ConfigEntriesTest, WritesCreateTheNodesOnTheWayAndDeletesPruneThem) {
  ASSERT_EQ(config().WriteWord("\\a\\b\\c", 7), CONFIG_OK);
  EXPECT_EQ(config().Query("\\a"), 0u);
  EXPECT_EQ(config().Query("\\a\\b"), 0u);
  EXPECT_EQ(config().ReadWord("\\a\\b\\c"), 7);
  // Removing c empties b, so b goes too, and then a for the same reason; the root ends up with no
  // names.
  ASSERT_EQ(config().Write("\\a\\b\\c", CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  EXPECT_EQ(config().List("\\"), Names{});

  // Pruning stops at the first node that keeps another child.
  config().WriteWord("\\x\\keep", 1);
  config().WriteWord("\\x\\y\\z", 2);
  ASSERT_EQ(config().Write("\\x\\y\\z", CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  EXPECT_EQ(config().List("\\x"), Names{"keep"});
  // Deleting a node takes its subtree.
  config().WriteWord("\\x\\y\\z", 2);
  ASSERT_EQ(config().Write("\\x", CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  EXPECT_EQ(config().List("\\"), Names{});
}

// The literals are cut after some escapes because \x takes in every hex digit that follows:
// "\xDFe" would be read as one escape, not as ß and e. Folding turns 0xD6 into 0xF6 and 0xC9 into
// 0xE9 and leaves 0xDF alone.
TEST_F(ConfigEntriesTest, PathsAreCaseInsensitiveForEveryWindowsCapital) {
  // Windows-1252: "Größe" with a capital Ö (0xD6), "ÉCRAN" with É (0xC9), ß (0xDF) has no capital.
  ASSERT_EQ(config().WriteWord("\\Users\\DEFAULT\\Gr\xD6\xDF" "e\\\xC9" "CRAN", 5), CONFIG_OK);
  EXPECT_EQ(config().ReadWord("\\users\\default\\gr\xF6\xDF" "e\\\xE9" "cran"), 5);
  EXPECT_EQ(config().ReadWord("\\USERS\\Default\\GR\xD6\xDF" "E\\\xC9" "Cran"), 5);
  // Listings show the folded spelling, since that is what the tree holds, not the spelling of the
  // write.
  EXPECT_EQ(config().List("\\users\\default"), Names{"gr\xF6\xDF" "e"});
  EXPECT_EQ(config().List("\\users\\default\\gr\xF6\xDF" "e"), Names{"\xE9" "cran"});
}

TEST_F(ConfigEntriesTest, PathRules) {
  config().WriteWord("\\leaf\\word", 1);
  // The backslash counts towards the limit: 1 + 78 is 79 characters, exactly CONFIG_MAX_PATH,
  // while 1 + 79 is one too many.
  std::string longest = "\\" + std::string(78, 'p');
  std::string too_long = "\\" + std::string(79, 'p');
  struct Case {
    std::string path;
    WORD write;
    WORD read;
  } cases[] = {
      {"no\\backslash", CONFIG_ERR_PATH, CONFIG_ERR_PATH},
      {"\\leaf\\word\\below", CONFIG_ERR_PATH, CONFIG_ERR_PATH},  // a component on the way is a leaf
      {"\\leaf\\word\\", CONFIG_ERR_PATH, CONFIG_ERR_PATH},  // names nothing, and nothing can hang there
      {"\\\\double", CONFIG_ERR_PATH, CONFIG_ERR_PATH},
      {longest, CONFIG_OK, CONFIG_OK},
      {too_long, CONFIG_ERR_PATH, CONFIG_ERR_PATH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WORD value = 3;
    EXPECT_EQ(config().Write(c.path.c_str(), CONFIG_WORD, &value, 2), c.write);
    EXPECT_EQ(config().Read(c.path.c_str(), CONFIG_WORD, &value, 2), c.read);
  }
  // The refused writes left no trace. "\\double" in particular has an empty first component, which
  // stops the insert before it creates a node.
  EXPECT_EQ(config().List("\\"), (Names{"leaf", std::string(78, 'p')}));
  EXPECT_EQ(config().Write(nullptr, CONFIG_WORD, "ab", 2), CONFIG_ERR_PATH);
}

TEST_F(ConfigEntriesTest, AFailedInsertKeepsTheNodesItCreated) {
  WORD value = 1;
  // The insert walks the path one component at a time: it creates ends, then in, and only then
  // meets the empty component after the last backslash and gives up. Nothing is rolled back.
  EXPECT_EQ(config().Write("\\ends\\in\\", CONFIG_WORD, &value, 2), CONFIG_ERR_PATH);
  EXPECT_EQ(config().List("\\ends"), Names{"in"});
  EXPECT_EQ(config().Query("\\ends\\in"), 0u);
}

TEST_F(ConfigEntriesTest, TrailingBackslashNamesANodeOnly) {
  config().WriteWord("\\n\\w", 1);
  EXPECT_EQ(config().Query("\\n\\"), 0u);
  // An empty last component stands for the node reached so far; w is a leaf, so the walk fails
  // before it gets there.
  EXPECT_EQ(config().Query("\\n\\w\\"), 0xFFFFFFFFu);
  // Deleting needs a named last component, so unlike a query it refuses the trailing backslash,
  // and the root cannot be deleted at all. The final read shows that n kept its child.
  EXPECT_EQ(config().Write("\\n\\", CONFIG_DELETE, nullptr, 0), CONFIG_ERR_PATH);
  EXPECT_EQ(config().Write("\\", CONFIG_DELETE, nullptr, 0), CONFIG_ERR_PATH);
  EXPECT_EQ(config().Write("\\missing", CONFIG_DELETE, nullptr, 0), CONFIG_ERR_PATH);
  EXPECT_EQ(config().ReadWord("\\n\\w"), 1);
}

TEST_F(ConfigEntriesTest, TextsAreStoredWithTheirLengthAndReadWithTheirNul) {
  ASSERT_EQ(config().Write("\\t", CONFIG_STRING, "hello", 5), CONFIG_OK);
  // Five characters plus the NUL make 6, although the write passed 5.
  EXPECT_EQ(config().Query("\\t"), MAKELONG(6, CONFIG_STRING));
  char six[6];
  EXPECT_EQ(config().Read("\\t", CONFIG_STRING, six, 6), CONFIG_OK);
  EXPECT_STREQ(six, "hello");
  char five[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(config().Read("\\t", CONFIG_STRING, five, 5), CONFIG_ERR_SIZE);
  EXPECT_EQ(five[0], 'x');  // a failed read writes nothing

  // A new text whose length is not `size` is refused; an existing one keeps the new value.
  EXPECT_EQ(config().Write("\\u", CONFIG_STRING, "hello", 4), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().Query("\\u"), 0xFFFFFFFFu);
  // The mismatch is reported, yet the text is taken up to its NUL and not cut to the 3 characters
  // claimed. The result code alone therefore doesn't tell whether an existing item changed.
  EXPECT_EQ(config().Write("\\t", CONFIG_STRING, "longer text", 3), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().ReadText("\\t"), "longer text");
  EXPECT_EQ(config().Write("\\e", CONFIG_STRING, "", 0), CONFIG_OK);
  // Even an empty text occupies one byte, its NUL.
  EXPECT_EQ(config().Query("\\e"), MAKELONG(1, CONFIG_STRING));
}

TEST_F(ConfigEntriesTest, NumbersKeepTheirWidthWhateverTheRequestedType) {
  WORD word = 0x1234;
  DWORD dword = 0x89ABCDEF;
  BYTE byte = 0x56;
  ASSERT_EQ(config().Write("\\w", CONFIG_WORD, &word, 2), CONFIG_OK);
  ASSERT_EQ(config().Write("\\d", CONFIG_DWORD, &dword, 4), CONFIG_OK);
  ASSERT_EQ(config().Write("\\b", CONFIG_BYTE, &byte, 1), CONFIG_OK);
  EXPECT_EQ(config().Query("\\w"), MAKELONG(2, CONFIG_WORD));
  EXPECT_EQ(config().Query("\\d"), MAKELONG(4, CONFIG_DWORD));
  EXPECT_EQ(config().Query("\\b"), MAKELONG(1, CONFIG_BYTE));

  BYTE buffer[8];
  // The 0xEE filler shows which bytes a read touched. The word 0x1234 arrives low byte first as
  // 0x34, 0x12, and the third byte must stay as it was.
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(config().Read("\\w", CONFIG_DWORD, buffer, 2), CONFIG_OK);  // the word, in its width
  EXPECT_EQ(buffer[0], 0x34);
  EXPECT_EQ(buffer[1], 0x12);
  EXPECT_EQ(buffer[2], 0xEE);
  EXPECT_EQ(config().Read("\\d", CONFIG_WORD, buffer, 2), CONFIG_ERR_SIZE);
  // Only one byte is copied, so buffer[1] still holds the 0x12 of the earlier word read; the
  // refused read in between changed nothing.
  EXPECT_EQ(config().Read("\\b", CONFIG_WORD, buffer, 2), CONFIG_OK);
  EXPECT_EQ(buffer[0], 0x56);
  EXPECT_EQ(buffer[1], 0x12);
}

TEST_F(ConfigEntriesTest, ANumericRequestOnABinaryOrTextItem) {
  const BYTE block[3] = {1, 2, 3};
  ASSERT_EQ(config().Write("\\bin", CONFIG_BINARY, block, 3), CONFIG_OK);
  ASSERT_EQ(config().Write("\\text", CONFIG_STRING, "ab", 2), CONFIG_OK);
  for (WORD type : {CONFIG_BYTE, CONFIG_WORD, CONFIG_DWORD}) {
    SCOPED_TRACE(type);
    BYTE buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    // The block fits, but a numeric request copies none of it.
    EXPECT_EQ(config().Read("\\bin", type, buffer, sizeof buffer), CONFIG_OK);
    EXPECT_EQ(buffer[0], 0xEE);
    // A text copies itself whatever the request.
    EXPECT_EQ(config().Read("\\text", type, buffer, sizeof buffer), CONFIG_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "ab");
  }
  BYTE buffer[8] = {};
  // With its own type requested, the block is copied into the larger buffer; the 3 at index 2 is
  // its last byte.
  EXPECT_EQ(config().Read("\\bin", CONFIG_BINARY, buffer, sizeof buffer), CONFIG_OK);
  EXPECT_EQ(buffer[2], 3);
}

TEST_F(ConfigEntriesTest, WritesToAnExistingItem) {
  WORD word = 1;
  ASSERT_EQ(config().Write("\\w", CONFIG_WORD, &word, 2), CONFIG_OK);
  // The low word is 4 and the high word 5, so a word item that takes its two bytes from here
  // becomes 4.
  DWORD wide = 0x00050004;
  struct Case {
    const char* what;
    WORD type;
    const void* data;
    WORD size;
    WORD result;
    long stored;
  } cases[] = {
      {"another type", CONFIG_DWORD, &wide, 4, CONFIG_ERR_TYPE, 1},
      {"right type, size too large: stored anyway", CONFIG_WORD, &wide, 4, CONFIG_ERR_TYPE, 4},
      {"size below the width: the value is not read", CONFIG_WORD, &wide, 1, CONFIG_ERR_TYPE, 4},
      {"no data", CONFIG_WORD, nullptr, 2, CONFIG_ERR_TYPE, 4},
      {"node request on a leaf", CONFIG_NODE, nullptr, 0, CONFIG_ERR_TYPE, 4},
      {"unknown request", 0x0042, &wide, 2, CONFIG_ERR_TYPE, 4},
      {"query is not a write", CONFIG_QUERY, &wide, 4, CONFIG_ERR_TYPE, 4},
  };
  // The rows share one item and depend on their order: the first leaves the initial 1, the second
  // stores 4 despite its error, and the later ones must leave that 4 alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(config().Write("\\w", c.type, c.data, c.size), c.result);
    EXPECT_EQ(config().ReadWord("\\w"), c.stored);
  }
  // A node accepts a node request of size 0 and nothing else; no request creates a node.
  config().WriteWord("\\n\\x", 1);
  EXPECT_EQ(config().Write("\\n", CONFIG_NODE, nullptr, 0), CONFIG_OK);
  EXPECT_EQ(config().Write("\\n", CONFIG_NODE, &word, 2), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().Write("\\newnode", CONFIG_NODE, nullptr, 0), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().Query("\\newnode"), 0xFFFFFFFFu);
}

TEST_F(ConfigEntriesTest, NewNumbersNeedTheirWidth) {
  DWORD value = 0x11223344;
  EXPECT_EQ(config().Write("\\w4", CONFIG_WORD, &value, 4), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().Write("\\w1", CONFIG_WORD, &value, 1), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().Write("\\d2", CONFIG_DWORD, &value, 2), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().Write("\\b0", CONFIG_BYTE, &value, 0), CONFIG_ERR_TYPE);
  // Unlike the oversized write to an existing word, a wrong size here stores nothing: none of the
  // four names came into being.
  EXPECT_EQ(config().List("\\"), Names{});
}

TEST_F(ConfigEntriesTest, BinaryBlocksAreReplacedWhole) {
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The last byte differs from the rest, so a block whose tail was lost or shifted would not
  // compare equal.
  const BYTE twelve[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 12};
  ASSERT_EQ(config().Write("\\bin", CONFIG_BINARY, eight, 8), CONFIG_OK);
  BYTE back[12] = {};
  ASSERT_EQ(config().Read("\\bin", CONFIG_BINARY, back, 8), CONFIG_OK);
  EXPECT_EQ(std::memcmp(back, eight, 8), 0);
  EXPECT_EQ(config().Write("\\bin", CONFIG_BINARY, eight, 8), CONFIG_OK);
  EXPECT_EQ(config().Write("\\bin", CONFIG_BINARY, twelve, 12), CONFIG_OK);
  EXPECT_EQ(config().Query("\\bin"), MAKELONG(12, CONFIG_BINARY));
  // A buffer of 8 is refused for the 12-byte block rather than filled with its first part.
  EXPECT_EQ(config().Read("\\bin", CONFIG_BINARY, back, 8), CONFIG_ERR_SIZE);
  ASSERT_EQ(config().Read("\\bin", CONFIG_BINARY, back, 12), CONFIG_OK);
  EXPECT_EQ(std::memcmp(back, twelve, 12), 0);
  // A block of size 0 needs no data pointer and still becomes an item, which a query finds with
  // size 0 and the binary type.
  EXPECT_EQ(config().Write("\\empty", CONFIG_BINARY, nullptr, 0), CONFIG_OK);
  EXPECT_EQ(config().Query("\\empty"), MAKELONG(0, CONFIG_BINARY));
}

TEST_F(ConfigEntriesTest, QueryAndListBuffers) {
  DWORD answer = 0;
  // A query answers with a DWORD, so 3 bytes are too few; this is reported as a type error, not a
  // size error.
  EXPECT_EQ(config().Read("\\", CONFIG_QUERY, &answer, 3), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().Read("\\", CONFIG_QUERY, nullptr, 4), CONFIG_ERR_TYPE);
  // An empty node lists as two NULs, and needs room for them.
  EXPECT_EQ(config().List("\\", 2), Names{});
  EXPECT_EQ(config().List("\\", 1), Names{"<error 4>"});
  EXPECT_EQ(config().List("\\", 0), Names{"<error 4>"});

  config().WriteWord("\\abc", 1);
  config().WriteWord("\\de", 1);
  // "abc" and its NUL take 4 bytes, "de" and its NUL 3, and the closing NUL 1. With 7 bytes the
  // second name would leave no room for the closing NUL, whichever name comes first.
  const WORD exact = 4 + 3 + 1;
  EXPECT_EQ(config().List("\\", exact), (Names{"abc", "de"}));
  EXPECT_EQ(config().List("\\", exact - 1), Names{"<error 4>"});
  EXPECT_EQ(config().Read("\\abc", CONFIG_NODE, &answer, 4), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().Read("\\abc", 0x8004, &answer, 4), CONFIG_ERR_TYPE);
  EXPECT_EQ(config().Read("\\abc", CONFIG_DELETE, &answer, 4), CONFIG_ERR_TYPE);
}

TEST_F(ConfigEntriesTest, TwoModulesOfOneSessionSeeOneTree) {
  ConfigLibrary other;  // a second program binding the store
  ASSERT_TRUE(other.Bound());
  // One use belongs to the fixture's library and one to this second binding; both reach the same
  // loaded module and so the same tree.
  EXPECT_EQ(GetModuleUsage(GetModuleHandle("ORVCFG")), 2);
  ASSERT_EQ(config().WriteWord("\\shared\\value", 11), CONFIG_OK);
  EXPECT_EQ(other.ReadWord("\\SHARED\\Value"), 11);
  ASSERT_EQ(other.WriteText("\\shared\\text", "from the other"), CONFIG_OK);
  EXPECT_EQ(config().ReadText("\\shared\\text"), "from the other");
  // This drops the count from 2 to 1, so the module stays loaded for the fixture.
  other.Unload();
  EXPECT_EQ(config().ReadWord("\\shared\\value"), 11);  // still loaded: no reload, no loss
}

}  // namespace
