/*
 * Keeps the elements in one std::vector, with asserts guarding the index rules. The calls that may
 * write past the end (SetAtGrow, InsertAt, InsertArrayAt) first pad with SetSize, then store.
 * Serialize builds on the same calls, and removing or replacing elements drops pointers without
 * deleting the objects.
 */
#include "platform/classlib/coll_array.h"

#include <cassert>

#include "platform/classlib/archive.h"

namespace orv::classlib {

template <class T, class Arg>
ArrayCore<T, Arg>::ArrayCore() = default;

template <class T, class Arg>
ArrayCore<T, Arg>::~ArrayCore() = default;

template <class T, class Arg>
void ArrayCore<T, Arg>::SetSize(int newSize, int) {
  assert(newSize >= 0);
  // Where asserts are compiled out, a negative size empties the array.
  data_.resize(newSize > 0 ? static_cast<std::size_t>(newSize) : 0);
}

template <class T, class Arg>
T ArrayCore<T, Arg>::GetAt(int index) const {
  assert(index >= 0 && index < GetSize());
  return data_[static_cast<std::size_t>(index)];
}

template <class T, class Arg>
void ArrayCore<T, Arg>::SetAt(int index, Arg element) {
  assert(index >= 0 && index < GetSize());
  data_[static_cast<std::size_t>(index)] = element;
}

template <class T, class Arg>
T& ArrayCore<T, Arg>::ElementAt(int index) {
  assert(index >= 0 && index < GetSize());
  return data_[static_cast<std::size_t>(index)];
}

template <class T, class Arg>
void ArrayCore<T, Arg>::SetAtGrow(int index, Arg element) {
  assert(index >= 0);
  // Setting index 5 in an array of 2 makes the size 6, with nulls at 2 to 4.
  if (index >= GetSize()) SetSize(index + 1);
  data_[static_cast<std::size_t>(index)] = element;
}

template <class T, class Arg>
int ArrayCore<T, Arg>::Add(Arg element) {
  data_.push_back(element);
  return GetUpperBound();
}

template <class T, class Arg>
int ArrayCore<T, Arg>::Append(const ArrayCore& other) {
  int first = GetSize();
  if (&other == this) {
    // A vector may not insert a range of itself, since growing would invalidate the source
    // iterators; hence the copy.
    std::vector<T> copy = other.data_;
    data_.insert(data_.end(), copy.begin(), copy.end());
  } else {
    data_.insert(data_.end(), other.data_.begin(), other.data_.end());
  }
  return first;
}

template <class T, class Arg>
void ArrayCore<T, Arg>::Copy(const ArrayCore& other) {
  if (&other != this) data_ = other.data_;
}

template <class T, class Arg>
void ArrayCore<T, Arg>::InsertAt(int index, Arg element, int count) {
  assert(index >= 0 && count >= 0);
  if (count <= 0) return;
  // Inserting 3 copies at index 4 of an array of 2 pads it to 4, then inserts, for a size of 7.
  if (index > GetSize()) SetSize(index);
  data_.insert(data_.begin() + index, static_cast<std::size_t>(count), element);
}

template <class T, class Arg>
void ArrayCore<T, Arg>::InsertArrayAt(int startIndex, const ArrayCore& other) {
  assert(startIndex >= 0);
  if (other.data_.empty()) return;
  // Copied before SetSize, because other may be this array and padding would then change the
  // source too.
  std::vector<T> copy = other.data_;
  if (startIndex > GetSize()) SetSize(startIndex);
  data_.insert(data_.begin() + startIndex, copy.begin(), copy.end());
}

template <class T, class Arg>
void ArrayCore<T, Arg>::RemoveAt(int index, int count) {
  assert(index >= 0 && count >= 0 && index + count <= GetSize());
  auto first = data_.begin() + index;
  data_.erase(first, first + count);
}

// The member definitions are visible only here, so an element type needs an instantiation in this
// place and an extern declaration in the header.
template class ArrayCore<CObject*, CObject*>;

}  // namespace orv::classlib

IMPLEMENT_SERIAL(CObArray, CObject, 1)

void CObArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(GetSize());
    for (int i = 0; i < GetSize(); ++i) ar << GetAt(i);
  } else {
    // Read before RemoveAll, so a failure to read the count leaves the old contents in place.
    WORD count = ar.ReadCount();
    RemoveAll();
    for (WORD i = 0; i < count; ++i) {
      CObject* object = nullptr;
      ar >> object;
      Add(object);
    }
  }
}
