/*
 * Pins down the byte format of CArchive by comparing what it stores with byte vectors spelled out
 * by hand, then loads such vectors back and checks the objects, strings and numbers that come out.
 * Storing tests go through Stored, which runs a callback on an archive over a memory file; loading
 * tests put bytes into a Stream and open an archive on it. Expected failures pass through
 * ArchiveCause, which turns an archive exception into its cause. The test classes share the
 * counter g_live, so a test that checks it must have freed its objects by then. Further tests
 * cover damaged input, the record limit, buffering, archive direction and the collections.
 */
#include "platform/classlib/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/afx.h"

namespace {

using Bytes = std::vector<BYTE>;

// Objects alive of the test classes, to see that failed loads leave nothing behind.
int g_live = 0;

// The leaf object of the tests: its data in a stream is one string. Both constructors count up and
// the destructor counts down, so g_live is right whether a test or the archive makes the object.
class CStr : public CObject {
  DECLARE_SERIAL(CStr)
public:
  CStr() { ++g_live; }
  explicit CStr(LPCSTR t) : text(t) { ++g_live; }
  ~CStr() override { --g_live; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << text;
    } else {
      ar >> text;
    }
  }
  CString text;
};
IMPLEMENT_SERIAL(CStr, CObject, 1)

class CNode : public CObject {
  // An object that holds another one. Storing the child from inside Serialize nests the child's
  // whole record in the node's data, so a load can fail with the node half read.
  DECLARE_SERIAL(CNode)
public:
  CNode() { ++g_live; }
  ~CNode() override { --g_live; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value << child.get();
    } else {
      // The child goes through a plain pointer and is adopted after the extraction has returned;
      // if that throws, child stays empty. The stream must hold a new object or null here, since a
      // back-reference would give one object two owners.
      CObject* read = nullptr;
      ar >> value >> read;
      child.reset(read);
    }
  }
  WORD value = 0;
  std::unique_ptr<CObject> child;
};
IMPLEMENT_SERIAL(CNode, CObject, 1)

// Stores whatever store writes into a fresh memory file and hands back the bytes.
Bytes Stored(const std::function<void(CArchive&)>& store, int bufSize = 512) {
  // The archive lives in an inner block and is closed before Detach, because bytes may still wait
  // in its buffer. If store throws, Close and Detach are skipped and the exception reaches the
  // caller, which the tests of refused storing rely on.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, bufSize);
    store(ar);
    ar.Close();
  }
  return file.Detach();
}

