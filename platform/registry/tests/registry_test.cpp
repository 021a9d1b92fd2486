// The registry calls over REGISTRY.REG: names without regard to case, string and double-word
// values, enumeration, creation and deletion written back whole, and a damaged file left alone.
#include "platform/registry/winreg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/registry/reg_file.h"
#include "platform/testing/session_fixture.h"

namespace {

// Drives the registry calls against a REGISTRY.REG in the session's home directory and compares
// both the answers and the file's exact text. Because the calls read the file again on each use, a
// test can write it directly and needs no load step. WriteRegistry puts the header before its
// body, so the damaged-file test writes through home_ itself to keep the whole text for
// comparison. The last test uses no session and gives text straight to the parser and writer.
class RegistryTest : public orv::testing::SessionTest {
protected:
  void WriteRegistry(const std::string& body) { home_.WriteFile("WINDOWS\\REGISTRY.REG", "REGEDIT4\r\n\r\n" + body); }
  std::string ReadRegistry() { return home_.ReadFile("WINDOWS\\REGISTRY.REG"); }
};

TEST_F(RegistryTest, KeysAndValuesAreFoundWithoutCaseAndKeepTheirOwn) {
  WriteRegistry(
      "[HKEY_LOCAL_MACHINE\\Enum\\ISAPNP\\VXA0B17_DEV0002\\6401000]\r\n"
      "\"Driver\"=\"MEDIA\\\\0001\"\r\n"
      "\"Count\"=dword:0000002a\r\n"
      "@=\"Card\"\r\n"
      "[HKEY_LOCAL_MACHINE\\Enum\\ISAPNP\\VXA0B29_DEV0001]\r\n");
  HKEY isapnp = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "enum\\isapnp", 0, KEY_READ, &isapnp), ERROR_SUCCESS);
  char name[256];
  ASSERT_EQ(RegEnumKey(isapnp, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "VXA0B17_DEV0002");
  // The second name has 15 characters and needs 16 bytes with its NUL, so 4 are too few. The size
  // of 15 checked below leaves the NUL out.
  DWORD size = 4;
  EXPECT_EQ(RegEnumKeyEx(isapnp, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  size = sizeof name;
  EXPECT_EQ(RegEnumKeyEx(isapnp, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(size, 15u);
  EXPECT_EQ(RegEnumKey(isapnp, 2, name, sizeof name), ERROR_NO_MORE_ITEMS);

  HKEY card = 0;
  ASSERT_EQ(RegOpenKey(isapnp, "vxa0b17_dev0002\\6401000", &card), ERROR_SUCCESS);
  DWORD type = 0;
  BYTE data[64];
  size = sizeof data;
  ASSERT_EQ(RegQueryValueEx(card, "DRIVER", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "MEDIA\\0001");
  // MEDIA\0001 has 10 characters; a value's size counts the NUL, unlike an enumerated name's.
  EXPECT_EQ(size, 11u);
  size = 4;
  EXPECT_EQ(RegQueryValueEx(card, "Driver", nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 11u);
  DWORD count = 0;
  size = sizeof count;
  ASSERT_EQ(RegQueryValueEx(card, "count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  // The file's digits are hexadecimal: 2a is 2 * 16 + 10 = 42.
  EXPECT_EQ(count, 42u);
  EXPECT_EQ(RegQueryValueEx(card, "missing", nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);
  char text[16];
  LONG length = sizeof text;
  ASSERT_EQ(RegQueryValue(isapnp, "VXA0B17_DEV0002\\6401000", text, &length), ERROR_SUCCESS);
  EXPECT_STREQ(text, "Card");

  EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "Enum\\PCI", &card), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(isapnp), ERROR_SUCCESS);
  // The first close removed the handle, so later calls with it fail before any key or index is
  // looked at.
  EXPECT_EQ(RegCloseKey(isapnp), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegEnumKey(isapnp, 0, name, sizeof name), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ChangesAreWrittenBackAndReadAgain) {
  HKEY key = 0;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\Screen Saver.Somnola", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const char* text = "a \"quoted\" C:\\path";
  ASSERT_EQ(RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), std::strlen(text) + 1),
            ERROR_SUCCESS);
  const DWORD number = 0x10A;
  ASSERT_EQ(RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  // Both levels of the path get a section, the outer one without values. Quotes and backslashes
  // are written with a backslash before them, and 0x10A as eight hex digits.
  EXPECT_EQ(ReadRegistry(),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Control Panel\\Screen Saver.Somnola]\r\n"
            "\"Text\"=\"a \\\"quoted\\\" C:\\\\path\"\r\n\"Number\"=dword:0000010a\r\n\r\n");
  // A value that would break its line, and a double word of the wrong size, are refused.
  const char* two_lines = "one\r\ntwo";
  // The 9 bytes are eight characters, CR and LF among them, and the NUL.
  EXPECT_EQ(RegSetValueEx(key, "Bad", 0, REG_SZ, reinterpret_cast<const BYTE*>(two_lines), 9), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(key, "Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 2), ERROR_INVALID_PARAMETER);

  HKEY again = 0;
  // The path differs only in case, so it must find the same keys and add none.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "CONTROL PANEL\\screen saver.somnola", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  DWORD read = 0;
  DWORD size = sizeof read;
  ASSERT_EQ(RegQueryValueEx(again, "NUMBER", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, 0x10Au);

  // Deleting takes what lies below; the open handles then find nothing.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "control panel"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(again, "Number", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "control panel"), ERROR_FILE_NOT_FOUND);
  // Deleting the outer key leaves no keys, so only the header remains.
  EXPECT_EQ(ReadRegistry(), "REGEDIT4\r\n\r\n");
  RegCloseKey(key);
  RegCloseKey(again);
}

TEST_F(RegistryTest, ADamagedFileIsReadAsFarAsItGoesAndNeverRewritten) {
  // The parser knows no wobble form and stops at the last line, with the key Software already in
  // the tree.
  const std::string damaged =
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n\"Kept\"=\"yes\"\r\n\"Broken\"=wobble:1\r\n";
  home_.WriteFile("WINDOWS\\REGISTRY.REG", damaged);
  HKEY key = 0;
  ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "Software", &key), ERROR_SUCCESS);
  // Both changes get as far as Save, which refuses a registry not read whole, so the file must
  // stay the same byte for byte.
  EXPECT_EQ(RegSetValueEx(key, "New", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_BADDB);
  HKEY created = 0;
  EXPECT_EQ(RegCreateKey(key, "Sub", &created), ERROR_BADDB);
  EXPECT_EQ(ReadRegistry(), damaged);
}

TEST(RegistryFileTest, TheTextFormsReadAndWriteBack) {
  struct Case {
    const char* text;
    bool sound;
  };
  // The sound texts cover bare LF, a comment before the header, a hex list continued over two
  // lines, a typed hex value and an empty file. The others include a doubled backslash that leaves
  // an empty key name, nine dword digits and a hex byte of one digit.
  const Case cases[] = {
      {"REGEDIT4\n[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n", true},
      {"; a comment\r\nREGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"B\"=hex:01,02,\\\r\n  ff\r\n", true},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"E\"=hex(2):41,00\n", true},
      {"", true},
      {"REGEDIT5\n", false},
      {"REGEDIT4\n\"A\"=\"before any key\"\n", false},
      {"REGEDIT4\n[HKEY_NOWHERE\\A]\n", false},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\\\A]\n", false},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n", false},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"A\"=dword:123456789\n", false},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"A=\"x\"\n", false},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex:1\n", false},
  };
  for (const Case& c : cases) {
    orv::registry::ParseResult parsed = orv::registry::ParseRegistryText(c.text);
    EXPECT_EQ(!parsed.error.has_value(), c.sound) << c.text;
    if (!c.sound) continue;
    // The first rewrite may differ from the input in line ends and comments, so the check is for a
    // stable form: writing, reading and writing again must give the same text.
    const std::string written = orv::registry::WriteRegistryText(parsed.tree);
    orv::registry::ParseResult again = orv::registry::ParseRegistryText(written);
    EXPECT_FALSE(again.error) << written;
    EXPECT_EQ(orv::registry::WriteRegistryText(again.tree), written);
  }
  // The comment is dropped and the continued hex list is joined into one line.
  const auto parsed = orv::registry::ParseRegistryText(cases[1].text);
  EXPECT_EQ(orv::registry::WriteRegistryText(parsed.tree), "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"B\"=hex:01,02,ff\r\n\r\n");
}

}  // namespace
