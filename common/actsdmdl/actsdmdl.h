// CActorSound: the sound panel base. Its actor holds the controller, the panel selector and the
// sound level element, whose buttons choose what the level shows: bass (mode 1), volume (2),
// balance (3), the stereo switch (4), treble (5).
#pragma once

#include "common/actormdl/actormdl.h"

class ORV_API CActorSound : public CActorMdl {
  DECLARE_DYNAMIC(CActorSound)
public:
  explicit CActorSound(CMediaMdl* pMediaMdl);

  DWORD Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) override;
  // The base creation, then the range again, the volume shown and the level element focused.
  WORD Create() override;
  void OnLaunchBar() override;
  // Selector events: the picture, list and search panels.
  virtual WORD OnSelector();

private:
  WORD ModeValue(WORD mode) const;
  DWORD OnLevel(WORD code, DWORD_PTR data);
  void ResetDefaults();
  void SendSound();
};