// A memory file holding bytes, positioned at the start.
class Stream : public CMemFile {
public:
  explicit Stream(const Bytes& bytes) {
    // Writes go in pieces of at most 0x8000 bytes: 65537 bytes become 32768, 32768 and 1. An empty
    // vector writes nothing.
    for (std::size_t at = 0; at < bytes.size(); at += 0x8000) {
      Write(bytes.data() + at, static_cast<UINT>(std::min<std::size_t>(bytes.size() - at, 0x8000)));
    }
    // The writes leave the position at the end, where a load would find no data.
    SeekToBegin();
  }
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The cause of the CArchiveException that op throws, or -1.
int ArchiveCause(const std::function<void()>& op) {
  // Exceptions of other types are not caught here, so they fail the test instead of passing for an
  // archive error.
  try {
    op();
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return -1;
}

// The example of the format: a CNode whose child is a CStr, then another CStr, then both
// written again.
const Bytes kNodeExample = Concat({
    {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00},
    Text("CNode"),  // class CNode, index 1; object 2
    {0x34, 0x12},   // its value
    {0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00},
    Text("CStr"),  // class CStr, index 3; object 4
    {0x02},
    Text("ab"),    // the child's text
    {0x03, 0x80},  // class 3 again; object 5
    {0x03},
    Text("xyz"),
    {0x05, 0x00},  // object 5 again
    {0x02, 0x00},  // object 2 again
});

// The second mention of other and node is by the same address, which the archive must recognise
// and store as a bare index. Classes and objects share one count: CNode 1, node 2, CStr 3, "ab" 4,
// "xyz" 5, so the last two records are 5 and 2.
void StoreNodeExample(CArchive& ar) {
  CNode node;
  node.value = 0x1234;
  node.child = std::make_unique<CStr>("ab");
  CStr other("xyz");
  ar << &node << &other << &other << &node;
}

// The first two pointers own their objects. The other two come from back-references to the same
// objects and must stay plain, or the objects would be deleted twice.
struct NodeExample {
  std::unique_ptr<CObject> node;
  std::unique_ptr<CObject> other;
  CObject* otherAgain = nullptr;
  CObject* nodeAgain = nullptr;
};

// Ownership is taken right after an object is read, before the next extraction can throw. The
// truncation test needs this: with a stream cut inside the second object, the first is still
// freed.
NodeExample LoadNodeExample(CArchive& ar) {
  NodeExample loaded;
  CObject* read = nullptr;
  ar >> read;
  loaded.node.reset(read);
  ar >> read;
  loaded.other.reset(read);
  ar >> loaded.otherAgain >> loaded.nodeAgain;
  return loaded;
}

TEST(ArchiveFormatTest, ObjectsClassesAndBackReferences) {
  // The example is 36 bytes long. Buffers of 1 and 7 bytes split its records, 512 holds it whole,
  // and neither the bytes nor the loaded objects may depend on that.
  for (int bufSize : {1, 7, 512}) {
    SCOPED_TRACE(bufSize);
    EXPECT_EQ(Stored(StoreNodeExample, bufSize), kNodeExample);

    Stream file(kNodeExample);
    CArchive ar(&file, CArchive::load, bufSize);
    NodeExample loaded = LoadNodeExample(ar);
    // The kind is asserted before the cast, as the static_cast below would accept a wrong class
    // without notice.
    ASSERT_TRUE(loaded.node->IsKindOf(RUNTIME_CLASS(CNode)));
    auto* node = static_cast<CNode*>(loaded.node.get());
    EXPECT_EQ(node->value, 0x1234);
    ASSERT_TRUE(node->child->IsKindOf(RUNTIME_CLASS(CStr)));
    EXPECT_STREQ(static_cast<CStr*>(node->child.get())->text, "ab");
    ASSERT_TRUE(loaded.other->IsKindOf(RUNTIME_CLASS(CStr)));
    EXPECT_STREQ(static_cast<CStr*>(loaded.other.get())->text, "xyz");
    // The addresses are compared, not the contents: a back-reference must give the object already
    // loaded, not a copy.
    EXPECT_EQ(loaded.otherAgain, loaded.other.get());
    EXPECT_EQ(loaded.nodeAgain, loaded.node.get());
  }
  EXPECT_EQ(g_live, 0);
}

TEST(ArchiveFormatTest, NullObjectAndTypedExtraction) {
  EXPECT_EQ(Stored([](CArchive& ar) { ar << static_cast<CObject*>(nullptr); }), (Bytes{0, 0}));

  Stream file(Concat({{0x00, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}, Text("CStr"), {0x00}}));
  CArchive ar(&file, CArchive::load);
  // The pointer starts out non-null so that the test can tell a null that was read from a pointer
  // left untouched.
  CStr sentinel;
  CStr* none = &sentinel;
  ar >> none;
  EXPECT_EQ(none, nullptr);
  CStr* str = nullptr;
  ar >> str;  // DECLARE_SERIAL's typed extraction
  ASSERT_NE(str, nullptr);
  EXPECT_TRUE(str->text.IsEmpty());
  // The extraction made the object and the caller owns it.
  delete str;
}

TEST(ArchiveFormatTest, Strings) {
  struct Case {
    std::size_t length;
    Bytes prefix;
  };
  // Lengths up to 254 take one byte. From 255 on, 0xFF comes first and the length follows as a
  // word, low byte first: 300 is 0x012C, hence FF 2C 01. The largest length here, 65534, gives the
  // word 0xFFFE.
  const Case cases[] = {
      {0, {0x00}},
      {1, {0x01}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {300, {0xFF, 0x2C, 0x01}},
      {65534, {0xFF, 0xFE, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text;
    for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('A' + i % 26);
    if (c.length > 0) text[0] = '\xE9';  // bytes above 127 go as they are
    const Bytes expected = Concat({c.prefix, Text(text)});
    EXPECT_EQ(Stored([&](CArchive& ar) { ar << CString(text.c_str()); }), expected);

    Stream file(expected);
    CArchive ar(&file, CArchive::load);
    // Old text shows that loading replaces the contents, also when the stored string is empty.
    CString loaded = "previous";
    ar >> loaded;
    EXPECT_EQ(std::string(loaded, loaded.GetLength()), text);
  }

  // 65535 is the first length whose word would be 0xFFFF, and storing refuses it.
  const CString tooLong('x', 65535);
  EXPECT_EQ(ArchiveCause([&] { Stored([&](CArchive& ar) { ar << tooLong; }); }),
            CArchiveException::generic);
  // The word 0xFFFF followed by a four-byte length is refused for its form: the length given is
  // just 1 and that one character is present.
  Stream announced(Bytes{0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 'x'});
  CArchive ar(&announced, CArchive::load);
  CString loaded;
  EXPECT_EQ(ArchiveCause([&] { ar >> loaded; }), CArchiveException::generic);
}

TEST(ArchiveFormatTest, NumbersAreLittleEndian) {
  const Bytes expected = {0x7F,                    // BYTE
                          0x34, 0x12,              // WORD
                          0xEF, 0xCD, 0xAB, 0x89,  // DWORD
                          0xFE, 0xFF, 0xFF, 0xFF,  // LONG -2
                          0xFF, 0xFF,              // short -1
                          0x01, 0x00,              // BOOL
                          0x03, 0x00};             // count
  EXPECT_EQ(Stored([](CArchive& ar) {
              ar << static_cast<BYTE>(0x7F) << static_cast<WORD>(0x1234)
                 << static_cast<DWORD>(0x89ABCDEF) << static_cast<LONG>(-2)
                 << static_cast<short>(-1) << static_cast<BOOL>(TRUE);
              ar.WriteCount(3);
            }),
            expected);

  Stream file(expected);
  CArchive ar(&file, CArchive::load);
  BYTE b = 0;
  WORD w = 0;
  DWORD d = 0;
  LONG l = 0;
  short s = 0;
  BOOL flag = FALSE;
  ar >> b >> w >> d >> l >> s >> flag;
  EXPECT_EQ(b, 0x7F);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(d, 0x89ABCDEFu);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(flag, TRUE);
  EXPECT_EQ(ar.ReadCount(), 3);
  // One more byte is asked for after the last value. The end of file proves that the reads took
  // exactly as many bytes as were written.
  EXPECT_EQ(ArchiveCause([&] { ar >> b; }), CArchiveException::endOfFile);
}

TEST(ArchiveFormatTest, ClassRecords) {
  // The second record is the class's index with the top bit set: 0x8000 + 1 is 0x8001, stored as
  // 01 80.
  const Bytes expected = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}, Text("CStr"), {0x01, 0x80}});
  EXPECT_EQ(Stored([](CArchive& ar) {
              ar.WriteClass(RUNTIME_CLASS(CStr));
              ar.WriteClass(RUNTIME_CLASS(CStr));
            }),
            expected);
  Stream file(expected);
  CArchive ar(&file, CArchive::load);
  UINT schema = 0;
  // The class asked for may be a base of the one in the stream: CStr passes as a CObject.
  EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CObject), &schema), RUNTIME_CLASS(CStr));
  EXPECT_EQ(schema, 1);
  // The kind is checked for a class given by index too: the record leads back to CStr, which is
  // not a CNode.
  EXPECT_EQ(ArchiveCause([&] { ar.ReadClass(RUNTIME_CLASS(CNode)); }), CArchiveException::badClass);

  // Classes that cannot be read back are refused when storing.
  EXPECT_EQ(
      ArchiveCause([] { Stored([](CArchive& out) { out.WriteClass(RUNTIME_CLASS(CPtrList)); }); }),
      CArchiveException::badClass);
  CPtrList notSerialisable;
  EXPECT_EQ(ArchiveCause([&] { Stored([&](CArchive& out) { out << &notSerialisable; }); }),
            CArchiveException::badClass);
}

