/*
 * Checks a path against the length limit and keeps a lower-cased copy; a null or overlong path
 * never reaches Fold, so the object stays invalid.
 */
#include "config/config_path.h"

#include <cstring>

#include "platform/kernel/ansi.h"

bool CConfigPath::Within(LPCSTR path, std::string_view& raw) {
  if (path == nullptr) return false;
  // Scanning stops at 80 characters, enough to tell 79, accepted, from anything longer.
  std::size_t length = strnlen(path, CONFIG_MAX_PATH + 1);
  if (length > CONFIG_MAX_PATH) return false;
  raw = std::string_view(path, length);
  return true;
}

CConfigPath::CConfigPath(LPCSTR path) {
  std::string_view raw;
  if (Within(path, raw)) Fold(raw);
}

CConfigPath::CConfigPath(std::string_view path) {
  if (path.size() <= CONFIG_MAX_PATH) Fold(path);
}

void CConfigPath::Fold(std::string_view path) {
  std::memcpy(m_szPath, path.data(), path.size());
  m_nLength = path.size();
  AnsiLowerBuff(m_szPath, static_cast<UINT>(m_nLength));
  m_bValid = true;
}
