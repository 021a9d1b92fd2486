// The phone book: loaded from and stored to the configuration store, complete entries only,
// numbered without gaps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devmgr/dev_obj/phone_list.h"
#include "devmgr/tests/list_store_fixture.h"

namespace {

using orv::testing::Names;
using Pairs = std::vector<std::pair<std::string, std::string>>;  // name, number

const std::string kBook = "\\users\\default\\orv\\phone\\list";

class PhoneListTest : public orv::testing::ListStoreTest {
protected:
  static Pairs EntriesOf(const CPhoneList& list) {
    Pairs entries;
    for (int i = 0; i < list.GetSize(); ++i) {
      entries.emplace_back(list.GetNumberAt(i)->GETNAME(), list.GetNumberAt(i)->GETNUMBER());
    }
    return entries;
  }
  // Walks the store by number from 0 and ends at the first entry whose number is missing. Entries
  // behind a gap stay unseen here, so the tests also check List(kBook) for leftovers.
  static Pairs Stored() {
    Pairs entries;
    for (int i = 0; Query(Entry(kBook, i, "number")) != 0xFFFFFFFF; ++i) {
      entries.emplace_back(ReadText(Entry(kBook, i, "name")), ReadText(Entry(kBook, i, "number")));
    }
    return entries;
  }
};

TEST(PhoneNumberTest, NameAndNumber) {
  CPhoneNumber empty;
  EXPECT_STREQ(empty.GETNAME(), "");
  EXPECT_STREQ(empty.GETNUMBER(), "");
  CPhoneNumber number("Office", "0421 123456");
  EXPECT_STREQ(number.GETNAME(), "Office");
  EXPECT_STREQ(number.GETNUMBER(), "0421 123456");
  EXPECT_EQ(number.SETNAME("Home"), 0);
  EXPECT_EQ(number.SETNUMBER("110"), 0);
  EXPECT_STREQ(number.GETNAME(), "Home");
  EXPECT_STREQ(number.GETNUMBER(), "110");
}

TEST_F(PhoneListTest, OnlyCompleteEntriesAreStoredAndTheyAreRenumbered) {
  {
    // The book lives only inside this block, because the checks below read the store after the
    // book has been destroyed.
    CPhoneList book(kBook.c_str());
    EXPECT_EQ(book.GetSize(), 0);
    EXPECT_EQ(book.GETCURRITEM(), -1);
    book.ADDITEM(new CPhoneNumber("Anna", "111"));
    book.ADDITEM(new CPhoneNumber("No number", ""));
    book.ADDITEM(new CPhoneNumber("", "222"));
    book.ADDITEM(new CPhoneNumber("Bert", "333"));
    book.ADDITEM(new CPhoneNumber("Carl", "444"));
  }
  // Five entries went in; the two with an empty name or number are dropped. Bert moves from place
  // 3 to 1 and Carl from 4 to 2.
  EXPECT_EQ(Stored(), (Pairs{{"Anna", "111"}, {"Bert", "333"}, {"Carl", "444"}}));
  EXPECT_EQ(List(kBook), (Names{"0", "1", "2"}));
  // Texts without their NUL: the store counts length + 1.
  EXPECT_EQ(Query(Entry(kBook, 1, "name")), DWORD{CONFIG_STRING} << 16 | 5);
  // The type stands in the high word and the size in the low one: "333" gives 3 + 1 = 4.
  EXPECT_EQ(Query(Entry(kBook, 1, "number")), DWORD{CONFIG_STRING} << 16 | 4);

  CPhoneList loaded(kBook.c_str());
  EXPECT_EQ(EntriesOf(loaded), (Pairs{{"Anna", "111"}, {"Bert", "333"}, {"Carl", "444"}}));
  // GETCURRITEM answers a key, not an index, so it is compared with the key of the first entry.
  EXPECT_EQ(loaded.GETCURRITEM(), loaded.GETKEY(0));
}

TEST_F(PhoneListTest, LoadingSkipsEntriesWithoutANameAndStopsAtTheFirstWithoutANumber) {
  WriteText(Entry(kBook, 0, "name"), "Anna");
  WriteText(Entry(kBook, 0, "number"), "111");
  WriteText(Entry(kBook, 1, "number"), "222");  // no name
  WriteText(Entry(kBook, 2, "name"), "Word");
  // A number of the wrong type costs only this entry. Unlike the missing number at 5 it does not
  // end the loading, as the loaded entry 4 shows.
  WriteWord(Entry(kBook, 2, "number"), 7);  // another type
  WriteBlock(Entry(kBook, 3, "name"), {'B', 'i', 'n'});  // another type
  WriteText(Entry(kBook, 3, "number"), "333");
  WriteText(Entry(kBook, 4, "name"), "Bert");
  WriteText(Entry(kBook, 4, "number"), "444");
  WriteText(Entry(kBook, 5, "name"), "Gap");  // no number: loading stops
  WriteText(Entry(kBook, 6, "name"), "Late");
  WriteText(Entry(kBook, 6, "number"), "666");
  {
    CPhoneList book(kBook.c_str());
    EXPECT_EQ(EntriesOf(book), (Pairs{{"Anna", "111"}, {"Bert", "444"}}));
  }
  // The entries the book does not hold are gone; what it holds is numbered from 0.
  EXPECT_EQ(Stored(), (Pairs{{"Anna", "111"}, {"Bert", "444"}}));
  EXPECT_EQ(List(kBook), (Names{"0", "1"}));
  // Entries 5 and 6 were never loaded, yet they must go too, even the complete entry 6.
  EXPECT_EQ(List(kBook + "\\5"), Names{});
  EXPECT_EQ(List(kBook + "\\6"), Names{});
}

TEST_F(PhoneListTest, DeletedEntriesStayDeletedWhenTheNamesOverflowTheFirstListing) {
  constexpr int kStored = 1100;
  for (int i = 0; i < kStored; ++i) {
    ASSERT_EQ(WriteText(Entry(kBook, i, "name"), "n" + std::to_string(i)), CONFIG_OK);
    ASSERT_EQ(WriteText(Entry(kBook, i, "number"), std::to_string(1000 + i)), CONFIG_OK);
  }
  {
    CPhoneList book(kBook.c_str());
    ASSERT_EQ(book.GetSize(), kStored);
    while (book.GetSize() > 1) book.DELETEITEM(book.GETKEY(0));
  }
  // Stored() ends at the first gap, so only this listing can show a leftover further up.
  EXPECT_EQ(List(kBook), (Names{"0"}));
  // Deleting at index 0 until one is left keeps the last entry, i = 1099 with number 1000 + 1099 =
  // 2099, now stored as 0.
  EXPECT_EQ(Stored(), (Pairs{{"n1099", "2099"}}));
}

TEST_F(PhoneListTest, AnEmptyBookLeavesNothingStored) {
  WriteText(Entry(kBook, 0, "name"), "Anna");
  WriteText(Entry(kBook, 0, "number"), "111");
  {
    CPhoneList book(kBook.c_str());
    book.DELETEITEM(book.GETKEY(0));
    EXPECT_EQ(book.GETCURRITEM(), -1);
  }
  // The list key itself is gone, not just its entries: the query answers the value that Stored()
  // takes for missing.
  EXPECT_EQ(Query(kBook), 0xFFFFFFFF);
}

}  // namespace
