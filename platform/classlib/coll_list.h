// The list classes, CObList, CPtrList and CStringList: doubly linked lists walked with POSITION.
// A POSITION stays valid until its own element is removed. The lists of pointers do not own what
// they point to.
#pragma once

#include <memory>
#include <vector>

#include "platform/classlib/cstring.h"
#include "platform/classlib/object.h"

namespace orv::classlib {
struct PositionTag;
}  // namespace orv::classlib
using POSITION = orv::classlib::PositionTag*;

namespace orv::classlib {

// Nodes in blocks of blockSize, handed out and taken back through a free list threaded through
// their `next` member. Nodes keep their addresses until Clear.
template <class Node>
class NodePool {
public:
  explicit NodePool(int blockSize) : block_size_(blockSize > 0 ? blockSize : 10) {}

  Node* Take() {
    if (free_ == nullptr) Grow();
    Node* node = free_;
    free_ = node->next;
    return node;
  }
  void Give(Node* node) {
    node->next = free_;
    free_ = node;
  }
  void Clear() {
    blocks_.clear();
    free_ = nullptr;
  }

private:
  void Grow() {
    auto block = std::make_unique<Node[]>(static_cast<std::size_t>(block_size_));
    for (int i = block_size_ - 1; i >= 0; --i) Give(&block[i]);
    blocks_.push_back(std::move(block));
  }

  int block_size_;
  std::vector<std::unique_ptr<Node[]>> blocks_;
  Node* free_ = nullptr;
};

// The list behind the named list classes. T is the element, Arg how one is passed in. Heads,
// tails and positions of an empty list or a null POSITION are programming errors (asserted).
template <class T, class Arg>
class ORV_API ListCore {
public:
  explicit ListCore(int blockSize = 10);
  ~ListCore();
  ListCore(const ListCore&) = delete;
  ListCore& operator=(const ListCore&) = delete;

  int GetCount() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }

  T& GetHead();
  const T& GetHead() const;
  T& GetTail();
  const T& GetTail() const;
  T RemoveHead();
  T RemoveTail();
  POSITION AddHead(Arg value);
  POSITION AddTail(Arg value);
  void RemoveAll();

  POSITION GetHeadPosition() const { return ToPosition(head_); }
  POSITION GetTailPosition() const { return ToPosition(tail_); }
  // The element at position; position moves on to the next (previous) one, null past the end.
  T& GetNext(POSITION& position);
  const T& GetNext(POSITION& position) const;
  T& GetPrev(POSITION& position);
  const T& GetPrev(POSITION& position) const;

  T& GetAt(POSITION position);
  const T& GetAt(POSITION position) const;
  void SetAt(POSITION position, Arg value);
  void RemoveAt(POSITION position);
  // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION position, Arg value);
  POSITION InsertAfter(POSITION position, Arg value);

  // The first match after startAfter (from the head when null), or null.
  POSITION Find(Arg value, POSITION startAfter = nullptr) const;
  // The position of the zero-based index, or null when out of range.
  POSITION FindIndex(int index) const;

private:
  struct Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    T data{};
  };

  static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
  static Node* ToNode(POSITION position) { return reinterpret_cast<Node*>(position); }
  Node* NewNode(Node* prev, Node* next, Arg value);
  void FreeNode(Node* node);

  NodePool<Node> pool_;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
};

extern template class ListCore<CObject*, CObject*>;
extern template class ListCore<void*, void*>;
extern template class ListCore<CString, const CString&>;

}  // namespace orv::classlib

class ORV_API CObList : public CObject, public orv::classlib::ListCore<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
public:
  explicit CObList(int blockSize = 10) : ListCore(blockSize) {}
  // WORD count, then each object. Loading appends to what the list holds.
  void Serialize(CArchive& ar) override;
};

class ORV_API CPtrList : public CObject, public orv::classlib::ListCore<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
public:
  explicit CPtrList(int blockSize = 10) : ListCore(blockSize) {}
};

class ORV_API CStringList : public CObject,
                            public orv::classlib::ListCore<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
public:
  explicit CStringList(int blockSize = 10) : ListCore(blockSize) {}
  // WORD count, then each string. Loading appends to what the list holds.
  void Serialize(CArchive& ar) override;
};
