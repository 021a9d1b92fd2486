/*
 * Implements the leaf values of the configuration tree, moving them through untyped buffers and a
 * CArchive. Numbers share one template that copies exactly sizeof(T) bytes, texts are bounded by
 * their NUL, and blocks by the size passed in. Serialize carries the value alone, so its loading
 * branch has to mirror the storing branch in order and width.
 */
#include "config/config_item.h"

#include <cstring>

#include "config/orvcfg.h"

IMPLEMENT_SERIAL(CConfigItem, CObject, 1)
IMPLEMENT_SERIAL(CConfigByte, CConfigItem, 1)
IMPLEMENT_SERIAL(CConfigWord, CConfigItem, 1)
IMPLEMENT_SERIAL(CConfigDWord, CConfigItem, 1)
IMPLEMENT_SERIAL(CConfigString, CConfigItem, 1)
IMPLEMENT_SERIAL(CConfigBinary, CConfigItem, 1)

void CConfigItem::GetValue(void*, DWORD) const {}

void CConfigItem::SetValue(const void*, DWORD) {}

template <class T>
void CConfigNumber<T>::GetValue(void* buffer, DWORD) const {
  std::memcpy(buffer, &m_value, sizeof m_value);
}

template <class T>
void CConfigNumber<T>::SetValue(const void* data, DWORD) {
  std::memcpy(&m_value, data, sizeof m_value);
}

template <class T>
void CConfigNumber<T>::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_value;
  } else {
    ar >> m_value;
  }
}

// The template's member bodies stand in this source file, so each width other sources use must be
// instantiated here.
template class CConfigNumber<BYTE>;
template class CConfigNumber<WORD>;
template class CConfigNumber<DWORD>;

CConfigByte::CConfigByte() : CConfigNumber(CONFIG_BYTE) {}

CConfigWord::CConfigWord() : CConfigNumber(CONFIG_WORD) {}

CConfigDWord::CConfigDWord() : CConfigNumber(CONFIG_DWORD) {}

CConfigString::CConfigString() : CConfigItem(CONFIG_STRING) {}

DWORD CConfigString::GetSize() const { return static_cast<DWORD>(m_strValue.GetLength()) + 1; }

void CConfigString::GetValue(void* buffer, DWORD) const {
  std::memcpy(buffer, static_cast<LPCSTR>(m_strValue), static_cast<std::size_t>(m_strValue.GetLength()) + 1);
}

void CConfigString::SetValue(const void* data, DWORD) { m_strValue = static_cast<LPCSTR>(data); }

void CConfigString::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strValue;
  } else {
    ar >> m_strValue;
  }
}

CConfigBinary::CConfigBinary() : CConfigItem(CONFIG_BINARY) {}

void CConfigBinary::GetValue(void* buffer, DWORD size) const {
  // The smaller of the two sizes bounds the copy; at zero memcpy is skipped, as an empty vector's
  // data() may be null.
  std::size_t count = std::min<std::size_t>(size, m_block.size());
  if (count > 0) std::memcpy(buffer, m_block.data(), count);
}

void CConfigBinary::SetValue(const void* data, DWORD size) {
  const BYTE* bytes = static_cast<const BYTE*>(data);
  m_block.assign(bytes, bytes + size);
}

void CConfigBinary::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(m_block.size());
    if (!m_block.empty()) ar.Write(m_block.data(), static_cast<UINT>(m_block.size()));
  } else {
    WORD length = 0;
    ar >> length;
    m_block.resize(length);
    // A short read means the archive ended inside the block. Throwing keeps a partly filled block
    // from passing as a complete value.
    if (length > 0 && ar.Read(m_block.data(), length) != length) {
      AfxThrowArchiveException(CArchiveException::endOfFile);
    }
  }
}
