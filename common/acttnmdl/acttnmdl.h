// CActorTune: the station-list panel base. Derived panels add their list elements and set
// m_pLst, the list the panel edits (a station list); the list element's events become
// operations on it. List events carry 16-bit keys: -1 (0xFFFF) for none or the end, -2
// (0xFFFE) for the head; they are widened with their sign for CLst.
//
// While a station search of the module's library runs (g_bScanning), only the scan button's
// event reaches the panel.
#pragma once

#include "common/actormdl/actormdl.h"

class CLst;

// The search flag of a module library, by the library's instance (the module's
// GETRESOURCEHANDLE): set by its search panel while a station search runs. One flag per library,
// so that a TV search does not mute the CD or radio list panels.
ORV_API WORD& g_bScanning(HINSTANCE hLibrary);

class ORV_API CActorTune : public CActorMdl {
  DECLARE_DYNAMIC(CActorTune)
public:
  explicit CActorTune(CMediaMdl* pMediaMdl);

  DWORD Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) override;
  void OnLaunchBar() override;

  // ---- own virtual operations, in slot order; each reads the last event
  virtual WORD OnSelector();
  // Deletes the item of the low word's key from m_pLst, then makes the high word's key
  // current; the delete's result.
  virtual WORD RemoveItem();
  virtual WORD MoveItem();
  virtual WORD Scan();
  virtual WORD EditEmpty();
  // The list element's text of the key becomes the station's name (its record gets the name
  // flag); 2 when m_pLst has no station of that key.
  virtual WORD RenameItem();
  virtual WORD SelectItem();
  virtual WORD FillList();

  CLst* m_pLst = nullptr;

protected:
  // The low and high word of the last event as keys of m_pLst.
  int EventKey() const;
  int EventSecondKey() const;
};
