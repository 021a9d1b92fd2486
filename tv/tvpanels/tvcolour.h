// CTvColourActor: the TV module's picture panel. The framework's picture panel, which in frame
// mode keeps the TV picture in its frame element, and takes the full-screen picture away when the
// launch bar comes.
#pragma once

#include "common/actclmdl/actclmdl.h"

class ORV_API CTvColourActor : public CActorColour {
  DECLARE_DYNAMIC(CTvColourActor)
public:
  explicit CTvColourActor(CMediaMdl* pMediaMdl);
  ~CTvColourActor() override;

  WORD Show() override;
  WORD Destroy() override;
  void OnLaunchBar() override;
};