// Objects of a class with a name of the given length, registered while it lives.
class LongNamedClass {
public:
  // The order of the members matters: record_ is built from name_, and registration_ from the
  // address of record_. They are destroyed in reverse, so the registration goes first. An instance
  // must stay where it is while registered.
  explicit LongNamedClass(std::size_t length) : name_(length, 'N'), registration_(&record_) {}
  const std::string& name() const { return name_; }

private:
  // The object made is a plain CStr, so a test may cast it to CStr and its data in the stream is
  // one string.
  static CObject* Create() { return new CStr; }
  std::string name_;
  CRuntimeClass record_{name_.c_str(), sizeof(CStr), 1, &LongNamedClass::Create,
                        RUNTIME_CLASS(CObject)};
  orv::classlib::ClassRegistration registration_;
};

// Builds the record of a class seen for the first time: FF FF, the schema, the length of the name,
// then the name without a closing NUL. "CStr" with schema 1 gives FF FF 01 00 04 00 and four
// letters. The index is not written; it follows from the record's place in the stream.
Bytes NewClassRecord(WORD schema, const std::string& name) {
  return Concat({{0xFF, 0xFF, LOBYTE(schema), HIBYTE(schema),
                  LOBYTE(static_cast<WORD>(name.size())), HIBYTE(static_cast<WORD>(name.size()))},
                 Text(name)});
}

