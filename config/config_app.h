// The library object of the configuration store: the tree and the data file it lives in
// between runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/config_node.h"

class CConfigApp {
public:
  explicit CConfigApp(HINSTANCE instance);

  CConfigNode& Root() { return m_root; }
  // The item at a caller's path, or null (also for a path beyond the limit). Found items are
  // remembered under the path as the caller spelled it: programs read the same settings again
  // and again.
  CConfigItem* Find(LPCSTR path);
  // Forgets the remembered items; called whenever the tree's shape changes.
  void TreeChanged() { m_found.clear(); }
  const std::string& DataFilePath() const { return m_strDataFile; }

  // Settles the data file's path and fills the tree from it. A missing or damaged file leaves
  // what could be read completely.
  void LoadTree();
  // Writes the whole tree. The old file is replaced only once the new one is complete, so a
  // failure leaves it as it was; nothing is reported.
  void SaveTree();

private:
  void SettlePath();

  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
  };

  HINSTANCE m_hInstance;
  std::string m_strDataFile;
  CConfigNode m_root;
  std::unordered_map<std::string, CConfigItem*, PathHash, std::equal_to<>> m_found;
};

// The store of the running session, or null outside the library's lifetime.
CConfigApp* TheConfigApp();
