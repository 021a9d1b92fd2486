/*
 * Tests the run-time class records behind CObject: kinship, recorded facts, creation by class and
 * lookup by name. The small classes below differ in the macro that declares them, and that decides
 * what their records can do: identify, also create, or also be found by name. The tests compare
 * record addresses, so a class is the same only if its record is the same object.
 */
#include "platform/classlib/object.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/classlib/afx.h"

namespace {

class CShape : public CObject {
  // Identifies the class but gives it no way to be created, which the creation test relies on.
  DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
  DECLARE_DYNCREATE(CCircle)
public:
  // A non-zero initial value, so that reading 7 back shows CreateObject ran the constructor and
  // did not just hand out memory.
  int radius = 7;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CLabel : public CObject {
  DECLARE_SERIAL(CLabel)
public:
  CString text;
  void Serialize(CArchive& ar) override {
    // One method serves both directions and the archive's mode picks the branch, so both must
    // handle the same fields in the same order.
    if (ar.IsStoring()) {
      ar << text;
    } else {
      ar >> text;
    }
  }
};
// The 3 is the schema number, checked below in the class record.
IMPLEMENT_SERIAL(CLabel, CObject, 3)

class CBoldLabel : public CLabel {
  DECLARE_SERIAL(CBoldLabel)
};
IMPLEMENT_SERIAL(CBoldLabel, CLabel, 1)

struct KindCase {
  const char* name;
  std::unique_ptr<CObject> (*make)();
  const CRuntimeClass* asked;
  bool expected;
};

// Gives the table a plain function pointer per class, so a row can make its object only when the
// loop reaches it. The result is held as a CObject, which makes IsKindOf work from the dynamic
// type.
template <class T>
std::unique_ptr<CObject> Make() {
  return std::make_unique<T>();
}

TEST(RuntimeClassTest, IsKindOfFollowsTheBaseChain) {
  const KindCase cases[] = {
      {"circle is a circle", Make<CCircle>, RUNTIME_CLASS(CCircle), true},
      {"circle is a shape", Make<CCircle>, RUNTIME_CLASS(CShape), true},
      {"circle is an object", Make<CCircle>, RUNTIME_CLASS(CObject), true},
      {"shape is not a circle", Make<CShape>, RUNTIME_CLASS(CCircle), false},
      {"circle is not a label", Make<CCircle>, RUNTIME_CLASS(CLabel), false},
      {"bold label is a label", Make<CBoldLabel>, RUNTIME_CLASS(CLabel), true},
      {"label is not bold", Make<CLabel>, RUNTIME_CLASS(CBoldLabel), false},
      {"list is an object", Make<CObList>, RUNTIME_CLASS(CObject), true},
      {"file exception is an exception", Make<CFileException>, RUNTIME_CLASS(CException), true},
      {"memory file is a file", Make<CMemFile>, RUNTIME_CLASS(CFile), true},
      {"nothing is of no class", Make<CCircle>, nullptr, false},
  };
  for (const KindCase& c : cases) {
    // IsKindOf walks from the object's own class towards CObject: a circle passes CCircle, CShape
    // and CObject, but a shape never meets CCircle. A null class matches nothing. The temporary
    // object lives until the end of the statement.
    EXPECT_EQ(c.make()->IsKindOf(c.asked), c.expected ? TRUE : FALSE) << c.name;
  }
}

TEST(RuntimeClassTest, RecordsNameSizeSchemaAndBase) {
  const CRuntimeClass* circle = RUNTIME_CLASS(CCircle);
  EXPECT_STREQ(circle->m_lpszClassName, "CCircle");
  EXPECT_EQ(circle->m_nObjectSize, static_cast<int>(sizeof(CCircle)));
  // 0xFFFF is the schema of a class that is not serialisable; CLabel's record holds its declared 3
  // instead.
  EXPECT_EQ(circle->m_wSchema, 0xFFFF);
  EXPECT_EQ(circle->m_pBaseClass, RUNTIME_CLASS(CShape));
  EXPECT_EQ(RUNTIME_CLASS(CLabel)->m_wSchema, 3);
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);

  CBoldLabel bold;
  // Asking through a base reference shows that the record comes from the virtual call, not from
  // the static type.
  const CObject& asObject = bold;
  EXPECT_EQ(asObject.GetRuntimeClass(), RUNTIME_CLASS(CBoldLabel));
  EXPECT_TRUE(asObject.IsSerializable());
  EXPECT_FALSE(CCircle().IsSerializable());
}

TEST(RuntimeClassTest, CreateObjectOnlyForCreatableClasses) {
  std::unique_ptr<CObject> circle(RUNTIME_CLASS(CCircle)->CreateObject());
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
  EXPECT_EQ(static_cast<CCircle*>(circle.get())->radius, 7);

  std::unique_ptr<CObject> label(RUNTIME_CLASS(CBoldLabel)->CreateObject());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->IsKindOf(RUNTIME_CLASS(CBoldLabel)));

  // Neither class can be created dynamically, so the answer is null and not a partly built object.
  EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
  EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

// The near misses differ by case, by a missing last letter and by a trailing space; a lookup by
// prefix or without regard to case would wrongly accept one of them.
TEST(RuntimeClassTest, FromNameFindsSerialisableClassesByExactName) {
  struct Case {
    const char* name;
    const CRuntimeClass* expected;
  };
  const Case cases[] = {
      {"CLabel", RUNTIME_CLASS(CLabel)},
      {"CBoldLabel", RUNTIME_CLASS(CBoldLabel)},
      // The library's own serialisable classes register in the same registry.
      {"CObList", RUNTIME_CLASS(CObList)},
      {"CStringList", RUNTIME_CLASS(CStringList)},
      {"CMapStringToOb", RUNTIME_CLASS(CMapStringToOb)},
      {"clabel", nullptr},
      {"CLabe", nullptr},
      {"CLabel ", nullptr},
      {"", nullptr},
      // Classes that cannot be serialised are not entered.
      {"CCircle", nullptr},
      {"CShape", nullptr},
      {"CPtrList", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(CRuntimeClass::FromName(c.name), c.expected) << c.name;
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(RuntimeClassTest, RegistrationEndsWithItsObject) {
  // What an unloaded library's static registrations do when they are destroyed.
  CRuntimeClass plugin = {"CPluginItem", 8, 1, nullptr, RUNTIME_CLASS(CObject)};
  // Shares the name and differs in schema, so only the record's address tells the two apart.
  CRuntimeClass newer = {"CPluginItem", 8, 2, nullptr, RUNTIME_CLASS(CObject)};
  EXPECT_EQ(CRuntimeClass::FromName("CPluginItem"), nullptr);
  {
    orv::classlib::ClassRegistration registration(&plugin);
    EXPECT_EQ(CRuntimeClass::FromName("CPluginItem"), &plugin);
    {
      orv::classlib::ClassRegistration second(&newer);
      // The later registration hides the earlier one of the same name. When it is destroyed the
      // earlier one shows again, so removal must take out that one entry and not every entry with
      // the name.
      EXPECT_EQ(CRuntimeClass::FromName("CPluginItem"), &newer);
    }
    EXPECT_EQ(CRuntimeClass::FromName("CPluginItem"), &plugin);
  }
  EXPECT_EQ(CRuntimeClass::FromName("CPluginItem"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CLabel"), RUNTIME_CLASS(CLabel));
}

}  // namespace