TEST(ArchiveLoadTest, ClassNamesUpTo63Characters) {
  LongNamedClass longest(63);
  // This class is registered as well, so its load fails for the length of the name and not because
  // the name is unknown.
  LongNamedClass tooLong(64);
  {
    Stream file(Concat({NewClassRecord(1, longest.name()), {0x01, 'x'}}));
    CArchive ar(&file, CArchive::load);
    CObject* read = nullptr;
    ar >> read;
    std::unique_ptr<CObject> owner(read);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(static_cast<CStr*>(read)->text, "x");
  }
  Stream file(Concat({NewClassRecord(1, tooLong.name()), {0x01, 'x'}}));
  CArchive ar(&file, CArchive::load);
  CObject* read = nullptr;
  EXPECT_EQ(ArchiveCause([&] { ar >> read; }), CArchiveException::badClass);
  EXPECT_EQ(
      ArchiveCause([&] {
        Stored([&](CArchive& store) {
          CRuntimeClass record = {tooLong.name().c_str(), 8, 1, nullptr, RUNTIME_CLASS(CObject)};
          store.WriteClass(&record);
        });
      }),
      CArchiveException::badClass);
}

TEST(ArchiveLoadTest, DamagedStreams) {
  CRuntimeClass uncreatable = {"CUncreatable", 8, 1, nullptr, RUNTIME_CLASS(CObject)};
  // With the class registered, its name is found and the failure comes from the missing create
  // function.
  orv::classlib::ClassRegistration registration(&uncreatable);

  const Bytes str = Concat({NewClassRecord(1, "CStr"), {0x01, 'a'}});  // class 1, object 2
  struct Case {
    const char* name;
    Bytes stream;
    int reads;  // objects read before the one that fails
    int cause;
    const CRuntimeClass* expected = nullptr;
  };
  // After str, index 1 is a class, 2 an object and 3 not yet given. The top bit asks for a class,
  // so 02 80 names an object where a class is needed, and 01 00 a class where an object is needed.
  // The name with a NUL is six characters long and must not match as "CStr".
  const Case cases[] = {
      {"unknown class", Concat({NewClassRecord(1, "CNope"), {0x00}}), 0,
       CArchiveException::badClass},
      {"class name of other case", NewClassRecord(1, "cstr"), 0, CArchiveException::badClass},
      {"class name with a NUL", NewClassRecord(1, std::string("CStr\0X", 6)), 0,
       CArchiveException::badClass},
      {"schema 2", NewClassRecord(2, "CStr"), 0, CArchiveException::badSchema},
      {"schema 0", NewClassRecord(0, "CStr"), 0, CArchiveException::badSchema},
      {"class without creation", NewClassRecord(1, "CUncreatable"), 0, CArchiveException::badClass},
      {"class index never given", {0x05, 0x80}, 0, CArchiveException::badIndex},
      {"class index 0", {0x00, 0x80}, 0, CArchiveException::badIndex},
      {"object index never given", {0x01, 0x00}, 0, CArchiveException::badIndex},
      {"object index ahead", Concat({str, {0x03, 0x00}}), 1, CArchiveException::badIndex},
      {"object index of a class", Concat({str, {0x01, 0x00}}), 1, CArchiveException::badIndex},
      {"class index of an object", Concat({str, {0x02, 0x80}}), 1, CArchiveException::badIndex},
      {"largest index", Concat({str, {0xFF, 0x7F}}), 1, CArchiveException::badIndex},
      {"class of the wrong kind", str, 0, CArchiveException::badClass, RUNTIME_CLASS(CNode)},
      {"back-reference of the wrong kind", Concat({str, {0x02, 0x00}}), 1,
       CArchiveException::badClass, RUNTIME_CLASS(CNode)},
      {"empty stream", {}, 0, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stream file(c.stream);
    CArchive ar(&file, CArchive::load);
    std::vector<std::unique_ptr<CObject>> read;
    for (int i = 0; i < c.reads; ++i) read.emplace_back(ar.ReadObject(nullptr));
    // The exception comes before emplace_back adds anything, so read holds just the objects loaded
    // earlier and frees them at the end of the round.
    EXPECT_EQ(ArchiveCause([&] { read.emplace_back(ar.ReadObject(c.expected)); }), c.cause);
  }
  EXPECT_EQ(g_live, 0);
}

TEST(ArchiveLoadTest, EveryTruncationThrowsEndOfFile) {
  const Bytes streams[] = {
      kNodeExample,
      Stored([](CArchive& ar) { ar << CString('s', 300); }),
      Stored([](CArchive& ar) { ar << static_cast<DWORD>(1) << static_cast<WORD>(2); }),
  };
  int streamIndex = 0;
  for (const Bytes& whole : streams) {
    // The cuts run from nothing to one byte short of the whole; the full length is left out
    // because it loads without an error.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(testing::Message() << "stream " << streamIndex << " cut at " << length);
      Stream file(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
      // A buffer of 16 bytes makes the archive refill in the middle of the longer streams, so the
      // end is also met on a later read of the file.
      CArchive ar(&file, CArchive::load, 16);
      int cause = ArchiveCause([&] {
        if (streamIndex == 0) {
          LoadNodeExample(ar);
        } else if (streamIndex == 1) {
          CString text;
          ar >> text;
        } else {
          DWORD d;
          WORD w;
          ar >> d >> w;
        }
      });
      EXPECT_EQ(cause, CArchiveException::endOfFile);
      EXPECT_EQ(g_live, 0) << "a half-read object is deleted";
    }
    ++streamIndex;
  }
}

TEST(ArchiveLoadTest, SerializeThatThrowsDeletesTheObject) {
  // A CNode whose child's class is unknown: the node is made, then fails inside Serialize.
  Stream file(Concat({NewClassRecord(1, "CNode"), {0x01, 0x00}, NewClassRecord(1, "CGone")}));
  CArchive ar(&file, CArchive::load);
  CObject* read = nullptr;
  EXPECT_EQ(ArchiveCause([&] { ar >> read; }), CArchiveException::badClass);
  // The caller's pointer is set when the load succeeds, so after a failure it does not point to
  // the deleted node.
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(g_live, 0);
}

TEST(ArchiveLimitTest, AtMost16381RecordsPerArchive) {
  std::vector<std::unique_ptr<CStr>> objects;
  // The objects are made beforehand and kept alive together, so their addresses differ. An address
  // used again could pass for an object already stored.
  for (int i = 0; i < 16381; ++i) objects.push_back(std::make_unique<CStr>());
  // One class record and 16380 objects use indexes 1 to 16381.
  auto storeFirst = [&](CArchive& ar) {
    for (int i = 0; i < 16380; ++i) ar << objects[static_cast<std::size_t>(i)].get();
  };
  const Bytes full = Stored(storeFirst);
  // A back-reference still works at the limit; a new object or class does not.
  EXPECT_NO_THROW(Stored([&](CArchive& ar) {
    storeFirst(ar);
    // Object i has index i + 2, after the class at 1. So this one has 16381, the last index, and
    // storing it again needs no new one.
    ar << objects[16379].get();
  }));
  EXPECT_EQ(ArchiveCause([&] {
              Stored([&](CArchive& ar) {
                storeFirst(ar);
                // This object was not stored before and would need index 16382.
                ar << objects[16380].get();
              });
            }),
            CArchiveException::badIndex);
  CNode node;
  EXPECT_EQ(ArchiveCause([&] {
              Stored([&](CArchive& ar) {
                storeFirst(ar);
                // Here the class record of CNode already needs index 16382, before the object gets
                // its own.
                ar << &node;
              });
            }),
            CArchiveException::badIndex);

  {
    Stream file(full);
    CArchive ar(&file, CArchive::load);
    std::vector<std::unique_ptr<CObject>> read;
    for (int i = 0; i < 16380; ++i) read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CStr)));
    EXPECT_EQ(read.back()->GetRuntimeClass(), RUNTIME_CLASS(CStr));
  }
  // The bytes are class 1 again and an empty string. The record is well formed, so the limit alone
  // makes the load fail.
  Stream file(Concat({full, {0x01, 0x80, 0x00}}));  // one more CStr
  CArchive ar(&file, CArchive::load);
  std::vector<std::unique_ptr<CObject>> read;
  for (int i = 0; i < 16380; ++i) read.emplace_back(ar.ReadObject(nullptr));
  EXPECT_EQ(ArchiveCause([&] { read.emplace_back(ar.ReadObject(nullptr)); }),
            CArchiveException::badIndex);
}

