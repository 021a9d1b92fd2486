// CTvScanActor: the TV module's station panel. It runs the channel search, lists the tuner
// stations found (never the video inputs), lets the user select, move, rename and delete them
// and fine-tunes the current station with its fader. In frame mode the picture shows in its
// video frame. The station list is written to the store when the panel goes.
//
// The search and fine tuning pump messages, so the scan button and the fader are handled while
// either runs: the library's search flag turns a second scan request into a stop request, and
// the fine-tune guard turns a nested fine tune into a store of the level that the outer tune
// takes up.
#pragma once

#include <cstddef>

#include "common/acttnmdl/acttnmdl.h"

class CStation;
class CStationLst;
class CTv;

class ORV_API CTvScanActor : public CActorTune {
  DECLARE_DYNAMIC(CTvScanActor)
public:
  explicit CTvScanActor(CMediaMdl* pMediaMdl);
  // Writes the station list to the store.
  ~CTvScanActor() override;

  WORD Show() override;
  DWORD Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) override;
  WORD Create() override;
  WORD Destroy() override;
  void OnLaunchBar() override;
  WORD RemoveItem() override;
  WORD MoveItem() override;
  WORD Scan() override;
  WORD SelectItem() override;
  WORD FillList() override;

  // Fewer bytes than this left on the task's stack refuse a fine tune.
  static constexpr std::size_t kFineTuneStack = 20000;

private:
  CTv* Module() const;
  WORD FineTune(WORD level);
  // The fader shows the station's fine-tune value.
  void ShowFineTune(const CStation* pStation);
  // Tunes the station and tells every module; 2 when the device refuses.
  WORD TuneAndNotify(CStation* pStation);
  // The list element selects the current station unless it is a video input.
  void SelectCurrentTuner();
  WORD& Scanning() const;

  CStationLst* m_pStations = nullptr;
};
