// CActorSat: the base of the level elements, which show and set one value on a vertical bar.
// It holds the value range, the level as a height in pixels above the bar's bottom edge, and the
// input of the elements with mode buttons (picture and sound); the slider and the fader answer
// with the plain bar's input below. The factory never makes a CActorSat itself. Slot order: the
// element base's, then SETLEVEL, SetRange (the same for all four classes).
#pragma once

#include "orvactor/element/element.h"

class ORV_API CActorSat : public CActorElement {
  DECLARE_DYNAMIC(CActorSat)
public:
  ~CActorSat() override;

  // The picture element's drawing; the others draw their own.
  void Draw(CDC* dc) override;
  // Picture and sound: the active item is the bar (1), a mode button (2 to 7) or nothing (9).
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;

  // The value, clamped to the range, becomes the level; repaints. Answers the previous level.
  virtual WORD SETLEVEL(WORD value);
  virtual void SetRange(WORD min, WORD max);

  // The value the level stands for, as the events report it.
  WORD Value() const;

  // 0 to 5: the faces with mode button 2 to 7 active; 6 and 7: the bar picture highlighted and
  // not; 8 and 9: the balance pictures highlighted and not (sound only).
  CDib m_dibModes[10];
  CDib m_dibSymbols[6];
  CRgn m_rgnButtons[6];
  CRect m_rcBar;
  CRgn m_rgnBar;
  WORD m_nPosition;
  WORD m_nMin;
  WORD m_nMax;
  WORD m_nScale;
  WORD m_nColumnMemory;
  WORD m_nMode;

  // What tells the four classes apart besides their pictures.
  struct Behaviour {
    // The codes of mode buttons 2 to 7, for the mouse and for Enter alike.
    WORD codes[6];
    // The level a drag below the bar's bottom sets.
    WORD dragFloor;
    // The positions that map onto the range in the events; 0: m_nScale.
    WORD eventScale;
    // Left from buttons 2 and 4 or nothing, and Right from nothing, go to buttons 6 and 3.
    BOOL wrapKeys;
  };

protected:
  explicit CActorSat(const Behaviour& behaviour);

  // The faces of the elements with mode buttons: highlight, normal, the six with a button
  // active (ids from firstMode on) and the modes' symbols.
  void LoadButtonFaces(UINT highlight, UINT normal, UINT firstMode, const UINT (&symbols)[6]);
  // The level bar of the picture and sound elements: its pictures, rectangle and region.
  void UseLevelBar();

  WORD BarHeight() const { return static_cast<WORD>(m_rcBar.Height()); }
  // The level under the point: bar bottom minus the point's height in the element, the drag
  // floor below the bar, at most the bar's height.
  WORD LevelAt(CPoint point) const;
  WORD Raised(WORD step) const;
  WORD Lowered(WORD step) const;
  // The mode button (2 to 7) whose region holds the point; 0 for none.
  WORD ButtonAt(CPoint point) const;
  WORD CodeOf(WORD item) const;
  // Reports the code with the current value.
  void ReportLevel(WORD code);

  // The picture from the bar's bottom up to the level (and lift pixels more), its top-left
  // corner there, cut to the bar's width and bottom.
  void DrawFill(CDC& dc, const CDib& fill, int lift) const;
  // The face of the active item (picture and sound), then the level, as a fill or (sound) on
  // the balance scale, then the mode's symbol.
  void DrawWithButtons(CDC* dc, BOOL balance);

  // The slider's and the fader's input: the bar is active (8) or not (9).
  void BarMouseDown(CPoint point);
  void BarMouseUp();
  void BarMouseMove(UINT flags, CPoint point);
  BOOL BarKeyDown(UINT key, WORD step);
  void BarKeyUp(UINT key);

  Behaviour m_behaviour;
};
