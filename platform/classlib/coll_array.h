// The array class CObArray: a growable array of CObject pointers indexed from 0. It does not own
// what it points to. Indexes outside 0..GetUpperBound() are programming errors (asserted) for
// GetAt, SetAt, ElementAt and operator[]; SetAtGrow and InsertAt grow the array instead.
#pragma once

#include <vector>

#include "platform/classlib/object.h"

namespace orv::classlib {

// The array behind the named array classes. T is the element, Arg how one is passed in. New
// elements are value-initialised (null pointers).
template <class T, class Arg>
class ORV_API ArrayCore {
public:
  ArrayCore();
  ~ArrayCore();
  ArrayCore(const ArrayCore&) = delete;
  ArrayCore& operator=(const ArrayCore&) = delete;

  int GetSize() const { return static_cast<int>(data_.size()); }
  int GetUpperBound() const { return GetSize() - 1; }
  // Grows with null elements or cuts the tail off; growBy is taken for compatibility (the
  // array grows as its storage sees fit).
  void SetSize(int newSize, int growBy = -1);
  void FreeExtra() { data_.shrink_to_fit(); }
  void RemoveAll() { data_.clear(); }

  T GetAt(int index) const;
  void SetAt(int index, Arg element);
  T& ElementAt(int index);
  T operator[](int index) const { return GetAt(index); }
  T& operator[](int index) { return ElementAt(index); }
  // The elements in order; nullptr for an empty array. Valid until the size changes.
  const T* GetData() const { return data_.empty() ? nullptr : data_.data(); }
  T* GetData() { return data_.empty() ? nullptr : data_.data(); }

  // Sets the element, growing the array first when index is beyond the end.
  void SetAtGrow(int index, Arg element);
  // Appends; the new element's index.
  int Add(Arg element);
  // Appends every element of other; the index of the first one appended.
  int Append(const ArrayCore& other);
  void Copy(const ArrayCore& other);

  // count copies of element in front of index; an index beyond the end grows the array first.
  void InsertAt(int index, Arg element, int count = 1);
  // The elements of other in front of startIndex; beyond the end grows the array first.
  void InsertArrayAt(int startIndex, const ArrayCore& other);
  void RemoveAt(int index, int count = 1);

private:
  std::vector<T> data_;
};

extern template class ArrayCore<CObject*, CObject*>;

}  // namespace orv::classlib

class ORV_API CObArray : public CObject, public orv::classlib::ArrayCore<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
public:
  CObArray() = default;

  using ArrayCore::InsertAt;
  // The elements of the other array in front of startIndex.
  void InsertAt(int startIndex, const CObArray* other) { InsertArrayAt(startIndex, *other); }
  // WORD count, then each object. Loading replaces what the array held (without deleting it).
  void Serialize(CArchive& ar) override;
};
