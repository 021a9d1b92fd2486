// CActorColour: the picture panel base. Its actor holds the controller, in a frame the glue and
// the framed display, the panel selector and the picture level element, whose buttons choose
// what the level shows: saturation (mode 1), volume (2), hue (3), intensity (4), focus (5).
#pragma once

#include "common/actormdl/actormdl.h"

class ORV_API CActorColour : public CActorMdl {
  DECLARE_DYNAMIC(CActorColour)
public:
  explicit CActorColour(CMediaMdl* pMediaMdl);

  DWORD Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) override;
  // The base creation, then the volume shown and the level element focused.
  WORD Create() override;
  void OnLaunchBar() override;

private:
  // The module's value that the level shows in this mode.
  WORD ModeValue(WORD mode) const;
  // The module's picture value of the mode (saturation, hue, intensity, focus), or null.
  WORD* ModeMember(WORD mode);
  // The value to the device with the mode's operation.
  void SendPictureValue(WORD mode, WORD value);
  DWORD OnLevel(WORD code, DWORD_PTR data);
  void ResetDefaults();
};
