/*
 * Shows and sets the sound values on one bar, which changes between a level bar and a balance
 * scale. A released mode button picks the display first, through ShowModeOf and SetBalanceMode;
 * the base class then handles the release with the new bar and scale in place.
 */
#include "orvactor/element/level_sound.h"

IMPLEMENT_DYNAMIC(CActorSatSound, CActorSat)

namespace {

constexpr CActorSat::Behaviour kSound = {{128, 130, 132, 129, 131, 176}, 4, 0, TRUE};
constexpr UINT kModeFaces = 240;
constexpr UINT kSymbols[6] = {225, 234, 232, 233, 224, 229};
constexpr WORD kBalanceButton = 6;

}  // namespace

CActorSatSound::CActorSatSound(WORD id, WORD) : CActorSat(kSound), m_bBalance(FALSE) {
  LoadButtonFaces(239, 246, kModeFaces, kSymbols);
  LoadFace(m_dibModes[8], 317);
  LoadFace(m_dibModes[9], 316);
  SetBalanceMode(FALSE);
  m_nId = id;
}

CActorSatSound::~CActorSatSound() = default;

void CActorSatSound::SetBalanceMode(BOOL balance) {
  m_bBalance = balance;
  if (balance) {
    // The region object must be empty before a region is created in it again. The scale set below
    // equals the new bar's height, 170 - 8 = 162.
    m_rgnBar.DeleteObject();
    LoadFace(m_dibModes[6], 181);
    LoadFace(m_dibModes[7], 181);
    m_rcBar.SetRect(42, 8, 90, 170);
    m_rgnBar.CreateRectRgnIndirect(&m_rcBar);
    m_nScale = 162;
  } else {
    UseLevelBar();
    m_nScale = 130;
  }
}

void CActorSatSound::ShowModeOf(WORD button) {
  if (button == kBalanceButton) {
    if (!m_bBalance) SetBalanceMode(TRUE);
  } else if (button >= 2 && button <= 5 && m_bBalance) {
    SetBalanceMode(FALSE);
  }
}

void CActorSatSound::Draw(CDC* dc) { DrawWithButtons(dc, m_bBalance); }

void CActorSatSound::MOUSEUP(UINT flags, CPoint point) {
  ShowModeOf(m_nPressed);
  CActorSat::MOUSEUP(flags, point);
}

void CActorSatSound::KEYUP(UINT key, UINT repeat, UINT flags) {
  if (key == VK_RETURN) ShowModeOf(m_nPart);
  CActorSat::KEYUP(key, repeat, flags);
}
