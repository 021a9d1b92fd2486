/*
 * Runs TV in a separate desktop window and keeps the device's picture fitted to that window's
 * video area. Show, DoPaint and Hide share the module's m_rcVideo, which records the last
 * rectangle the device accepted and is emptied when the picture is hidden. Keys, system commands
 * and panel events end in the same few steps: hide, change the channel or change the volume. The
 * panel and its window point at each other, so both ways of ending the window clear m_pWinActor
 * and call Orphan before DestroyWindow. Where a notice or pumped messages can end the panel,
 * Life() is taken first and Alive() asked afterwards.
 */
#include "tv/tvwin/tvwinact.h"

#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/device/tv_device.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"
#include "platform/present/vkeys.h"
#include "platform/user/user.h"
#include "tv/tvmdl/tv.h"
#include "tv/tvwin/tvwnd.h"

IMPLEMENT_DYNAMIC(CTvSimpleWindowActor, CActorMdl)

namespace {

constexpr char kWinSettings[] = "\\hardware\\devices\\tv\\winsettings\\";
// Sixteen steps from 0 reach 65520; the seventeenth is cut to 65535 in StepVolume.
constexpr WORD kVolumeStep = 4095;

std::string WinKey(const char* item) { return std::string(kWinSettings) + item; }

// The saved placement, or the default: 7/10 of the screen height, 13:10, centred.
CRect Placement() {
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  WORD res = 0, x = 0, y = 0, w = 0, h = 0;
  // One value that cannot be read is enough to drop the whole saved placement; a mix of saved and
  // default numbers is never used.
  const bool complete = CMediaMdl::ReadConfigWord(WinKey("res").c_str(), &res) == 0 &&
                        CMediaMdl::ReadConfigWord(WinKey("x").c_str(), &x) == 0 &&
                        CMediaMdl::ReadConfigWord(WinKey("y").c_str(), &y) == 0 &&
                        CMediaMdl::ReadConfigWord(WinKey("w").c_str(), &w) == 0 &&
                        CMediaMdl::ReadConfigWord(WinKey("h").c_str(), &h) == 0;
  // Positions may be negative when the window hangs over the left or top edge. They are stored as
  // words, so -20 is saved as 65516 and the cast to short turns it back into -20.
  const int sx = static_cast<short>(x), sy = static_cast<short>(y);
  const int sw = static_cast<short>(w), sh = static_cast<short>(h);
  // The saved placement counts only for the same screen width, for a window smaller than the
  // screen both ways, and if it does not lie wholly beyond an edge. With x = -300 and w = 200 the
  // right edge is at -100, so the default is taken.
  if (complete && res == cx && sx < cx && sy < cy && sw < cx && sx + sw >= 0 && sh < cy && sy + sh >= 0) {
    return CRect(sx, sy, sx + sw, sy + sh);
  }
  // On a 1920 by 1080 screen this gives a height of 756, a width of 982 (982.8 cut), left 469 and
  // top 162.
  const int height = cy * 7 / 10;
  const int width = height * 13 / 10;
  const int left = (cx - width) / 2;
  const int top = (cy - height) / 2;
  return CRect(left, top, left + width, top + height);
}

// Adds every station's name to the combo box.
class ComboPass : public __CSTATIONPASS {
public:
  explicit ComboPass(CComboBox& combo) : combo_(combo) {}
  int PASS(CStation* pStation) override {
    combo_.AddString(pStation->GETNAME());
    return 0;
  }

private:
  CComboBox& combo_;
};

}  // namespace

CTvSimpleWindowActor::CTvSimpleWindowActor(CMediaMdl* pMediaMdl) : CActorMdl(pMediaMdl) {}

CTvSimpleWindowActor::~CTvSimpleWindowActor() {
  CTv* module = Module();
  // The video leaves the window before the window is destroyed. m_pWinActor is cleared first
  // because DestroyWindow sends messages while it runs, and methods called from them must find no
  // window. After Destroy the pointer is null and this block is skipped.
  if (m_pWinActor != nullptr) {
    if (module != nullptr && module->Tv() != nullptr) module->TakeVideoAway(m_hShellWnd, HWND_BOTTOM);
    CTvWinActor* window = m_pWinActor;
    m_pWinActor = nullptr;
    window->Orphan();
    window->DestroyWindow();
  }
}

CTv* CTvSimpleWindowActor::Module() const { return dynamic_cast<CTv*>(m_pMediaMdl); }

