/*
 * Moves numbers, strings and object graphs between memory and a CFile through one buffer, low byte
 * first. An archive either loads or stores for its whole life; reads and writes check that
 * direction and then pass through Take or Put. Classes and objects share one numbering in order of
 * first appearance, and a later mention writes just the number. The reader rebuilds the numbering
 * as it goes, so both sides must add entries in the same order. Stored bytes may stay in the
 * buffer until Flush or Close.
 */
#include "platform/classlib/archive.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// The word before an object is 0 for null, an index for an object already seen, 0x8000 | index for
// a known class, or 0xFFFF for a new class. Indices must therefore stay below 0x7FFF, which with
// the class bit would read as a new class.
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Longer class names are refused on both sides: the Win16 reader kept them in a 64-byte buffer.
constexpr WORD kMaxClassNameLength = 63;
// The longest length the word form can carry, as the reader refuses 0xFFFF.
constexpr int kMaxStringLength = 0xFFFE;

[[noreturn]] void Fail(int cause) { throw CArchiveException(cause); }

}  // namespace

// A size of 0 or less gives 512 bytes, and larger ones are capped at 0xFFFF. `loaded_` starts with
// one unused entry, so that real indices begin at 1 and 0 stays free for null.
CArchive::CArchive(CFile* file, UINT mode, int bufSize)
    : file_(file),
      loading_((mode & load) != 0),
      uncaught_at_start_(std::uncaught_exceptions()),
      buffer_(static_cast<std::size_t>(bufSize > 0 ? std::min(bufSize, 0xFFFF) : 512)),
      loaded_(1) {}

// Does not flush while an exception that began after construction unwinds the stack. Comparing
// counts, not testing for zero, lets an archive made during an earlier unwinding still close.
// Errors from Close are swallowed here, so a caller who must know of a failed write calls Close
// itself.
CArchive::~CArchive() {
  if (closed_ || std::uncaught_exceptions() > uncaught_at_start_) return;
  try {
    Close();
  } catch (...) {
  }
}

