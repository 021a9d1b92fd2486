/*
 * Checks CLink, which binds an object to a member function and calls it with a sender, two words
 * and a value. Target records what a call delivers; its override in Derived returns 2 instead of
 * 1, so the result alone tells which one ran.
 */
#include <gtest/gtest.h>

#include "orvactor/link/link.h"

namespace {

class Target : public CObject {
public:
  virtual DWORD Callback(CObject* sender, WORD w1, WORD w2, DWORD_PTR dw) {
    last_sender = sender;
    last = {w1, w2, dw};
    ++calls;
    return 1;
  }
  CObject* last_sender = nullptr;
  struct {
    WORD w1 = 0;
    WORD w2 = 0;
    DWORD_PTR dw = 0;
  } last;
  int calls = 0;
};

class Derived : public Target {
public:
  DWORD Callback(CObject* sender, WORD w1, WORD w2, DWORD_PTR dw) override {
    Target::Callback(sender, w1, w2, dw);
    return 2;
  }
};

TEST(LinkTest, EmptyOrHalfSetBindingCallsNothing) {
  Target target;
  CLink empty;
  // An object with a null member pointer is half a binding: Call has to return 0 and leave the
  // target alone.
  CLink object_only(&target, CLink::Operation());
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(object_only.IsValid());
  EXPECT_EQ(empty.Call(nullptr, 1, 2, 3), 0u);
  EXPECT_EQ(object_only.Call(nullptr, 1, 2, 3), 0u);
  EXPECT_EQ(target.calls, 0);
}

TEST(LinkTest, CallReachesTheMostDerivedOverrideWithAllValues) {
  Derived target;
  Target sender;
  CLink link(static_cast<Target*>(&target), &Target::Callback);
  ASSERT_TRUE(link.IsValid());
  int local = 0;
  auto pointer = reinterpret_cast<DWORD_PTR>(&local);
  // The link names Target::Callback, but a pointer to a virtual member still dispatches by the
  // object's real type, hence 2.
  EXPECT_EQ(link.Call(&sender, 7, 0xFFFF, pointer), 2u);
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(target.last_sender, &sender);
  EXPECT_EQ(target.last.w1, 7);
  EXPECT_EQ(target.last.w2, 0xFFFF);
  // A pointer passed in the value comes through whole.
  EXPECT_EQ(target.last.dw, pointer);
}

TEST(LinkTest, CopiesAndAssignmentsCallTheSameTarget) {
  Derived first;
  Target second;
  CLink original(static_cast<Target*>(&first), &Target::Callback);
  CLink copy(original);
  CLink assigned(&second, &Target::Callback);
  // Until here assigned was bound to second; from now on both links must count on first.
  assigned = original;
  EXPECT_EQ(copy.Call(nullptr, 1, 0, 0), 2u);
  EXPECT_EQ(assigned.Call(nullptr, 2, 0, 0), 2u);
  EXPECT_EQ(first.calls, 2);
  EXPECT_EQ(second.calls, 0);
}

TEST(LinkTest, RuntimeClassIsNotCreatable) {
  CLink link;
  EXPECT_STREQ(link.GetRuntimeClass()->m_lpszClassName, "CLink");
  // In MFC, schema 0xFFFF marks a class without serialization support.
  EXPECT_EQ(link.GetRuntimeClass()->m_wSchema, 0xFFFFu);
  EXPECT_EQ(link.GetRuntimeClass()->CreateObject(), nullptr);
  EXPECT_TRUE(link.IsKindOf(RUNTIME_CLASS(CObject)));
}

}  // namespace