// A memory file that records the size of every read and write asked of it.
class RecordingFile : public CMemFile {
public:
  // The size asked for is noted before the call, so a read near the end of the file is recorded in
  // full even if it yields fewer bytes.
  UINT Read(void* buffer, UINT count) override {
    reads.push_back(count);
    return CMemFile::Read(buffer, count);
  }
  void Write(const void* buffer, UINT count) override {
    writes.push_back(count);
    CMemFile::Write(buffer, count);
  }
  std::vector<UINT> reads;
  std::vector<UINT> writes;
};

TEST(ArchiveBufferTest, FileIsUsedInBufferSizedPieces) {
  RecordingFile file;
  {
    CArchive ar(&file, CArchive::store, 100);
    const CString text('t', 250);
    ar << text;  // 251 bytes
    // The string takes one length byte and 250 characters. Two full buffers have gone out, and 51
    // bytes wait for Close.
    EXPECT_EQ(file.writes, (std::vector<UINT>{100, 100})) << "only full buffers before Flush";
    ar.Close();
  }
  EXPECT_EQ(file.writes, (std::vector<UINT>{100, 100, 51}));
  EXPECT_EQ(file.GetLength(), 251u);

  file.SeekToBegin();
  file.reads.clear();
  CArchive ar(&file, CArchive::load, 100);
  BYTE length = 0;
  ar >> length;
  EXPECT_EQ(length, 250);
  EXPECT_EQ(file.reads, (std::vector<UINT>{100}));
  char rest[250];
  // The first extraction fetched 100 bytes and used one. The 99 left are taken first; the other
  // 151 need two more reads of 100, the last of which finds 51.
  EXPECT_EQ(ar.Read(rest, sizeof(rest)), 250);
  EXPECT_EQ(file.reads, (std::vector<UINT>{100, 100, 100}));
  // At the end of the file Read returns a count of 0, whereas the extraction operators throw.
  EXPECT_EQ(ar.Read(rest, 1), 0);
}

