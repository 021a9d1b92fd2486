/*
 * Links nodes from a NodePool into a doubly linked list, where a POSITION is simply a node's
 * address. Insertions get a node from NewNode and then hook up its neighbours; removals unhook the
 * node in RemoveAt and pass it to FreeNode. The head, tail and count have to change together with
 * the links. The two Serialize methods walk the list with GetNext to store it and rebuild it with
 * AddTail, which keeps the order.
 */
#include "platform/classlib/coll_list.h"

#include <cassert>

#include "platform/classlib/archive.h"

namespace orv::classlib {

template <class T, class Arg>
ListCore<T, Arg>::ListCore(int blockSize) : pool_(blockSize) {}

template <class T, class Arg>
ListCore<T, Arg>::~ListCore() = default;

// Fills in the new node's own links only; the caller must still point the neighbours, or head_ and
// tail_, at it. Both links are overwritten because `next` still holds the pool's free-list link.
template <class T, class Arg>
typename ListCore<T, Arg>::Node* ListCore<T, Arg>::NewNode(Node* prev, Node* next, Arg value) {
  Node* node = pool_.Take();
  node->prev = prev;
  node->next = next;
  node->data = value;
  ++count_;
  return node;
}

template <class T, class Arg>
void ListCore<T, Arg>::FreeNode(Node* node) {
  // Resets the element now, so that a CString does not keep its text while the node waits in the
  // free list.
  node->data = T{};
  pool_.Give(node);
  // Removing the last element also gives the pool's blocks back. The node's memory is gone after
  // this, so callers must not touch it again.
  if (--count_ == 0) RemoveAll();
}

template <class T, class Arg>
T& ListCore<T, Arg>::GetHead() {
  assert(head_ != nullptr);
  return head_->data;
}

template <class T, class Arg>
const T& ListCore<T, Arg>::GetHead() const {
  assert(head_ != nullptr);
  return head_->data;
}

template <class T, class Arg>
T& ListCore<T, Arg>::GetTail() {
  assert(tail_ != nullptr);
  return tail_->data;
}

template <class T, class Arg>
const T& ListCore<T, Arg>::GetTail() const {
  assert(tail_ != nullptr);
  return tail_->data;
}

template <class T, class Arg>
T ListCore<T, Arg>::RemoveHead() {
  assert(head_ != nullptr);
  // Copied out first, because RemoveAt resets the node's data and may free its block.
  T value = head_->data;
  RemoveAt(ToPosition(head_));
  return value;
}

template <class T, class Arg>
T ListCore<T, Arg>::RemoveTail() {
  assert(tail_ != nullptr);
  T value = tail_->data;
  RemoveAt(ToPosition(tail_));
  return value;
}

template <class T, class Arg>
POSITION ListCore<T, Arg>::AddHead(Arg value) {
  Node* node = NewNode(nullptr, head_, value);
  if (head_ != nullptr) {
    head_->prev = node;
  } else {
    tail_ = node;
  }
  head_ = node;
  return ToPosition(node);
}

template <class T, class Arg>
POSITION ListCore<T, Arg>::AddTail(Arg value) {
  Node* node = NewNode(tail_, nullptr, value);
  if (tail_ != nullptr) {
    tail_->next = node;
  } else {
    head_ = node;
  }
  tail_ = node;
  return ToPosition(node);
}

template <class T, class Arg>
void ListCore<T, Arg>::RemoveAll() {
  // Destroys the nodes together with their blocks, so POSITIONs taken earlier are all invalid from
  // here on. Objects behind pointer elements are not deleted.
  pool_.Clear();
  head_ = tail_ = nullptr;
  count_ = 0;
}

template <class T, class Arg>
T& ListCore<T, Arg>::GetNext(POSITION& position) {
  Node* node = ToNode(position);
  assert(node != nullptr);
  // Moves on before the element is handed out, so a caller may remove the element just returned,
  // using a saved copy of its position, and carry on with the walk.
  position = ToPosition(node->next);
  return node->data;
}

template <class T, class Arg>
const T& ListCore<T, Arg>::GetNext(POSITION& position) const {
  // Casting const away is harmless here: the shared code changes only the caller's position, and
  // the result goes back as a const reference.
  return const_cast<ListCore*>(this)->GetNext(position);
}

template <class T, class Arg>
T& ListCore<T, Arg>::GetPrev(POSITION& position) {
  Node* node = ToNode(position);
  assert(node != nullptr);
  position = ToPosition(node->prev);
  return node->data;
}

template <class T, class Arg>
const T& ListCore<T, Arg>::GetPrev(POSITION& position) const {
  return const_cast<ListCore*>(this)->GetPrev(position);
}

template <class T, class Arg>
T& ListCore<T, Arg>::GetAt(POSITION position) {
  assert(position != nullptr);
  return ToNode(position)->data;
}

template <class T, class Arg>
const T& ListCore<T, Arg>::GetAt(POSITION position) const {
  assert(position != nullptr);
  return ToNode(position)->data;
}

template <class T, class Arg>
void ListCore<T, Arg>::SetAt(POSITION position, Arg value) {
  assert(position != nullptr);
  ToNode(position)->data = value;
}

template <class T, class Arg>
void ListCore<T, Arg>::RemoveAt(POSITION position) {
  Node* node = ToNode(position);
  assert(node != nullptr);
  // A missing neighbour means that the node is at that end, so head_ or tail_ moves instead. For a
  // single element both become null.
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    head_ = node->next;
  }
  if (node->next != nullptr) {
    node->next->prev = node->prev;
  } else {
    tail_ = node->prev;
  }
  FreeNode(node);
}

