// CActorMdl: the module side of one control panel. It makes the panel's actor window (CActor)
// with CREATEACTOR, keeps pointers to its elements, receives the element events the module
// forwards from CallbackActor and turns them into device calls, changes of the module's values
// and notifications to the shell. The panel bases CActorColour, CActorSound and CActorTune and
// the modules' own panels derive from it; the virtual operations keep their slot order.
//
// Ownership: the module owns its panel model (CMediaMdl::m_pActMdl), the model its actor.
// Destroy ends the actor and deletes the model; Hide and HideClick of a panel with a selector
// build the module's simple panel, which ends this one: in each case nothing of the model is
// touched after that call. An event handler that calls out (the module, the shell, a pump of
// messages) goes on only while the model lives (Alive).
#pragma once

#include <initializer_list>
#include <memory>

#include "orvactor/element/element.h"
#include "platform/classlib/afx.h"

// The element ids the panel bases give their elements and dispatch on.
inline constexpr WORD MDL_ID_FRAME = 1;
inline constexpr WORD MDL_ID_SOUND_LEVEL = 3;
inline constexpr WORD MDL_ID_PICTURE_LEVEL = 4;
inline constexpr WORD MDL_ID_LIST = 5;
inline constexpr WORD MDL_ID_CONTROLLER = 6;
inline constexpr WORD MDL_ID_SELECTOR = 8;
inline constexpr WORD MDL_ID_CHANNEL = 10;  // the channel keys' event (CMediaMdl::ChangeChannel)
inline constexpr WORD MDL_ID_GLUE = 11;

// Panel event codes the element library does not name.
inline constexpr WORD MDL_EVENT_CHANNEL_PREVIOUS = ACTOR_EVENT_PANEL_UP;
inline constexpr WORD MDL_EVENT_CHANNEL_NEXT = ACTOR_EVENT_PANEL_DOWN;
inline constexpr WORD MDL_EVENT_LIST_REMOVE = 160;
inline constexpr WORD MDL_SELECT_SOUND = 240;
inline constexpr WORD MDL_SELECT_PICTURE = 241;
inline constexpr WORD MDL_SELECT_LIST = 242;
inline constexpr WORD MDL_SELECT_SCAN = 243;

class CActor;
class CActorSat;
class CDevice;
class CMediaMdl;

class ORV_API CActorMdl : public CObject {
  DECLARE_DYNAMIC(CActorMdl)
public:
  explicit CActorMdl(CMediaMdl* pMediaMdl);
  // Frees the text buffers; the actor is ended only by Destroy.
  ~CActorMdl() override;
  CActorMdl(const CActorMdl&) = delete;
  CActorMdl& operator=(const CActorMdl&) = delete;

  // ---- virtual operations, in slot order. Results: 0 success, 2 failure.
  virtual WORD Show();
  virtual WORD Hide();
  // The events every panel treats alike: 4 (redraw over a full-screen video), 3 (auto-hide),
  // 5 (closed), whatever the element id.
  virtual DWORD Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data);
  virtual WORD Tune();
  // Creates the actor window without a parent; the level element's range becomes 0..0xFFFF.
  virtual WORD Create();
  // Ends the actor and deletes the model; 1.
  virtual WORD Destroy();
  virtual WORD ControllerClick();
  virtual WORD HideClick();
  virtual void PutText();
  virtual void OnLaunchBar();

  // ---- plain operations
  WORD BringOnTop();
  // Ends and forgets the actor window only (no codes); 1.
  WORD DestroyActor();
  // The module's simple panel, which ends this one.
  WORD ReturnToSimple();
  WORD ShowVolume();
  // The level (low word of the data) becomes the module's volume and goes to the device.
  WORD SetVolume(DWORD_PTR data);
  WORD ToggleMute();
  WORD SetFrameText(const char* text);
  WORD SetPanelText(const char* text);

  // ---- members, in order
  CActor* m_pActor = nullptr;
  CActorElement* m_pFrame = nullptr;
  CActorElement* m_pPanel = nullptr;
  CActorElement* m_pLevel = nullptr;
  CActorElement* m_pList = nullptr;
  CActorElement* m_pController = nullptr;
  CActorElement* m_pList2 = nullptr;
  CActorElement* m_pSelector = nullptr;
  CActorElement* m_pButton = nullptr;
  CActorElement* m_pListBox = nullptr;
  CActorElement* m_pGlue = nullptr;
  CMediaMdl* m_pMediaMdl = nullptr;
  CDevice* m_pDevice = nullptr;
  CObject* m_pEventSender = nullptr;
  WORD m_wEventId = 0;
  WORD m_wEventCode = 0;
  DWORD_PTR m_dwEventData = 0;
  WORD m_nLevelMode = 0;
  char* m_pszText1 = nullptr;  // 128 bytes each, for the derived panels' texts
  char* m_pszText2 = nullptr;
  HWND m_hActorWnd;
  HWND m_hShellWnd;

protected:
  static constexpr int kTextSize = 128;

  // What the panel bases' Callback does first: the base events, then the last event stored.
  // FALSE when the model ended meanwhile: the caller returns at once.
  BOOL BeginEvent(CObject* sender, WORD id, WORD code, DWORD_PTR data);
  // The end of a panel base's Callback for an event it did not handle: 48 hides; 2.
  DWORD Unhandled(WORD code);
  // The controller's events: 48 hides, 49 goes back to the simple panel.
  DWORD ControllerEvent(WORD code);
  // A selector event: the module's panel of the code's choice (which ends this one); 0 for
  // another code, 2 without module.
  struct PanelChoice {
    WORD code;
    WORD (CMediaMdl::*create)();
  };
  WORD SelectPanel(WORD code, std::initializer_list<PanelChoice> choices);
  // Adds the element of that type to the actor and keeps it in *keep (when given); nothing
  // without an actor.
  void AddElement(WORD id, WORD type, WORD style, CActorElement** keep = nullptr);
  // Create for the panels with a level element: the range, the volume shown, the level focused.
  WORD CreateWithLevel(WORD levelId);

  // A token that expires when the model is deleted.
  std::weak_ptr<const int> Life() const { return m_life; }
  static bool Alive(const std::weak_ptr<const int>& life) { return !life.expired(); }

  // The level element (picture, sound, slider or fader), or null.
  CActorSat* Level() const;
  void ShowLevel(WORD value);
  // 513 or 514 to every module, from the model.
  void NotifyChange(WORD code);
  // Whether the module's device takes the values now.
  BOOL DeviceActive() const;

private:
  // Hide and HideClick after the window went: the module's flags, the code, the selector rule.
  WORD AfterHide(WORD code, BOOL bFromModel);

  std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};