WORD CTvSimpleWindowActor::Create() {
  if (CActorMdl::Create() != 0) return 2;
  CTv* module = Module();
  // A second Create keeps the existing window and its place.
  if (m_pWinActor == nullptr) {
    const CRect place = Placement();
    auto* window = new CTvWinActor(this);
    // Stored before the window is created, since Windows sends messages during creation and a
    // handler may already need the pointer. On failure it is only cleared, not deleted, as the
    // object has done that itself.
    m_pWinActor = window;
    // A window that cannot be made deletes itself.
    if (!window->Create("Orvanta TV", place.left, place.top, place.Width(), place.Height(), nullptr)) {
      m_pWinActor = nullptr;
      return 2;
    }
  }
  // With no valid current station the first one in the list becomes current, so that Tune has
  // something to work with.
  if (module->m_pStationLst != nullptr && module->CurrentStation() == nullptr) {
    module->m_pStationLst->SETCURRITEM(module->m_pStationLst->GETKEY(0));
  }
  return 0;
}

WORD CTvSimpleWindowActor::Show() {
  TRACE("CD_Modul :  CTvSimpleWindowActor::Show()\n");
  CTv* module = Module();
  if (module == nullptr) return 2;
  if (!module->DevActive()) {
    TRACE("TV_Modul :  CTvSimpleWindowActor::Show : DevActive() failed\n");
    module->Off();
    return 2;
  }
  if (m_pWinActor == nullptr) return 0;
  TRACE("ShowLaunchVTV\n");
  // The base's Show may end the panel or its window, hence both tests before the window is
  // touched. The picture is then placed before ShowWindow makes the window visible.
  const auto life = Life();
  CActorMdl::Show();
  if (!Alive(life) || m_pWinActor == nullptr) return 0;
  ::UpdateWindow(m_pWinActor->GetSafeHwnd());
  DoSetVideoRect();
  ::ShowWindow(m_pWinActor->GetSafeHwnd(), SW_SHOW);
  return 0;
}

void CTvSimpleWindowActor::DoSetVideoRect() {
  CTv* module = Module();
  if (module == nullptr || module->Tv() == nullptr || m_pWinActor == nullptr) return;
  CRect rect;
  m_pWinActor->GetVideoRect(&rect);
  // Repeated calls from painting end here without reaching the device. Position counts as well as
  // size, so moving the window also places the picture again.
  if (rect.Size() == module->m_rcVideo.Size() && rect.TopLeft() == module->m_rcVideo.TopLeft()) {
    TRACE("CHECK :::DoSetVideoRect: SetVideoRect IGNORED\n");
    return;
  }
  // m_rcVideo is set only after success; after a failure the old value stays and the next call
  // tries again.
  if (module->Tv()->SetVideoRect(&rect, m_pWinActor->GetSafeHwnd(), HWND_TOPMOST) != 0) {
    TRACE("ERR :CTvVideoSimple_A_Actor::DoSetVideoRect: SetVideoRect FAILED\n");
    return;
  }
  TRACE("DoSetVideoRect (%d, %d)\n", rect.Width(), rect.Height());
  module->m_rcVideo = rect;
}

void CTvSimpleWindowActor::DoPaint() {
  if (Module() != nullptr && Module()->Tv() != nullptr && m_pWinActor != nullptr) DoSetVideoRect();
}

WORD CTvSimpleWindowActor::Hide() {
  TRACE("TV_Modul :  CTvSimpleWindowActor::Hide()\n");
  CTv* module = Module();
  if (module == nullptr || module->Tv() == nullptr || m_pWinActor == nullptr) return 2;
  ::ShowWindow(m_pWinActor->GetSafeHwnd(), SW_HIDE);
  module->WriteSettings(TV_SETTINGS);
  module->Tv()->SetVideoRect(nullptr, m_hShellWnd, HWND_TOPMOST);
  // Without this, a later Show with the window in the same place would find an equal rectangle and
  // leave the picture hidden.
  module->m_rcVideo.SetRectEmpty();
  // The pumped messages can run any handler, including one that ends this panel, so the base's
  // Hide is called only if it is still there. HideClick does the same.
  const auto life = Life();
  orv::devmgr::PumpMessages();
  if (!Alive(life)) return 0;
  return CActorMdl::Hide();
}

WORD CTvSimpleWindowActor::HideClick() {
  CTv* module = Module();
  module->WriteSettings(TV_SETTINGS);
  if (module->m_bFrame && module->TakeVideoAway(m_hShellWnd, HWND_TOPMOST) != 0) return 2;
  const auto life = Life();
  orv::devmgr::PumpMessages();
  if (!Alive(life)) return 0;
  return CActorMdl::HideClick() != 0 ? 2 : 0;
}