TEST(ArchiveBufferTest, ClosingALoadPutsTheFileBackAfterWhatWasRead) {
  Stream file(Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
  {
    CArchive ar(&file, CArchive::load);
    WORD w = 0;
    ar >> w;
    EXPECT_EQ(file.GetPosition(), 6u) << "read ahead";
    // The archive has taken in 6 bytes and handed out 2, so closing moves the file back by 4.
    // Whoever reads the file next then starts at the third byte.
    ar.Close();
  }
  EXPECT_EQ(file.GetPosition(), 2u);
  BYTE next = 0;
  file.Read(&next, 1);
  EXPECT_EQ(next, 0x03);
}

TEST(ArchiveBufferTest, DestructorFlushesUnlessUnwinding) {
  CMemFile file;
  {
    // Close is left out on purpose: the destructor has to write the two buffered bytes.
    CArchive ar(&file, CArchive::store);
    ar << static_cast<WORD>(0xBEEF);
  }
  EXPECT_EQ(file.GetLength(), 2u);

  CMemFile other;
  try {
    // The two bytes are still in the buffer when the exception unwinds the archive, and the
    // destructor must then drop them instead of writing half a document.
    CArchive ar(&other, CArchive::store);
    ar << static_cast<WORD>(0xBEEF);
    throw CArchiveException(CArchiveException::generic);
  } catch (const CArchiveException&) {
  }
  EXPECT_EQ(other.GetLength(), 0u) << "an archive that fails writes nothing more";
}

TEST(ArchiveModeTest, WrongDirectionAndClosedArchivesThrow) {
  CMemFile file;
  CArchive storing(&file, CArchive::store);
  EXPECT_TRUE(storing.IsStoring());
  EXPECT_FALSE(storing.IsLoading());
  EXPECT_EQ(storing.GetFile(), &file);
  WORD w = 0;
  CObject* object = nullptr;
  EXPECT_EQ(ArchiveCause([&] { storing >> w; }), CArchiveException::writeOnly);
  EXPECT_EQ(ArchiveCause([&] { storing.ReadObject(nullptr); }), CArchiveException::writeOnly);
  // The checks of direction come before this, as a closed archive answers with the cause generic.
  storing.Close();
  EXPECT_EQ(ArchiveCause([&] { storing << w; }), CArchiveException::generic);

  Stream input(Bytes{0x00, 0x00});
  CArchive loading(&input, CArchive::load);
  EXPECT_TRUE(loading.IsLoading());
  EXPECT_EQ(ArchiveCause([&] { loading << w; }), CArchiveException::readOnly);
  // The pointer is null here, and storing even a null object into a loading archive is refused.
  EXPECT_EQ(ArchiveCause([&] { loading << object; }), CArchiveException::readOnly);
  EXPECT_EQ(ArchiveCause([&] { loading.Write("x", 1); }), CArchiveException::readOnly);
}

TEST(ArchiveCollectionsTest, ObjectAndStringLists) {
  CStr a("a");
  CObList list;
  list.AddTail(&a);
  list.AddTail(nullptr);
  list.AddTail(&a);
  // The count 3 comes first, then the new object with class 1 and index 2, a null as 00 00, and
  // the same object again as 02 00.
  const Bytes listBytes =
      Concat({{0x03, 0x00}, NewClassRecord(1, "CStr"), {0x01, 'a'}, {0x00, 0x00}, {0x02, 0x00}});
  EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }), listBytes);
  {
    Stream file(listBytes);
    CArchive ar(&file, CArchive::load);
    CObList loaded;
    loaded.AddTail(nullptr);
    loaded.Serialize(ar);
    ASSERT_EQ(loaded.GetCount(), 4) << "loading appends";
    // Entries 1 and 3 are the same object, so one owner takes it. The list does not delete what it
    // points to.
    std::unique_ptr<CObject> owner(loaded.GetAt(loaded.FindIndex(1)));
    EXPECT_STREQ(static_cast<CStr*>(owner.get())->text, "a");
    EXPECT_EQ(loaded.GetAt(loaded.FindIndex(2)), nullptr);
    EXPECT_EQ(loaded.GetTail(), owner.get());
  }

  CStringList strings;
  strings.AddTail("a");
  strings.AddTail("bc");
  const Bytes stringBytes = {0x02, 0x00, 0x01, 'a', 0x02, 'b', 'c'};
  EXPECT_EQ(Stored([&](CArchive& ar) { strings.Serialize(ar); }), stringBytes);
  Stream file(stringBytes);
  CArchive ar(&file, CArchive::load);
  CStringList loaded;
  loaded.Serialize(ar);
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_STREQ(loaded.GetHead(), "a");
  EXPECT_STREQ(loaded.GetTail(), "bc");

  // A list is an object of its own class in a stream.
  EXPECT_EQ(Stored([&](CArchive& out) { out << &strings; }),
            Concat({NewClassRecord(1, "CStringList"), stringBytes}));
}

