// CLRUobj: one entry of the device manager's history of mixer claims, most recent first.
#pragma once

#include "platform/classlib/afx.h"

class CDevice;

class ORV_API CLRUobj : public CObject {
  DECLARE_DYNAMIC(CLRUobj)
public:
  CLRUobj(WORD wSoundPrio, WORD wVideoPrio, CDevice* pDevice)
      : m_wSoundPrio(wSoundPrio), m_wVideoPrio(wVideoPrio), m_pDevice(pDevice) {}

  WORD m_wSoundPrio;
  WORD m_wVideoPrio;
  CDevice* m_pDevice;
};
