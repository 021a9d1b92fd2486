// A configuration path as the entries take it: at most CONFIG_MAX_PATH characters, folded to
// lower case. Both entries fold the same way, so whatever one writes the other finds; longer paths
// are refused rather than cut.
#pragma once

#include <string_view>

#include "config/orvcfg.h"

class CConfigPath {
public:
  explicit CConfigPath(LPCSTR path);
  explicit CConfigPath(std::string_view path);

  bool valid() const { return m_bValid; }
  std::string_view view() const { return std::string_view(m_szPath, m_nLength); }

  // The caller's path as it stands, when it is within the limit.
  static bool Within(LPCSTR path, std::string_view& raw);

private:
  void Fold(std::string_view path);

  char m_szPath[CONFIG_MAX_PATH + 1] = {};
  std::size_t m_nLength = 0;
  bool m_bValid = false;
};