TEST(ArchiveCollectionsTest, MapOfObjects) {
  CStr v("v");
  CMapStringToOb map;
  map["k"] = &v;
  const Bytes oneEntry = Concat({{0x01, 0x00, 0x01, 'k'}, NewClassRecord(1, "CStr"), {0x01, 'v'}});
  EXPECT_EQ(Stored([&](CArchive& ar) { map.Serialize(ar); }), oneEntry);

  // Many entries come back under their keys.
  std::vector<std::unique_ptr<CStr>> values;
  CMapStringToOb big;
  for (int i = 0; i < 50; ++i) {
    values.push_back(std::make_unique<CStr>(("value" + std::to_string(i)).c_str()));
    // The stream's order of entries is not checked for this map; the loaded values are looked up
    // by key instead.
    big[("key" + std::to_string(i)).c_str()] = values.back().get();
  }
  const Bytes bigBytes = Stored([&](CArchive& ar) { big.Serialize(ar); });
  {
    Stream file(bigBytes);
    CArchive ar(&file, CArchive::load);
    CMapStringToOb loaded;
    loaded.Serialize(ar);
    ASSERT_EQ(loaded.GetCount(), 50);
    std::vector<std::unique_ptr<CObject>> owners;
    for (int i = 0; i < 50; ++i) {
      CObject* found = nullptr;
      ASSERT_TRUE(loaded.Lookup(("key" + std::to_string(i)).c_str(), found));
      owners.emplace_back(found);
      EXPECT_EQ(std::string(static_cast<CStr*>(found)->text), "value" + std::to_string(i));
    }
  }
  // The 50 stored values and v remain. The loaded copies were freed with owners at the end of the
  // block.
  EXPECT_EQ(g_live, 51);
}

