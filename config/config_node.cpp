#include "config/config_node.h"

#include <cstring>

#include "config/orvcfg.h"

IMPLEMENT_SERIAL(CConfigNode, CConfigItem, 1)

namespace {

// Splits "\first\rest" into "first" and "\rest"; rest is empty when first is the last component.
struct Step {
  std::string_view component;
  std::string_view rest;
  bool last;
};

Step Split(std::string_view path) {
  std::string_view after = path.substr(1);
  std::size_t cut = after.find('\\');
  if (cut == std::string_view::npos) return {after, {}, true};
  return {after.substr(0, cut), after.substr(cut), false};
}

bool Rooted(std::string_view path) { return !path.empty() && path.front() == '\\'; }

// A component as a map key, without allocating: paths are short.
class Key {
public:
  explicit Key(std::string_view name) : valid_(name.size() < sizeof text_) {
    if (!valid_) return;
    std::memcpy(text_, name.data(), name.size());
    text_[name.size()] = '\0';
  }
  bool valid() const { return valid_; }
  const char* c_str() const { return text_; }

private:
  char text_[128];
  bool valid_;
};

}  // namespace

CConfigNode::CConfigNode() : CConfigItem(CONFIG_NODE), m_mapChildren(10) {}

void CConfigNode::Enter(LPCSTR name, CConfigItem* item) {
  CObject*& entry = m_mapChildren[name];
  delete entry;
  entry = item;
  // Lists of hundreds of entries live under one node; keep its buckets short.
  UINT buckets = m_mapChildren.GetHashTableSize();
  if (static_cast<UINT>(m_mapChildren.GetCount()) > 2 * buckets && buckets < 0x3FFF) {
    m_mapChildren.InitHashTable(static_cast<UINT>(buckets * 4 - 1));
  }
}

CConfigNode::~CConfigNode() { RemoveAll(); }

void CConfigNode::RemoveAll() {
  POSITION position = m_mapChildren.GetStartPosition();
  while (position != nullptr) {
    CString name;
    CObject* child = nullptr;
    m_mapChildren.GetNextAssoc(position, name, child);
    delete child;
  }
  m_mapChildren.RemoveAll();
}

CConfigItem* CConfigNode::Child(std::string_view name) const {
  Key key(name);
  CObject* child = nullptr;
  if (!key.valid() || !m_mapChildren.Lookup(key.c_str(), child)) return nullptr;
  return static_cast<CConfigItem*>(child);
}

CConfigItem* CConfigNode::FindItem(std::string_view path) {
  CConfigNode* node = this;
  for (;;) {
    if (!Rooted(path)) return nullptr;
    Step step = Split(path);
    if (step.last) return step.component.empty() ? node : node->Child(step.component);
    CConfigItem* child = node->Child(step.component);
    if (child == nullptr || !child->IsNode()) return nullptr;
    node = static_cast<CConfigNode*>(child);
    path = step.rest;
  }
}

bool CConfigNode::InsertItem(std::string_view path, CConfigItem* item) {
  CConfigNode* node = this;
  for (;;) {
    if (!Rooted(path)) return false;
    Step step = Split(path);
    Key name(step.component);
    if (step.component.empty() || !name.valid()) return false;
    CConfigItem* child = node->Child(step.component);
    if (step.last) {
      node->Enter(name.c_str(), item);
      return true;
    }
    if (child == nullptr) {
      child = new CConfigNode;
      node->Enter(name.c_str(), child);
    } else if (!child->IsNode()) {
      return false;
    }
    node = static_cast<CConfigNode*>(child);
    path = step.rest;
  }
}

bool CConfigNode::DeleteItem(std::string_view path) {
  if (!Rooted(path)) return false;
  Step step = Split(path);
  if (step.component.empty()) return false;
  CConfigItem* child = Child(step.component);
  if (child == nullptr) return false;
  Key name(step.component);
  if (step.last) {
    m_mapChildren.RemoveKey(name.c_str());
    delete child;
    return true;
  }
  if (!child->IsNode()) return false;
  auto* inner = static_cast<CConfigNode*>(child);
  if (!inner->DeleteItem(step.rest)) return false;
  if (inner->IsEmpty()) {
    m_mapChildren.RemoveKey(name.c_str());
    delete inner;
  }
  return true;
}

bool CConfigNode::ListChildren(char* buffer, std::size_t size) const {
  if (m_mapChildren.IsEmpty()) {
    if (size < 2) return false;
    buffer[0] = buffer[1] = '\0';
    return true;
  }
  std::size_t used = 0;
  POSITION position = m_mapChildren.GetStartPosition();
  while (position != nullptr) {
    CString name;
    CObject* child = nullptr;
    m_mapChildren.GetNextAssoc(position, name, child);
    std::size_t length = static_cast<std::size_t>(name.GetLength());
    if (length + 1 >= size - used) return false;
    std::memcpy(buffer + used, static_cast<LPCSTR>(name), length + 1);
    used += length + 1;
  }
  buffer[used] = '\0';
  return true;
}

void CConfigNode::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(m_mapChildren.GetCount());
    POSITION position = m_mapChildren.GetStartPosition();
    while (position != nullptr) {
      CString name;
      CObject* child = nullptr;
      m_mapChildren.GetNextAssoc(position, name, child);
      ar << name;
      ar << child;
    }
    return;
  }
  WORD count = 0;
  ar >> count;
  SetLoadState(LoadState::Reading);
  for (WORD i = 0; i < count; ++i) {
    CString name;
    ar >> name;
    auto* item = static_cast<CConfigItem*>(ar.ReadObject(RUNTIME_CLASS(CConfigItem)));
    // An object the file has named before belongs to the tree already (or is a node still
    // being read around this one): it cannot enter again.
    if (item == nullptr || item->GetLoadState() != LoadState::Free) {
      AfxThrowArchiveException(CArchiveException::badIndex);
    }
    // Only the item classes stand in the tree, under names a path can reach.
    if (item->GetRuntimeClass() == RUNTIME_CLASS(CConfigItem) || name.IsEmpty() ||
        std::strchr(name, '\\') != nullptr) {
      delete item;
      AfxThrowArchiveException(CArchiveException::badClass);
    }
    // Entered once its whole value has been read: damage further on leaves what came before.
    Enter(name, item);  // a later entry of the same name replaces an earlier one
    item->SetLoadState(LoadState::Entered);
  }
  SetLoadState(LoadState::Free);
}
