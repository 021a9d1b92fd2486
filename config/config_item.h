// The items of the configuration tree. The class names and schema reach the data file.
#pragma once

#include <memory>
#include <vector>

#include "platform/classlib/afx.h"

class CConfigItem : public CObject {
  DECLARE_SERIAL(CConfigItem)

public:
  CConfigItem() = default;
  explicit CConfigItem(WORD type) : m_wType(type) {}

  WORD GetType() const { return m_wType; }
  virtual bool IsNode() const { return false; }

  // The value's size: 1, 2 or 4 for numbers, the text's length + 1, the block's length.
  virtual DWORD GetSize() const { return 0; }
  // Copies the value; numbers and texts copy their whole value (the caller has checked the size),
  // a block copies at most `size` bytes.
  virtual void GetValue(void* buffer, DWORD size) const;
  // Takes a value: numbers their own width, a text up to its NUL, a block `size` bytes.
  virtual void SetValue(const void* data, DWORD size);

  // While a data file is read: whether the item has found its place already, so that an object
  // the file names twice cannot enter the tree twice or inside itself.
  enum class LoadState : BYTE { Free, Reading, Entered };
  LoadState GetLoadState() const { return m_loadState; }
  void SetLoadState(LoadState state) { m_loadState = state; }

protected:
  WORD m_wType = 0;
  LoadState m_loadState = LoadState::Free;
};

template <class T>
class CConfigNumber : public CConfigItem {
public:
  explicit CConfigNumber(WORD type) : CConfigItem(type) {}
  DWORD GetSize() const override { return sizeof(T); }
  void GetValue(void* buffer, DWORD size) const override;
  void SetValue(const void* data, DWORD size) override;
  void Serialize(CArchive& ar) override;
  T Value() const { return m_value; }

protected:
  T m_value = 0;
};

class CConfigByte : public CConfigNumber<BYTE> {
  DECLARE_SERIAL(CConfigByte)
public:
  CConfigByte();
};

class CConfigWord : public CConfigNumber<WORD> {
  DECLARE_SERIAL(CConfigWord)
public:
  CConfigWord();
};

class CConfigDWord : public CConfigNumber<DWORD> {
  DECLARE_SERIAL(CConfigDWord)
public:
  CConfigDWord();
};

class CConfigString : public CConfigItem {
  DECLARE_SERIAL(CConfigString)
public:
  CConfigString();
  DWORD GetSize() const override;
  void GetValue(void* buffer, DWORD size) const override;
  void SetValue(const void* data, DWORD size) override;
  void Serialize(CArchive& ar) override;

private:
  CString m_strValue;
};

class CConfigBinary : public CConfigItem {
  DECLARE_SERIAL(CConfigBinary)
public:
  CConfigBinary();
  DWORD GetSize() const override { return static_cast<DWORD>(m_block.size()); }
  void GetValue(void* buffer, DWORD size) const override;
  void SetValue(const void* data, DWORD size) override;
  void Serialize(CArchive& ar) override;

private:
  std::vector<BYTE> m_block;
};
