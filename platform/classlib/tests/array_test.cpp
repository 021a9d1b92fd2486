/*
 * Runs one edit at a time on a CObArray of three letters and compares the outcome, spelled as a
 * string, with the expected one. Letters turns the elements into that string, so order, gaps and
 * length are checked in one comparison. The later tests cover lifetime, class information and a
 * round trip through a memory file. The four global letters are shared by the tests and are stored
 * by address, so no case may delete or change them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/afx.h"

namespace {

// Objects that stand for themselves in the expectations by a letter.
class CLetter : public CObject {
  DECLARE_SERIAL(CLetter)
public:
  CLetter() = default;
  explicit CLetter(char c) : letter(c) {}
  void Serialize(CArchive& ar) override {
    // The letter travels as a single byte, and both branches must keep the same width or loading
    // would fall out of step with the stream.
    if (ar.IsStoring()) {
      ar << static_cast<BYTE>(letter);
    } else {
      BYTE read = 0;
      ar >> read;
      letter = static_cast<char>(read);
    }
  }
  // A letter that was created but not read back shows up as '?' in the result.
  char letter = '?';
};
IMPLEMENT_SERIAL(CLetter, CObject, 1)

CLetter g_a('a'), g_b('b'), g_c('c'), g_z('z');

// The letters in order, '-' for a null element.
std::string Letters(const CObArray& array) {
  std::string out;
  for (int i = 0; i < array.GetSize(); ++i) {
    const CObject* element = array[i];
    // The cast is unchecked, so an array passed here may hold only CLetter objects or nulls.
    out += element != nullptr ? static_cast<const CLetter*>(element)->letter : '-';
  }
  return out;
}

// Two cases use the array as its own source. Inserting it at index 1 gives a + abc + bc, "aabcbc",
// which needs the elements as they stood before the shift.
TEST(ObArrayTest, Operations) {
  struct Case {
    const char* name;
    void (*op)(CObArray&);
    std::string expected;
  } cases[] = {
      // Each case starts from a, b, c.
      {"nothing", [](CObArray&) {}, "abc"},
      {"Add answers the index", [](CObArray& a) { EXPECT_EQ(a.Add(&g_z), 3); }, "abcz"},
      {"SetAt", [](CObArray& a) { a.SetAt(1, &g_z); }, "azc"},
      {"ElementAt reference", [](CObArray& a) { a.ElementAt(0) = &g_z; }, "zbc"},
      {"operator[] reference", [](CObArray& a) { a[2] = &g_z; }, "abz"},
      {"SetAtGrow beyond the end", [](CObArray& a) { a.SetAtGrow(5, &g_z); }, "abc--z"},
      {"SetSize grows with nulls", [](CObArray& a) { a.SetSize(5); }, "abc--"},
      {"SetSize cuts", [](CObArray& a) { a.SetSize(1); }, "a"},
      {"InsertAt front", [](CObArray& a) { a.InsertAt(0, &g_z); }, "zabc"},
      {"InsertAt middle, twice", [](CObArray& a) { a.InsertAt(1, &g_z, 2); }, "azzbc"},
      {"InsertAt the end", [](CObArray& a) { a.InsertAt(3, &g_z); }, "abcz"},
      {"InsertAt beyond the end grows", [](CObArray& a) { a.InsertAt(5, &g_z); }, "abc--z"},
      {"InsertAt an array", [](CObArray& a) { a.InsertAt(1, &a); }, "aabcbc"},
      {"RemoveAt", [](CObArray& a) { a.RemoveAt(1); }, "ac"},
      {"RemoveAt several", [](CObArray& a) { a.RemoveAt(0, 2); }, "c"},
      {"RemoveAll", [](CObArray& a) { a.RemoveAll(); }, ""},
      {"Append itself", [](CObArray& a) { EXPECT_EQ(a.Append(a), 3); }, "abcabc"},
      {"Copy", [](CObArray& a) {
         CObArray other;
         other.Add(&g_z);
         a.Copy(other);
       }, "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CObArray array;
    array.Add(&g_a);
    array.Add(&g_b);
    array.Add(&g_c);
    c.op(array);
    EXPECT_EQ(Letters(array), c.expected);
    EXPECT_EQ(array.GetSize(), static_cast<int>(c.expected.size()));
    // An empty array has upper bound -1.
    EXPECT_EQ(array.GetUpperBound(), static_cast<int>(c.expected.size()) - 1);
    EXPECT_EQ(array.GetData() == nullptr, c.expected.empty());
  }
}

TEST(ObArrayTest, DoesNotOwnItsObjectsAndIsAnObjectOfItsOwnClass) {
  auto letter = std::make_unique<CLetter>('x');
  {
    CObArray array;
    array.Add(letter.get());
  }
  EXPECT_EQ(letter->letter, 'x');
  CObArray array;
  EXPECT_STREQ(array.GetRuntimeClass()->m_lpszClassName, "CObArray");
  EXPECT_TRUE(array.IsSerializable());
  EXPECT_EQ(CRuntimeClass::FromName("CObArray"), RUNTIME_CLASS(CObArray));
}

TEST(ObArrayTest, SerializeWritesTheCountAndEachObject) {
  CObArray array;
  array.Add(&g_a);
  array.Add(nullptr);
  array.Add(&g_a);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    array.Serialize(ar);
    // Closing pushes buffered bytes into the file, so it must come before Detach.
    ar.Close();
  }
  std::vector<BYTE> bytes = file.Detach();
  ASSERT_GE(bytes.size(), 2u);
  // The count leads the stream, low byte first: 3 is stored as 3, 0.
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 0);

  CMemFile in;
  in.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  in.SeekToBegin();
  CArchive ar(&in, CArchive::load);
  CObArray loaded;
  loaded.Add(&g_z);  // replaced, not kept
  loaded.Serialize(ar);
  ASSERT_EQ(loaded.GetSize(), 3);
  // Slots 0 and 2 hold the same pointer, so one owner frees it; a second would delete it twice.
  std::unique_ptr<CObject> owner(loaded[0]);
  EXPECT_EQ(Letters(loaded), "a-a");
  EXPECT_EQ(loaded[2], owner.get()) << "one object stored twice loads once";
}

}  // namespace
