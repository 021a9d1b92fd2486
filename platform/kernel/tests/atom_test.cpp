/*
 * Checks the global atom table and the separate table of registered names. String atoms are
 * numbered from 0xC000, found without regard to case and kept until their references are used up,
 * while numbers below that stand for themselves and occupy no entry. The tests run in the session
 * fixture and use the atoms one call returns in the next.
 */
#include "platform/kernel/atom.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/session_fixture.h"

namespace {

using orv::testing::SessionTest;

// A missing atom must still leave a NUL in the buffer and return 0, or reading the buffer as a
// string would not give "".
std::string NameOf(ATOM atom) {
  char buffer[300];
  UINT length = GlobalGetAtomName(atom, buffer, sizeof buffer);
  EXPECT_EQ(length, std::string(buffer).size());
  return buffer;
}

// Two adds need two deletes. A successful delete returns 0, a failed one the atom itself.
TEST_F(SessionTest, StringAtomsAreFoundInAnyCaseAndCounted) {
  ATOM atom = GlobalAddAtom("Orvanta Cue");
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(GlobalAddAtom("ORVANTA CUE"), atom);  // a second reference
  EXPECT_EQ(GlobalFindAtom("orvanta cue"), atom);
  EXPECT_EQ(NameOf(atom), "Orvanta Cue");  // the case it was first added in
  ATOM other = GlobalAddAtom("Other");
  EXPECT_NE(other, atom);

  EXPECT_EQ(GlobalDeleteAtom(atom), 0);
  EXPECT_EQ(GlobalFindAtom("Orvanta Cue"), atom) << "one reference is left";
  EXPECT_EQ(GlobalDeleteAtom(atom), 0);
  EXPECT_EQ(GlobalFindAtom("Orvanta Cue"), 0);
  EXPECT_EQ(NameOf(atom), "");
  EXPECT_EQ(GlobalDeleteAtom(atom), atom) << "gone: the delete fails";
  EXPECT_EQ(GlobalFindAtom("Other"), other);

  // A cut copy of the name, NUL-terminated.
  char small[4];
  EXPECT_EQ(GlobalGetAtomName(other, small, sizeof small), 3u);
  EXPECT_STREQ(small, "Oth");
}

TEST_F(SessionTest, IntegerAtomsAreTheirOwnNumbers) {
  struct Case {
    LPCSTR name;
    ATOM atom;
  } cases[] = {
      {MAKEINTATOM(123), 123}, {"#123", 123},   {"#1", 1},   {MAKEINTATOM(0xBFFF), 0xBFFF},
      {MAKEINTATOM(0), 0},     {"#0", 0},       {"#49152", 0}, {MAKEINTATOM(0xC000), 0},
      {"", 0},                 {nullptr, 0},
  };
  for (const Case& c : cases) {
    // The pointer value is tested before the name is read as text, since a MAKEINTATOM value
    // points at no string.
    std::string shown = c.name == nullptr ? "null"
                        : reinterpret_cast<std::uintptr_t>(c.name) < 0x10000
                            ? "MAKEINTATOM(" + std::to_string(reinterpret_cast<std::uintptr_t>(c.name)) + ")"
                            : std::string("\"") + c.name + "\"";
    EXPECT_EQ(GlobalAddAtom(c.name), c.atom) << shown;
    EXPECT_EQ(GlobalFindAtom(c.name), c.atom) << shown;
  }
  // Integer atoms get a made-up name, and deleting one succeeds without any effect. String names
  // may have up to 255 characters.
  EXPECT_EQ(NameOf(123), "#123");
  EXPECT_EQ(GlobalDeleteAtom(123), 0);
  EXPECT_EQ(GlobalFindAtom("#123"), 123) << "integer atoms are never stored";
  // "#12a" is no number: a string atom.
  EXPECT_GE(GlobalAddAtom("#12a"), 0xC000);
  EXPECT_EQ(GlobalAddAtom(std::string(256, 'x').c_str()), 0);
  EXPECT_GE(GlobalAddAtom(std::string(255, 'x').c_str()), 0xC000);
}

// Numeric names are refused here, though the atom table accepts them.
TEST_F(SessionTest, TheRegisteredNamesAreATableOfTheirOwn) {
  UINT message = orv::RegisterName("Orvanta Wake");
  EXPECT_GE(message, 0xC000u);
  EXPECT_EQ(orv::RegisterName("ORVANTA WAKE"), message);
  EXPECT_EQ(GlobalFindAtom("Orvanta Wake"), 0) << "not a global atom";
  EXPECT_EQ(orv::RegisterName("#2"), 0u) << "would stand for WM_DESTROY";
  EXPECT_EQ(orv::RegisterName(MAKEINTATOM(2)), 0u);
  EXPECT_EQ(orv::RegisterName(""), 0u);
}

}  // namespace