template <class T, class Arg>
POSITION ListCore<T, Arg>::InsertBefore(POSITION position, Arg value) {
  Node* at = ToNode(position);
  if (at == nullptr) return AddHead(value);
  // To put B before C in the list A, C, the node is made with prev A and next C. A's next is then
  // set through at->prev, so at->prev itself has to change last.
  Node* node = NewNode(at->prev, at, value);
  if (at->prev != nullptr) {
    at->prev->next = node;
  } else {
    head_ = node;
  }
  at->prev = node;
  return ToPosition(node);
}

template <class T, class Arg>
POSITION ListCore<T, Arg>::InsertAfter(POSITION position, Arg value) {
  Node* at = ToNode(position);
  if (at == nullptr) return AddTail(value);
  // Mirror of InsertBefore: at->next is still needed to reach the following node and is
  // overwritten last.
  Node* node = NewNode(at, at->next, value);
  if (at->next != nullptr) {
    at->next->prev = node;
  } else {
    tail_ = node;
  }
  at->next = node;
  return ToPosition(node);
}

template <class T, class Arg>
POSITION ListCore<T, Arg>::Find(Arg value, POSITION startAfter) const {
  // The search leaves out startAfter itself, so passing the last result back in steps through the
  // matches one by one. Pointer lists compare addresses, not the objects behind them.
  Node* node = startAfter != nullptr ? ToNode(startAfter)->next : head_;
  for (; node != nullptr; node = node->next) {
    if (node->data == value) return ToPosition(node);
  }
  return nullptr;
}

template <class T, class Arg>
POSITION ListCore<T, Arg>::FindIndex(int index) const {
  // Checked first, so the walk from the head cannot run off the end. Index 2 takes two steps, and
  // the cost grows with the index.
  if (index < 0 || index >= count_) return nullptr;
  Node* node = head_;
  while (index-- > 0) node = node->next;
  return ToPosition(node);
}

// Only these three element types are instantiated; another needs a line here and an extern
// declaration in the header.
template class ListCore<CObject*, CObject*>;
template class ListCore<void*, void*>;
template class ListCore<CString, const CString&>;

}  // namespace orv::classlib

IMPLEMENT_SERIAL(CObList, CObject, 1)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 1)

void CObList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    // A count too large for a WORD throws here, before any element has been written.
    ar.WriteCount(GetCount());
    for (POSITION at = GetHeadPosition(); at != nullptr;) ar << GetNext(at);
  } else {
    // Does not clear the list first, unlike CObArray; call RemoveAll beforehand to replace the
    // contents. If a read throws, the objects added so far stay in the list.
    for (WORD left = ar.ReadCount(); left > 0; --left) {
      CObject* object = nullptr;
      ar >> object;
      AddTail(object);
    }
  }
}

// Same layout and appending behaviour as CObList, with strings held by value, so nothing loaded is
// left for the caller to delete.
void CStringList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(GetCount());
    for (POSITION at = GetHeadPosition(); at != nullptr;) ar << GetNext(at);
  } else {
    for (WORD left = ar.ReadCount(); left > 0; --left) {
      CString text;
      ar >> text;
      AddTail(text);
    }
  }
}