void CArchive::CheckStoring() const {
  if (closed_) Fail(CArchiveException::generic);
  if (loading_) Fail(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const {
  if (closed_) Fail(CArchiveException::generic);
  if (!loading_) Fail(CArchiveException::writeOnly);
}

// The buffer is written out only when it is full and more bytes follow. With 500 of 512 bytes
// held, a Put of 20 copies 12, writes 512 and keeps the last 8.
void CArchive::Put(const void* data, std::size_t size) {
  const BYTE* bytes = static_cast<const BYTE*>(data);
  while (size > 0) {
    if (cursor_ == buffer_.size()) {
      file_->Write(buffer_.data(), static_cast<UINT>(cursor_));
      cursor_ = 0;
    }
    std::size_t part = std::min(size, buffer_.size() - cursor_);
    std::memcpy(buffer_.data() + cursor_, bytes, part);
    cursor_ += part;
    bytes += part;
    size -= part;
  }
}

void CArchive::PutWord(WORD value) {
  const BYTE bytes[2] = {LOBYTE(value), HIBYTE(value)};
  Put(bytes, sizeof(bytes));
}

// Returns fewer bytes than asked only when the file gives no more. TakeExact turns that into an
// exception; Read passes the count on to its caller.
std::size_t CArchive::Take(void* data, std::size_t size) {
  BYTE* bytes = static_cast<BYTE*>(data);
  std::size_t done = 0;
  while (done < size) {
    if (cursor_ == filled_) {
      cursor_ = 0;
      filled_ = file_->Read(buffer_.data(), static_cast<UINT>(buffer_.size()));
      if (filled_ == 0) break;
    }
    std::size_t part = std::min(size - done, filled_ - cursor_);
    std::memcpy(bytes + done, buffer_.data() + cursor_, part);
    cursor_ += part;
    done += part;
  }
  return done;
}

void CArchive::TakeExact(void* data, std::size_t size) {
  if (Take(data, size) != size) Fail(CArchiveException::endOfFile);
}

WORD CArchive::TakeWord() {
  BYTE bytes[2];
  TakeExact(bytes, sizeof(bytes));
  return MAKEWORD(bytes[0], bytes[1]);
}

UINT CArchive::Read(void* buffer, UINT count) {
  CheckLoading();
  return static_cast<UINT>(Take(buffer, count));
}

void CArchive::Write(const void* buffer, UINT count) {
  CheckStoring();
  Put(buffer, count);
}

void CArchive::Flush() {
  if (closed_) return;
  if (loading_) {
    // The buffer has read ahead of the caller. After 512 bytes read and 100 taken, the file is
    // moved back by 412, so that it stands where the caller stopped.
    const std::size_t unread = filled_ - cursor_;
    cursor_ = filled_ = 0;
    if (unread > 0) file_->Seek(-static_cast<LONG>(unread), CFile::current);
    return;
  }
  if (cursor_ > 0) {
    const std::size_t held = cursor_;
    // Cleared before the write: if Write throws, a later Flush does not send the same bytes again.
    cursor_ = 0;
    file_->Write(buffer_.data(), static_cast<UINT>(held));
  }
  file_->Flush();
}

void CArchive::Close() {
  if (closed_) return;
  Flush();
  // Set only after the flush, because Flush does nothing on a closed archive. If the flush throws,
  // the archive stays open.
  closed_ = true;
}

CArchive& CArchive::operator<<(BYTE value) {
  CheckStoring();
  Put(&value, 1);
  return *this;
}

CArchive& CArchive::operator<<(WORD value) {
  CheckStoring();
  PutWord(value);
  return *this;
}

// Stored as its bit pattern, so -1 is written as 0xFFFF and comes back as -1.
CArchive& CArchive::operator<<(short value) { return *this << static_cast<WORD>(value); }

CArchive& CArchive::operator<<(DWORD value) {
  CheckStoring();
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  Put(bytes, sizeof(bytes));
  return *this;
}

CArchive& CArchive::operator<<(LONG value) { return *this << static_cast<DWORD>(value); }

CArchive& CArchive::operator>>(BYTE& value) {
  CheckLoading();
  TakeExact(&value, 1);
  return *this;
}

CArchive& CArchive::operator>>(WORD& value) {
  CheckLoading();
  value = TakeWord();
  return *this;
}

CArchive& CArchive::operator>>(short& value) {
  WORD word;
  *this >> word;
  value = static_cast<short>(word);
  return *this;
}

CArchive& CArchive::operator>>(DWORD& value) {
  CheckLoading();
  BYTE bytes[4];
  TakeExact(bytes, sizeof(bytes));
  value = MAKELONG(MAKEWORD(bytes[0], bytes[1]), MAKEWORD(bytes[2], bytes[3]));
  return *this;
}

CArchive& CArchive::operator>>(LONG& value) {
  DWORD dword;
  *this >> dword;
  value = static_cast<LONG>(dword);
  return *this;
}

void CArchive::WriteCount(DWORD count) {
  // A larger count is refused because the cast would cut it: 0x10000 would be stored as 0.
  if (count > 0xFFFF) Fail(CArchiveException::generic);
  *this << static_cast<WORD>(count);
}

WORD CArchive::ReadCount() {
  WORD count;
  *this >> count;
  return count;
}

WORD CArchive::NextStoreIndex() {
  if (next_index_ > kMaxIndex) Fail(CArchiveException::badIndex);
  return next_index_++;
}

// The reading side of NextStoreIndex, with the same limit. The index returned is the position of
// the new entry.
WORD CArchive::AddLoaded(const LoadedEntry& entry) {
  if (loaded_.size() > kMaxIndex) Fail(CArchiveException::badIndex);
  loaded_.push_back(entry);
  return static_cast<WORD>(loaded_.size() - 1);
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
  CheckStoring();
  if (runtimeClass == nullptr || runtimeClass->m_wSchema == orv::classlib::kNotSerializable) {
    Fail(CArchiveException::badClass);
  }
  if (auto known = stored_classes_.find(runtimeClass); known != stored_classes_.end()) {
    PutWord(static_cast<WORD>(kClassTag | known->second));
    return;
  }
  const std::size_t length = std::strlen(runtimeClass->m_lpszClassName);
  if (length > kMaxClassNameLength) Fail(CArchiveException::badClass);
  // Taken before anything is written, so that running out of indices leaves no half class record
  // in the stream.
  const WORD index = NextStoreIndex();
  PutWord(kNewClassTag);
  PutWord(runtimeClass->m_wSchema);
  PutWord(static_cast<WORD>(length));
  Put(runtimeClass->m_lpszClassName, length);
  stored_classes_.emplace(runtimeClass, index);
}

// Two new objects of one class and then the first again give: 0xFFFF with the class record (class
// 1, object 2), then 0x8001 (object 3), then 0x0002. Objects are recognised by address, so they
// must live until storing ends; a new object at a reused address would be written as a reference
// to the old one.
void CArchive::WriteObject(const CObject* object) {
  CheckStoring();
  if (object == nullptr) {
    PutWord(0);
    return;
  }
  if (auto known = stored_objects_.find(object); known != stored_objects_.end()) {
    PutWord(known->second);
    return;
  }
  WriteClass(object->GetRuntimeClass());
  // Registered before Serialize, so that an object reached again through its own members is
  // written as an index and does not recurse without end.
  stored_objects_.emplace(object, NextStoreIndex());
  // Serialize is not const, but storing leaves the object as it was.
  const_cast<CObject*>(object)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClassOfTag(WORD tag) {
  if (tag == kNewClassTag) {
    const WORD schema = TakeWord();
    const WORD length = TakeWord();
    if (length > kMaxClassNameLength) Fail(CArchiveException::badClass);
    // The extra zeroed byte ends the name even at the full 63 characters.
    char name[kMaxClassNameLength + 1] = {};
    TakeExact(name, length);
    // A zero inside the name would make FromName look up a shorter name than the stream gave.
    if (std::memchr(name, '\0', length) != nullptr) Fail(CArchiveException::badClass);
    CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
    if (runtimeClass == nullptr) Fail(CArchiveException::badClass);
    if (runtimeClass->m_wSchema != schema) Fail(CArchiveException::badSchema);
    AddLoaded({Loaded::Class, runtimeClass, nullptr});
    return runtimeClass;
  }
  if ((tag & kClassTag) == 0) Fail(CArchiveException::badIndex);
  const WORD index = tag & ~kClassTag;
  // 0x8001 names entry 1, which must exist and be a class; an object's entry has no runtimeClass
  // to return.
  if (index >= loaded_.size() || loaded_[index].kind != Loaded::Class) {
    Fail(CArchiveException::badIndex);
  }
  return loaded_[index].runtimeClass;
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, UINT* schema) {
  CheckLoading();
  CRuntimeClass* runtimeClass = ReadClassOfTag(TakeWord());
  if (expected != nullptr && !runtimeClass->IsDerivedFrom(expected)) {
    Fail(CArchiveException::badClass);
  }
  if (schema != nullptr) *schema = runtimeClass->m_wSchema;
  return runtimeClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
  CheckLoading();
  const WORD tag = TakeWord();
  if (tag == 0) return nullptr;
  if ((tag & kClassTag) == 0) {
    if (tag >= loaded_.size() || loaded_[tag].kind != Loaded::Object) {
      Fail(CArchiveException::badIndex);
    }
    // This is the pointer handed out at the first mention, not a copy, so the caller must not
    // delete it twice.
    CObject* object = loaded_[tag].object;
    if (expected != nullptr && !object->IsKindOf(expected)) Fail(CArchiveException::badClass);
    return object;
  }

  CRuntimeClass* runtimeClass = ReadClassOfTag(tag);
  // The type is checked before the object is made, so an unexpected class never gets to run its
  // Serialize.
  if (expected != nullptr && !runtimeClass->IsDerivedFrom(expected)) {
    Fail(CArchiveException::badClass);
  }
  std::unique_ptr<CObject> object(runtimeClass->CreateObject());
  if (object == nullptr) Fail(CArchiveException::badClass);
  // Added after its class and before its contents, as WriteObject numbers them. Members that point
  // back to this object can then find it.
  const WORD index = AddLoaded({Loaded::Object, nullptr, object.get()});
  try {
    object->Serialize(*this);
  } catch (...) {
    // The half-read object dies here; a later reference to its index is a damaged stream.
    loaded_[index] = {};
    throw;
  }
  // Ownership passes to the caller; the table keeps a plain pointer for later references.
  return object.release();
}

// Lengths up to 254 take one byte, longer ones 0xFF and a word: 5 is written as 05, 300 as FF 2C
// 01, each followed by the characters without a terminator.
CArchive& operator<<(CArchive& ar, const CString& text) {
  const int length = text.GetLength();
  if (length > kMaxStringLength) Fail(CArchiveException::generic);
  if (length < 0xFF) {
    ar << static_cast<BYTE>(length);
  } else {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
  }
  ar.Write(static_cast<LPCSTR>(text), static_cast<UINT>(length));
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& text) {
  BYTE shortLength;
  ar >> shortLength;
  int length = shortLength;
  if (shortLength == 0xFF) {
    WORD longLength;
    ar >> longLength;
    // 0xFFFF announces a longer form that 16-bit archives never wrote.
    if (longLength == 0xFFFF) Fail(CArchiveException::generic);
    length = longLength;
  }
  // Read into a separate string, so that `text` keeps its old value when the stream ends early.
  CString read;
  LPSTR characters = read.GetBufferSetLength(length);
  if (ar.Read(characters, static_cast<UINT>(length)) != length) {
    Fail(CArchiveException::endOfFile);
  }
  text = read;
  return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* object) {
  ar.WriteObject(object);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object) {
  // No class is expected here, so whatever the stream holds is accepted; a caller who needs a
  // certain class passes it to ReadObject.
  object = ar.ReadObject(nullptr);
  return ar;
}
