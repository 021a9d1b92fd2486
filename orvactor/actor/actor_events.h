// The numbers every module of the system dispatches on: the element type numbers of the
// actor's factory (CActor::ADD (id, type, style)), the kinds the actor tests, and the event codes
// elements and actors report to their module's CallbackActor. Values are fixed between libraries.
#pragma once

#include "platform/kernel/wintypes.h"

// ---- element type numbers of CActor::ADD (id, type, style); any other number adds nothing
inline constexpr WORD ACTOR_TYPE_FRAME = 1;         // CActorMFFrame; style 2053 small, else large
inline constexpr WORD ACTOR_TYPE_PANEL = 2;         // CActorPanel
inline constexpr WORD ACTOR_TYPE_SLIDER = 5;        // CActorSlider
inline constexpr WORD ACTOR_TYPE_CONTROLLER = 6;    // CActorController; style 257 small, else large
inline constexpr WORD ACTOR_TYPE_MULTIBUTTON = 9;   // CActorMultiButton
inline constexpr WORD ACTOR_TYPE_SINGLEBUTTON = 22; // CActorSingleButton; style 16, 17, 19, 20, 21
inline constexpr WORD ACTOR_TYPE_SATPICTURE = 23;   // CActorSatPicture
inline constexpr WORD ACTOR_TYPE_SATSOUND = 24;     // CActorSatSound (kind 23)
inline constexpr WORD ACTOR_TYPE_TUNELIST = 25;     // CActorTuneList; style the list style
inline constexpr WORD ACTOR_TYPE_PHONEPAD = 26;     // CActorPhonePad
inline constexpr WORD ACTOR_TYPE_PHONELIST = 27;    // CActorPhoneList
inline constexpr WORD ACTOR_TYPE_TRACKLIST = 28;    // CActorTuneList as well (kind 25)
inline constexpr WORD ACTOR_TYPE_SELECTOR = 29;     // CActorSelector; one bit per button
inline constexpr WORD ACTOR_TYPE_LISTBOX = 30;      // CActorListBox
inline constexpr WORD ACTOR_TYPE_GLUE = 32;         // CActorGlue
inline constexpr WORD ACTOR_TYPE_FADER = 33;        // CActorFader

// ---- kinds (CActorElement::m_dwKind) the actor itself looks at
inline constexpr DWORD ACTOR_KIND_CONTROLLER = 6;  // its id becomes the actor's escape id
inline constexpr DWORD ACTOR_KIND_GLUE = 32;       // skipped by the focus walk
inline constexpr DWORD ACTOR_KIND_SAT = 23;        // both level elements with buttons

// ---- event codes: sender, id and value as each element reports them
inline constexpr WORD ACTOR_EVENT_NOTHING = 0;        // a release that hit no active part
inline constexpr WORD ACTOR_EVENT_AUTOHIDE = 3;       // the actor: timer 1 ran out (id 0)
inline constexpr WORD ACTOR_EVENT_RELAYOUT_DONE = 4;  // list box: laid out again and shown
inline constexpr WORD ACTOR_EVENT_CLOSE = 5;          // the actor: WM_CLOSE (id 0)
inline constexpr WORD ACTOR_EVENT_RELAYOUT = 6;       // list box: hidden, before the new layout
inline constexpr WORD ACTOR_EVENT_PANEL_UP = 17;      // text panel: upper arrow
inline constexpr WORD ACTOR_EVENT_PANEL_DOWN = 18;    // text panel: lower arrow
inline constexpr WORD ACTOR_EVENT_FRAME = 33;         // framed display: click or Enter
inline constexpr WORD ACTOR_EVENT_FRAME_RIGHT = 34;   // framed display, picture mode: right face
inline constexpr WORD ACTOR_EVENT_FRAME_LEFT = 35;    // left face
inline constexpr WORD ACTOR_EVENT_FRAME_TOP = 36;     // top face
inline constexpr WORD ACTOR_EVENT_ESCAPE = 48;        // Escape; id the actor's escape id
inline constexpr WORD ACTOR_EVENT_NEXT = 49;          // controller; value 49, or 50 (style 257)
inline constexpr WORD ACTOR_EVENT_LEVEL = 65;         // level changed; value the level
inline constexpr WORD ACTOR_EVENT_LEVEL_ENTER = 66;   // beside the bar, or Enter; value the level
inline constexpr WORD ACTOR_EVENT_MULTI_UP = 80;      // five-part button: upper part released
inline constexpr WORD ACTOR_EVENT_MULTI_DOWN = 81;    // lower part released
inline constexpr WORD ACTOR_EVENT_MULTI_RIGHT_PRESSED = 83;
inline constexpr WORD ACTOR_EVENT_MULTI_RIGHT_RELEASED = 84;
inline constexpr WORD ACTOR_EVENT_MULTI_LEFT_PRESSED = 86;
inline constexpr WORD ACTOR_EVENT_MULTI_LEFT_RELEASED = 87;
inline constexpr WORD ACTOR_EVENT_MULTI_CENTRE = 88;
inline constexpr WORD ACTOR_EVENT_LISTBOX_LEFT = 96;  // list box of style 241: its left button
inline constexpr WORD ACTOR_EVENT_ROUND_16 = 112;     // round buttons, by style
inline constexpr WORD ACTOR_EVENT_ROUND_17 = 113;
inline constexpr WORD ACTOR_EVENT_ROUND_19 = 115;
inline constexpr WORD ACTOR_EVENT_ROUND_20 = 116;
inline constexpr WORD ACTOR_EVENT_ROUND_21 = 117;
inline constexpr WORD ACTOR_EVENT_SOUND_MODE_FIRST = 128;  // sound level element: 128 to 132
inline constexpr WORD ACTOR_EVENT_SOUND_MODE_LAST = 132;
inline constexpr WORD ACTOR_EVENT_PICTURE_MODE_3 = 130;    // picture level element: 130, 144 to 147
inline constexpr WORD ACTOR_EVENT_PICTURE_MODE_FIRST = 144;
inline constexpr WORD ACTOR_EVENT_PICTURE_MODE_LAST = 147;
inline constexpr WORD ACTOR_EVENT_TUNE_SCAN = 161;    // tune list: its scan button
inline constexpr WORD ACTOR_EVENT_LEVEL_RESET = 176;  // picture and sound: the reset button
inline constexpr WORD ACTOR_EVENT_ITEM_RENAMED = 192; // lists: value the key of the entry
inline constexpr WORD ACTOR_EVENT_ITEM_REMOVED = 193;
inline constexpr WORD ACTOR_EVENT_ITEM_MOVED = 194;
inline constexpr WORD ACTOR_EVENT_ITEM_SELECTED = 196;
inline constexpr WORD ACTOR_EVENT_PAD_KEY = 208;      // phone pad: value the key index
inline constexpr WORD ACTOR_EVENT_PAD_MOVED = 209;
inline constexpr WORD ACTOR_EVENT_SELECTOR_FIRST = 240;  // selector buttons: 240 to 255
inline constexpr WORD ACTOR_EVENT_SELECTOR_LAST = 255;

// ---- the actor window's timers
inline constexpr UINT ACTOR_TIMER_AUTOHIDE = 1;
inline constexpr UINT ACTOR_TIMER_TUNE_INDICATOR = 2;  // 500 ms, the first tune list
inline constexpr UINT ACTOR_TIMER_MULTI_FLASH = 3;     // 500 ms, the first five-part button
inline constexpr UINT ACTOR_TIMER_REPEAT = 4;          // the repeat element's period
inline constexpr UINT ACTOR_TIMER_ROUND_FLASH = 5;     // 500 ms, every round button
