// CTvSoundActor: the TV module's sound panel. The framework's sound panel, with the device
// activated before it shows and the full-screen picture taken away when the launch bar comes.
#pragma once

#include "common/actsdmdl/actsdmdl.h"

class ORV_API CTvSoundActor : public CActorSound {
  DECLARE_DYNAMIC(CTvSoundActor)
public:
  explicit CTvSoundActor(CMediaMdl* pMediaMdl);
  ~CTvSoundActor() override;

  WORD Show() override;
  void OnLaunchBar() override;
};
