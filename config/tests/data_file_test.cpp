/*
 * Pins down the byte layout of the configuration data file and how loading and saving behave when
 * the file is damaged, too large or cut off by a kill. The fixture points the library at one data
 * file inside a test home. Tests change the tree through a ConfigLibrary in an inner scope, whose
 * end saves the tree, and then compare the file with a hand-built Image or load it with a second
 * ConfigLibrary. Others go the opposite way: they put an Image on disk first and look at what the
 * library makes of it. The save tests call Flush directly while write failures or kills are
 * switched on.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/tests/config_library.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/profile.h"
#include "platform/testing/session_fixture.h"

namespace {

using Bytes = std::string;
using Names = std::vector<std::string>;

// Builds data file images by hand, field by field.
struct Image {
  Bytes bytes;
  // Appends the low byte first, so 0x1234 becomes 34 12 whatever the byte order of the host.
  Image& Word(WORD value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
    return *this;
  }
  Image& Byte(BYTE value) {
    bytes += static_cast<char>(value);
    return *this;
  }
  // Lengths up to 254 take one byte. 0xFF is the mark for a 16-bit length that follows, so a text
  // of exactly 255 characters already needs the long form: FF FF 00.
  Image& Text(const std::string& text) {
    if (text.size() < 255) {
      Byte(static_cast<BYTE>(text.size()));
    } else {
      Byte(0xFF).Word(static_cast<WORD>(text.size()));
    }
    bytes += text;
    return *this;
  }
  // A class is spelled out where it first occurs: the tag 0xFFFF, the schema, the length of the
  // name and the name without a terminator. The first item's data follows directly.
  Image& NewClass(const std::string& name, WORD schema = 1) {
    Word(0xFFFF).Word(schema).Word(static_cast<WORD>(name.size()));
    bytes += name;
    return *this;
  }
  // The high bit tells a class reference from a reference to an item. Index 3 gives 0x8003, stored
  // as 03 80.
  Image& ClassRef(WORD index) { return Word(static_cast<WORD>(0x8000 | index)); }
};

class DataFileTest : public orv::testing::SessionTest {
protected:
  // The module and its INI file must be in place before a test creates its first ConfigLibrary,
  // because the path of the data file comes from CfgPath.
  void SetUp() override {
    SessionTest::SetUp();
    home_.InstallModule("ORVCFG.DLL");
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n");
  }
  Bytes DataFile() const { return home_.ReadFile("ORV\\ORVCFG.DAT"); }
  void SetDataFile(const Bytes& bytes) const { home_.WriteFile("ORV\\ORVCFG.DAT", bytes); }
};

TEST_F(DataFileTest, GoldenBytes) {
  {
    ConfigLibrary config;
  }
  // An empty tree still produces a file: the entry count, a zero word.
  EXPECT_EQ(DataFile(), Bytes("\x00\x00", 2));

  {
    ConfigLibrary config;
    config.WriteWord("\\a", 0x1234);
  }
  EXPECT_EQ(DataFile(), Image().Word(1).Text("a").NewClass("CConfigWord").Word(0x1234).bytes);

  {
    ConfigLibrary config;
    // This library has loaded the \a saved by the block before. It must be deleted for the
    // expected count of 1 to hold.
    config.Write("\\a", CONFIG_DELETE, nullptr, 0);
    config.WriteText("\\long", std::string(300, 'x'));
  }
  EXPECT_EQ(DataFile(), Image().Word(1).Text("long").NewClass("CConfigString").Byte(0xFF).Word(300).bytes +
                            std::string(300, 'x'));

  {
    ConfigLibrary config;
    config.Write("\\long", CONFIG_DELETE, nullptr, 0);
    config.Write("\\e", CONFIG_BINARY, nullptr, 0);
    BYTE byte = 0xAB;
    DWORD dword = 0x01020304;
    config.Write("\\n\\b", CONFIG_BYTE, &byte, 1);
    config.Write("\\n\\d", CONFIG_DWORD, &dword, 4);
  }
  // Children come in the map's order, so accept either order of the two top-level entries.
  Bytes empty_binary = Image().Text("e").NewClass("CConfigBinary").Word(0).bytes;
  // A node's data starts with the count of its children, here 2 for \n\b and \n\d. Only this head
  // is compared, since the children may come in either order too.
  Bytes node = Image().Text("n").NewClass("CConfigNode").Word(2).bytes;
  Bytes file = DataFile();
  EXPECT_EQ(file.substr(0, 2), Bytes("\x02\x00", 2));
  EXPECT_TRUE(file.find(node) != Bytes::npos) << "node";
  EXPECT_TRUE(file.find(empty_binary) != Bytes::npos) << "empty binary";
  EXPECT_TRUE(file.find(Image().Byte(0xAB).bytes) != Bytes::npos);
  // A double word is stored low word first: 0x01020304 is 0x0304, then 0x0102, which makes the
  // bytes 04 03 02 01.
  EXPECT_TRUE(file.find(Image().NewClass("CConfigDWord").Word(0x0304).Word(0x0102).bytes) != Bytes::npos);
}

TEST_F(DataFileTest, ClassesAreReferencedByTheIndexOfTheirFirstRecord) {
  {
    ConfigLibrary config;
    config.WriteText("\\n\\s", "one");
    config.WriteText("\\n2", "two");
  }
  // Class records and items share one numbering that starts at 1. Here CConfigNode is 1, the node
  // 2, CConfigString 3 and the text "one" 4, so "two" refers to class 3. In the other order
  // CConfigString comes first and is 1.
  Bytes node_then_text = Image()
                             .Word(2)
                             .Text("n").NewClass("CConfigNode").Word(1)
                             .Text("s").NewClass("CConfigString").Text("one")
                             .Text("n2").ClassRef(3).Text("two")
                             .bytes;
  Bytes text_then_node = Image()
                             .Word(2)
                             .Text("n2").NewClass("CConfigString").Text("two")
                             .Text("n").NewClass("CConfigNode").Word(1)
                             .Text("s").ClassRef(1).Text("one")
                             .bytes;
  Bytes file = DataFile();
  EXPECT_TRUE(file == node_then_text || file == text_then_node);
}

TEST_F(DataFileTest, SavedTreeLoadsBackWithTheSameItems) {
  const BYTE block[5] = {0, 1, 2, 0xFE, 0xFF};
  {
    ConfigLibrary config;
    // The 40 items spread over 7 lists, which the List check below counts. Words run up to 39000,
    // above 32767, so a value read back as signed would show.
    for (int i = 0; i < 40; ++i) {
      std::string base = "\\users\\default\\orv\\list" + std::to_string(i % 7) + "\\item" + std::to_string(i);
      config.WriteWord((base + "\\w").c_str(), static_cast<WORD>(i * 1000));
      config.WriteText((base + "\\name").c_str(), "Name " + std::to_string(i));
    }
    config.Write("\\hardware\\blob", CONFIG_BINARY, block, sizeof block);
    BYTE byte = 200;
    config.Write("\\hardware\\byte", CONFIG_BYTE, &byte, 1);
  }
  ConfigLibrary config;
  for (int i = 0; i < 40; ++i) {
    std::string base = "\\users\\default\\orv\\list" + std::to_string(i % 7) + "\\item" + std::to_string(i);
    EXPECT_EQ(config.ReadWord((base + "\\w").c_str()), i * 1000);
    EXPECT_EQ(config.ReadText((base + "\\name").c_str()), "Name " + std::to_string(i));
  }
  EXPECT_EQ(config.List("\\users\\default\\orv").size(), 7u);
  BYTE back[5] = {};
  EXPECT_EQ(config.Read("\\hardware\\blob", CONFIG_BINARY, back, 5), CONFIG_OK);
  EXPECT_EQ(std::memcmp(back, block, 5), 0);
  // Query packs the size into the low word and the type into the high word.
  EXPECT_EQ(config.Query("\\hardware\\blob"), MAKELONG(5, CONFIG_BINARY));
  EXPECT_EQ(config.Query("\\hardware\\byte"), MAKELONG(1, CONFIG_BYTE));
}

TEST_F(DataFileTest, AFileLargerThanSixtyFourKilobytesLoadsWhole) {
  const std::string text(200, 't');
  {
    ConfigLibrary config;
    for (int i = 0; i < 1000; ++i) config.WriteText(("\\big\\entry" + std::to_string(i)).c_str(), text);
  }
  ASSERT_GT(DataFile().size(), 0x10000u);
  ConfigLibrary config;
  EXPECT_EQ(config.List("\\big", 16000).size(), 1000u);
  EXPECT_EQ(config.ReadText("\\big\\entry999"), text);
}

// Two top-level entries: "first" (a node holding a word) and "second" (a node holding a text).
Image TwoEntries() {
  // The word's class and both items take indexes too, but CConfigNode stays number 1, which is why
  // "second" can refer to it.
  return Image()
      .Word(2)
      .Text("first").NewClass("CConfigNode").Word(1).Text("w").NewClass("CConfigWord").Word(7)
      .Text("second").ClassRef(1).Word(1).Text("t").NewClass("CConfigString").Text("text");
}

TEST_F(DataFileTest, ATruncatedFileKeepsTheTopLevelEntriesReadBeforeTheCut) {
  Bytes whole = TwoEntries().bytes;
  // The entry begins at its length byte, 6, not at its name. By the layout above that is offset
  // 48: 2 for the count and 46 for "first" with its child.
  std::size_t second_starts = whole.find("\x06second");
  ASSERT_NE(second_starts, Bytes::npos);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    SetDataFile(whole.substr(0, cut));
    ConfigLibrary config;
    Names expected;
    // A cut at 48 leaves "first" complete, while a cut at 47 takes the last byte of its word and
    // nothing is listed. An entry counts only when it was read to its end, although the count word
    // still says 2.
    if (cut >= second_starts) expected = {"first"};
    EXPECT_EQ(config.List("\\"), expected);
    if (cut >= second_starts) {
      EXPECT_EQ(config.ReadWord("\\first\\w"), 7);
    }
  }
  SetDataFile(whole);
  ConfigLibrary config;
  EXPECT_EQ(config.List("\\"), (Names{"first", "second"}));
  EXPECT_EQ(config.ReadText("\\second\\t"), "text");
}

TEST_F(DataFileTest, DamageStopsTheLoadAtTheEntryThatHoldsIt) {
  // The valid first entry makes CConfigWord index 1 and its item index 2. The cases below build on
  // these two numbers.
  Image good = Image().Word(3).Text("good").NewClass("CConfigWord").Word(1);
  struct Case {
    const char* what;
    Bytes damaged_entry;
  } cases[] = {
      {"unknown class", Image().Text("bad").NewClass("CConfigFloat").Word(1).bytes},
      {"schema 2", Image().Text("bad").NewClass("CConfigByte", 2).Byte(1).bytes},
      {"class name of 64 characters", Image().Text("bad").NewClass(std::string(64, 'C')).bytes},
      {"reference to an index not given", Image().Text("bad").ClassRef(9).Word(1).bytes},
      {"reference to an item", Image().Text("bad").Word(2).bytes},
      {"null item", Image().Text("bad").Word(0).bytes},
      {"the base class", Image().Text("bad").NewClass("CConfigItem").bytes},
      {"a class that is no item", Image().Text("bad").NewClass("CObList").Word(0).bytes},
      {"damage deep inside a node",
       Image().Text("bad").NewClass("CConfigNode").Word(1).Text("inner").NewClass("CConfigNode").Word(1)
           .Text("x").NewClass("CConfigNope").bytes},
      {"a name with a backslash", Image().Text("b\\d").ClassRef(1).Word(1).bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This entry is valid by itself, as its reference to class 1 holds in every case. Its absence
    // from the list shows that loading stops at the damage and does not skip over it.
    Bytes after = Image().Text("after").ClassRef(1).Word(2).bytes;
    SetDataFile(good.bytes + c.damaged_entry + after);
    ConfigLibrary config;
    EXPECT_EQ(config.List("\\"), Names{"good"});
  }
}

TEST_F(DataFileTest, ALaterEntryOfTheSameNameReplacesTheEarlierOne) {
  // Both records are well formed and the count is 2, yet one entry remains, with the value read
  // last.
  SetDataFile(Image().Word(2).Text("x").NewClass("CConfigWord").Word(1).Text("x").ClassRef(1).Word(2).bytes);
  ConfigLibrary config;
  EXPECT_EQ(config.ReadWord("\\x"), 2);
  EXPECT_EQ(config.List("\\"), Names{"x"});
}

TEST_F(DataFileTest, FlushWritesNowAndAFailedWriteKeepsTheOldFile) {
  ConfigLibrary config;
  config.WriteWord("\\a", 1);
  EXPECT_EQ(config.Flush(), 0);
  Bytes saved = DataFile();
  EXPECT_EQ(saved, Image().Word(1).Text("a").NewClass("CConfigWord").Word(1).bytes);

  config.WriteWord("\\a", 2);
  // Each limit lies below the length of the new file, so the write breaks off at the start, early
  // on or near the end. The old bytes must survive all three.
  for (std::int64_t allowed : {0, 3, 21}) {  // the new file has 22 bytes
    orv::dos::testing::FailWritesAfter(allowed);
    EXPECT_EQ(config.Flush(), 0);  // not reported
    // Lifts the limit again, so that it cannot reach past this round or into the final Flush.
    orv::dos::testing::FailWritesAfter(-1);
    EXPECT_EQ(DataFile(), saved);
  }
  // Nothing is written to the tree in between: the value 2 must have outlived the failed saves in
  // memory and reach the file now.
  EXPECT_EQ(config.Flush(), 0);
  EXPECT_EQ(DataFile(), Image().Word(1).Text("a").NewClass("CConfigWord").Word(2).bytes);
}

TEST_F(DataFileTest, ATreeBeyondTheFileLimitLeavesTheOldFile) {
  ConfigLibrary config;
  config.WriteWord("\\a", 1);
  config.Flush();
  Bytes saved = DataFile();
  // 16381 class records and items in all: one class and 16380 items fit, one more does not.
  char path[32];
  // The loop adds 16379 words; with \a that makes 16380 items, and the one class they share brings
  // the total to 16381.
  for (int i = 1; i < 16380; ++i) {
    std::snprintf(path, sizeof path, "\\w%d", i);
    ASSERT_EQ(config.WriteWord(path, 1), CONFIG_OK);
  }
  config.Flush();
  Bytes at_limit = DataFile();
  // The file must have changed here. Otherwise the unchanged file after \one_more would prove
  // nothing about where the limit lies.
  EXPECT_NE(at_limit, saved);
  config.WriteWord("\\one_more", 1);
  config.Flush();
  EXPECT_EQ(DataFile(), at_limit);
}

TEST_F(DataFileTest, PathComesFromTheIniFileOrTheCurrentDirectory) {
  // Replaces the INI file of SetUp before any library reads it.
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\DATA\\STORE.DAT\r\n");
  std::filesystem::create_directories(home_.OnC("DATA"));
  {
    ConfigLibrary config;
    config.WriteWord("\\a", 1);
  }
  EXPECT_TRUE(std::filesystem::exists(home_.OnC("DATA\\STORE.DAT")));

  // Without CfgPath the file goes to the current directory under a default name whose extension is
  // in lower case. The content check expects \b alone, so nothing of the tree saved in DATA may
  // turn up.
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\n");
  ASSERT_EQ(orv::Session::Get().files().SetCurrentDirectory("C:\\ORV"), true);
  {
    ConfigLibrary config;
    config.WriteWord("\\b", 1);
  }
  EXPECT_TRUE(std::filesystem::exists(home_.OnC("ORV\\ORVCFG.dat")));
  EXPECT_EQ(home_.ReadFile("ORV\\ORVCFG.dat"), Image().Word(1).Text("b").NewClass("CConfigWord").Word(1).bytes);
}

// A process killed while it saves leaves a file that loads to the old tree or to the new one.
TEST_F(DataFileTest, AKilledSaveLeavesTheOldOrTheNewTree) {
  // Spreads the items over ten nodes by i % 10, so each node holds count / 10 of them: 10 in the
  // old tree and 12 in the new one.
  auto write_tree = [](ConfigLibrary& config, const std::string& text, int count) {
    for (int i = 0; i < count; ++i) {
      std::string path = "\\tree\\node" + std::to_string(i % 10) + "\\item" + std::to_string(i);
      config.WriteText(path.c_str(), text + std::to_string(i));
    }
  };
  {
    ConfigLibrary config;
    write_tree(config, "old", 100);
  }
  const Bytes old_file = DataFile();
  std::size_t new_size = 0;
  {
    // The size of the new file, to place the kills inside it.
    ConfigLibrary config;
    config.Write("\\tree", CONFIG_DELETE, nullptr, 0);
    write_tree(config, "new value ", 120);
    config.Flush();
    new_size = DataFile().size();
    // Puts the old tree back in memory, because the end of this scope saves once more. The exact
    // old bytes are restored after it.
    config.Write("\\tree", CONFIG_DELETE, nullptr, 0);
    write_tree(config, "old", 100);
  }
  SetDataFile(old_file);
  // Above 2048 bytes the kill points 511 to 513, size / 2 and size - 1 all differ and lie inside
  // the new file.
  ASSERT_GT(new_size, 2048u);

  // Kills at block edges and inside blocks, the last byte, and one save that is not killed.
  const std::int64_t size = static_cast<std::int64_t>(new_size);
  for (std::int64_t kill_at : {std::int64_t{0}, std::int64_t{1}, std::int64_t{511}, std::int64_t{512},
                               std::int64_t{513}, size / 2, size - 1, std::int64_t{-1}}) {
    SCOPED_TRACE("killed after " + std::to_string(kill_at) + " bytes");
    // No ConfigLibrary is alive in the parent at this point, so the child loads its own and shares
    // no open state.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ConfigLibrary config;
      config.Write("\\tree", CONFIG_DELETE, nullptr, 0);
      write_tree(config, "new value ", 120);
      // Armed only after the tree is built, so the count covers the writes of the Flush. With -1
      // no kill happens and the child reaches _exit.
      orv::dos::testing::KillAfterWrites(kill_at);
      config.Flush();
      // _exit skips destructors and exit handlers: the child neither saves a second time nor runs
      // the test program's own shutdown.
      _exit(3);  // the kill came too late: the save completed
    }
    int status = 0;
    // The parent must not load the file before the child is gone.
    waitpid(child, &status, 0);
    ConfigLibrary config;
    // One item decides which tree was loaded; the loop below then holds every other item to the
    // same tree, so a mixture fails.
    std::string first = config.ReadText("\\tree\\node0\\item0");
    ASSERT_TRUE(first == "old0" || first == "new value 0") << first;
    bool is_new = first == "new value 0";
    // Killed while it wrote: the old file stands; a complete save: the new one.
    EXPECT_EQ(WIFSIGNALED(status), kill_at >= 0);
    EXPECT_EQ(is_new, kill_at < 0);
    int count = is_new ? 120 : 100;
    for (int i = 0; i < count; ++i) {
      std::string path = "\\tree\\node" + std::to_string(i % 10) + "\\item" + std::to_string(i);
      ASSERT_EQ(config.ReadText(path.c_str()), (is_new ? "new value " : "old") + std::to_string(i));
    }
    EXPECT_EQ(config.List("\\tree\\node1").size(), static_cast<std::size_t>(count / 10));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
    }
    // A library that goes away saves its tree, so it is unloaded before the old file is put back
    // for the next round.
    config.Unload();
    SetDataFile(old_file);
  }
}

}  // namespace