WORD CTvSimpleWindowActor::ControllerClick() {
  CTv* module = Module();
  if (module->m_bFrame && module->TakeVideoAway(m_hShellWnd, HWND_BOTTOM) != 0) return 2;
  return module->CreatePicActor();
}

WORD CTvSimpleWindowActor::Destroy() {
  CTv* module = Module();
  // Done while the window still exists, because the picture may be shown in it. The base's Destroy
  // comes last.
  if (module != nullptr && module->Tv() != nullptr) module->TakeVideoAway(m_hShellWnd, HWND_BOTTOM);
  if (m_pWinActor != nullptr) {
    CTvWinActor* window = m_pWinActor;
    m_pWinActor = nullptr;
    window->Orphan();
    window->DestroyWindow();
  }
  return CActorMdl::Destroy();
}

WORD CTvSimpleWindowActor::Tune() {
  CTv* module = Module();
  if (module == nullptr || module->m_pStationLst == nullptr || module->m_pStationLst->GetSize() == 0) return 2;
  return TuneStation(module->CurrentStation());
}

// Tunes first and announces only a station the device accepted. The name goes onto button 14 only
// if panel and window outlive the notice; the result is 0 either way.
WORD CTvSimpleWindowActor::TuneStation(CStation* pStation) {
  CTv* module = Module();
  if (pStation == nullptr || module == nullptr || module->Tv() == nullptr) return 2;
  if (module->Tv()->TUNE(pStation) != 0) return 2;
  const auto life = Life();
  module->NotifyStationChanged();
  if (Alive(life) && m_pWinActor != nullptr) m_pWinActor->SetButtonText(14, pStation->GETNAME());
  return 0;
}

void CTvSimpleWindowActor::FillCombo(CTvWinActor& window) {
  CTv* module = Module();
  if (module == nullptr || module->m_pStationLst == nullptr) return;
  ComboPass pass(window.m_combo);
  // The names are appended, so the combo box should be empty beforehand. Its positions must follow
  // the station list, because the list's index is used as the selection below; a sorted box would
  // mark the wrong name.
  module->m_pStationLst->DOPASS(pass);
  const int index = module->m_pStationLst->GETINDEX(module->m_pStationLst->GETCURRITEM());
  if (index >= 0) window.m_combo.SetCurSel(index);
}

DWORD CTvSimpleWindowActor::Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  CTv* module = Module();
  if (module == nullptr) return 2;
  // During a recording everything is dropped with 0 except id 9 with this code, which matches no
  // branch below and so gives 2.
  if (module->m_bRecording && !(id == 9 && code == ACTOR_EVENT_ROUND_21)) return 0;
  if (!BeginEvent(sender, id, code, data)) return 0;
  // The level and channel events are passed on as button presses of the window, so they take the
  // same path as its own buttons: 3 here, 5 for the previous and 4 for the next channel.
  if (id == MDL_ID_SOUND_LEVEL && code == ACTOR_EVENT_LEVEL_ENTER && m_pWinActor != nullptr) {
    m_pWinActor->OnButton(3, MAKELONG(0x202, 1));
    return 0;
  }
  if (id == MDL_ID_CONTROLLER && code == ACTOR_EVENT_ESCAPE) return HideClick();
  if (id == MDL_ID_CHANNEL && m_pWinActor != nullptr) {
    if (code == MDL_EVENT_CHANNEL_PREVIOUS) {
      m_pWinActor->OnButton(5, MAKELONG(0x202, 1));
      return 0;
    }
    if (code == MDL_EVENT_CHANNEL_NEXT) {
      m_pWinActor->OnButton(4, MAKELONG(0x202, 1));
      return 0;
    }
    if (code == ACTOR_EVENT_ITEM_SELECTED && module->m_pStationLst != nullptr) {
      module->m_pStationLst->SETCURRITEM(static_cast<short>(LOWORD(static_cast<DWORD>(data))));
      return TuneStation(module->CurrentStation());
    }
  }
  return 2;
}

void CTvSimpleWindowActor::DoSysCommand(UINT nID) {
  CTv* module = Module();
  if (module == nullptr) return;
  // The value is compared whole, so nID must come without the low four bits, which Windows uses
  // for itself.
  if (nID == SC_MINIMIZE) {
    const auto life = Life();
    Hide();
    // Hide pumps messages, so the panel may be gone by now; the shell is told only if it still
    // exists, as the notice carries this pointer.
    if (Alive(life)) module->NotifyShell(this, OV_ACTORHIDE, module->m_nIndex, 0);
  } else if (nID == SC_CLOSE) {
    // Switches TV off, which ends this panel and its window.
    module->NotifyShell(module, OV_FULLSWITCHOFF, module->m_nIndex, 0);
  }
}

