#include "orvactor/element/level_picture.h"

IMPLEMENT_DYNAMIC(CActorSatPicture, CActorSat)

namespace {

// Buttons 2 to 7 report the same codes by the mouse and by Enter, so that a button chooses one
// picture value whichever way it is pressed.
constexpr CActorSat::Behaviour kPicture = {{144, 130, 147, 146, 145, 176}, 0, 0, FALSE};
constexpr UINT kModeFaces = 144;
constexpr UINT kSymbols[6] = {227, 234, 226, 228, 231, 229};

}  // namespace

CActorSatPicture::CActorSatPicture(WORD id, WORD) : CActorSat(kPicture) {
  LoadButtonFaces(143, 150, kModeFaces, kSymbols);
  UseLevelBar();
  m_nScale = 129;
  m_nId = id;
}

CActorSatPicture::~CActorSatPicture() = default;
