// A node of the configuration tree: its children by name. The tree walks (find, insert, delete,
// list) run from a node down a path.
#pragma once

#include <string_view>

#include "config/config_item.h"

class CConfigNode : public CConfigItem {
  DECLARE_SERIAL(CConfigNode)

public:
  CConfigNode();
  ~CConfigNode() override;

  bool IsNode() const override { return true; }
  void Serialize(CArchive& ar) override;

  // `path` begins with a backslash and names an item below this node ("\" names the node).
  CConfigItem* FindItem(std::string_view path);
  // Hangs `item` at `path`, creating the nodes on the way; an item of that name is replaced and
  // freed. On failure the caller keeps `item`.
  bool InsertItem(std::string_view path, CConfigItem* item);
  // Deletes the item or subtree at `path` and every node that this leaves empty on the way.
  bool DeleteItem(std::string_view path);
  // The children's names, each with its NUL, then one more NUL; false when they do not fit.
  bool ListChildren(char* buffer, std::size_t size) const;

  bool IsEmpty() const { return m_mapChildren.IsEmpty(); }
  int GetCount() const { return m_mapChildren.GetCount(); }
  CConfigItem* Child(std::string_view name) const;
  void RemoveAll();

private:
  // Enters `item` under `name`; an item that had the name is freed.
  void Enter(LPCSTR name, CConfigItem* item);

  CMapStringToOb m_mapChildren;
};