void CTvSimpleWindowActor::SaveWinSettings() {
  if (m_pWinActor == nullptr) return;
  CRect window;
  ::GetWindowRect(m_pWinActor->GetSafeHwnd(), &window);
  // Placement compares this width with the current one and drops the saved place after a change of
  // resolution.
  CMediaMdl::WriteConfigWord(WinKey("res").c_str(), static_cast<WORD>(GetSystemMetrics(SM_CXSCREEN)));
  // The outer window rectangle is saved, the same measure that Create hands to the window. The
  // cast keeps the low 16 bits, from which Placement recovers the sign.
  CMediaMdl::WriteConfigWord(WinKey("x").c_str(), static_cast<WORD>(window.left));
  CMediaMdl::WriteConfigWord(WinKey("y").c_str(), static_cast<WORD>(window.top));
  CMediaMdl::WriteConfigWord(WinKey("w").c_str(), static_cast<WORD>(window.Width()));
  CMediaMdl::WriteConfigWord(WinKey("h").c_str(), static_cast<WORD>(window.Height()));
}

void CTvSimpleWindowActor::DoKeyDown(UINT nChar) {
  CTv* module = Module();
  if (module == nullptr || module->Tv() == nullptr || m_pWinActor == nullptr) return;
  switch (nChar) {
    // Same steps as SC_MINIMIZE in DoSysCommand: the TV is hidden, not switched off.
    case VK_ESCAPE: {
      const auto life = Life();
      Hide();
      if (Alive(life)) module->NotifyShell(this, OV_ACTORHIDE, module->m_nIndex, 0);
      break;
    }
    case VK_END:
    case VK_RIGHT:
      TRACE("Call Channel Up\n");
      ChannelUp();
      break;
    case VK_HOME:
    case VK_LEFT:
      TRACE("Call Channel Dn\n");
      ChannelDown();
      break;
    case VK_UP:
      ::SendMessage(m_pWinActor->GetSafeHwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      break;
    case VK_DOWN:
      ::SendMessage(m_pWinActor->GetSafeHwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
      break;
    case VK_ADD:
    case VK_OEM_PLUS:
    case VK_SUBTRACT:
    case VK_OEM_MINUS: {
      const int step = nChar == VK_ADD || nChar == VK_OEM_PLUS ? 1 : -1;
      // A successful volume step also clears button 3 if it is set; after a refused step the
      // button keeps its state.
      if (StepVolume(step) == 0 && m_pWinActor != nullptr && m_pWinActor->GetButtonState(3)) {
        m_pWinActor->ToggleButtonState(3);
      }
      break;
    }
    default:
      break;
  }
}

WORD CTvSimpleWindowActor::StepVolume(int step) {
  CTv* module = Module();
  if (module == nullptr) return 2;
  const WORD old = module->GetVolume();
  WORD volume = old;
  if (step > 0) {
    // Tested before adding, so the word cannot wrap: above 61440 the result is 65535. Downwards,
    // anything below 4095 becomes 0.
    volume = old > 0xFFFF - kVolumeStep ? 0xFFFF : static_cast<WORD>(old + kVolumeStep);
  } else {
    volume = old < kVolumeStep ? 0 : static_cast<WORD>(old - kVolumeStep);
  }
  // The new level is stored first and the device's stereo value is fetched from the module
  // afterwards. If the device refuses, RestoreVolume is called and the result is 2. With an
  // inactive device the level is only stored, which counts as success.
  module->StoreVolume(volume);
  if (module->IsDevActive() && m_pDevice != nullptr) {
    DWORD stereo = module->GetStereoVolume();
    if (m_pDevice->SetVolume(&stereo) != 0) {
      module->RestoreVolume();
      return 2;
    }
  }
  return 0;
}

WORD CTvSimpleWindowActor::ChannelUp() { return StepChannel(TRUE); }

WORD CTvSimpleWindowActor::ChannelDown() { return StepChannel(FALSE); }

WORD CTvSimpleWindowActor::StepChannel(BOOL bUp) {
  CTv* module = Module();
  CStationLst* stations = module != nullptr ? module->m_pStationLst : nullptr;
  if (stations == nullptr) return 2;
  // The list has to move first, because CurrentStation reads its current item. If tuning fails,
  // the saved key is set again, so the list does not stay on a station that was never tuned; the
  // device itself is not tuned back.
  const int previous = stations->GETCURRITEM();
  if (bUp) {
    stations->ITEMUP();
  } else {
    stations->ITEMDOWN();
  }
  if (TuneStation(module->CurrentStation()) != 0) {
    stations->SETCURRITEM(previous);
    return 2;
  }
  return 0;
}