TEST(ArchiveCollectionsTest, MapLoadDeletesObjectsOfReplacedEntries) {
  const Bytes strRecord = NewClassRecord(1, "CStr");  // class 1
  // "a" -> "1" (object 2), "b" -> object 2 again, "a" -> "2" (object 3), "c" -> "3" (object 4),
  // "c" -> "4" (object 5).
  const Bytes stream = Concat({{0x05, 0x00, 0x01, 'a'},
                               strRecord,
                               {0x01, '1'},
                               {0x01, 'b', 0x02, 0x00},
                               {0x01, 'a', 0x01, 0x80, 0x01, '2'},
                               {0x01, 'c', 0x01, 0x80, 0x01, '3'},
                               {0x01, 'c', 0x01, 0x80, 0x01, '4'}});
  auto before = std::make_unique<CStr>("old");
  CMapStringToOb map;
  // The map gets the sole pointer to this object, because a load deletes what it replaces; an
  // owner kept here would delete it again.
  map["c"] = before.release();  // replaced by the load, so deleted by it
  Stream file(stream);
  CArchive ar(&file, CArchive::load);
  map.Serialize(ar);
  // Five entries are read but they have three different keys. The second "a" replaces object 2,
  // which "b" still holds; the two entries for "c" push out "old" and then "3", which no other key
  // holds.
  ASSERT_EQ(map.GetCount(), 3);
  auto text = [&](LPCSTR key) {
    CObject* found = nullptr;
    EXPECT_TRUE(map.Lookup(key, found));
    return std::string(static_cast<CStr*>(found)->text);
  };
  EXPECT_EQ(text("a"), "2");
  EXPECT_EQ(text("b"), "1") << "an object still held under another key survives";
  EXPECT_EQ(text("c"), "4");
  EXPECT_EQ(g_live, 3) << "'old' and '3' were deleted";
  CString key;
  CObject* object = nullptr;
  // The three keys now hold three different objects, so deleting the value of each entry frees
  // each object once. Two keys with one object would delete it twice.
  for (POSITION at = map.GetStartPosition(); at != nullptr;) {
    map.GetNextAssoc(at, key, object);
    delete object;
  }
  EXPECT_EQ(g_live, 0);
}

}  // namespace
