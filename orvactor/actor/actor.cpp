// The actor's life: construction from the settings, the element list and the factory, the
// highlight, locking, and the end of the window.
#include "orvactor/actor/actor.h"

#include "orvactor/actor/actor_settings.h"
#include "orvactor/actor/factory.h"
#include "orvactor/element/element.h"

// Builds an actor from its settings, fills its element list and takes both down again. ADD appends
// elements to m_elements, and lookup, highlight, painting and measuring all walk that list in
// order. At the end of the window PostNcDestroy deletes the elements and then the actor, unless
// creation is still running. Events leave through Report, which passes them over m_link to the
// module.
IMPLEMENT_DYNAMIC(CActor, CWnd)

namespace {

template <class Visit>
void ForEachElement(const CObList& elements, Visit visit) {
  // GetNext moves pos on before the visit, so a visit may delete its element, as DeleteElements
  // does.
  for (POSITION pos = elements.GetHeadPosition(); pos != nullptr;) {
    visit(static_cast<CActorElement*>(elements.GetNext(pos)));
  }
}

}  // namespace

CActor::CActor(CActorModule* pModule)
    : m_elements(10), m_link(pModule, &CActorModule::CallbackActor) {
  using namespace orv::actor;
  m_crSel = ReadColour(kSelColorKey, 0x02C0C0C0);
  m_crSelHi = ReadColour(kSelColorHiKey, 0x02FFFFFF);
  m_crEditText = ReadColour(kEditFgColorKey, 0x02E0E0E0);
  m_crEditBk = ReadColour(kEditBkColorKey, 0x02000080);
  m_nHideTime = ReadHideTime();
  m_hbrEdit = ::CreateSolidBrush(m_crEditBk);
}

CActor::~CActor() {
  m_elements.RemoveAll();
  delete m_pPalette;
  if (m_hbrEdit) ::DeleteObject(m_hbrEdit);
}

BOOL CActor::DestroyWindow() { return CWnd::DestroyWindow(); }

void CActor::PostNcDestroy() {
  // A window that never came to be leaves the actor to its owner, who ends it by DESTROY.
  if (m_bCreating) return;
  DeleteElements();
  delete this;
}

void CActor::DeleteElements() {
  ForEachElement(m_elements, [](CActorElement* element) { delete element; });
  m_elements.RemoveAll();
  // These point at elements just deleted and must not outlive them.
  m_pRepeatElement = nullptr;
  m_pCaptureElement = nullptr;
  m_pLastHighlight = nullptr;
}

void CActor::ADD(CActorElement* pElement) {
  // The factory overload relies on this test when its maker returns null.
  if (pElement == nullptr) return;
  m_elements.AddTail(pElement);
  pElement->SetActor(this);
  // The top edge stays and only the bottom moves: an element 60 high in a rectangle 40 high sets
  // bottom to top + 60, while a lower one changes nothing.
  if (pElement->Height() > m_rect.Height()) m_rect.bottom = m_rect.top + pElement->Height();
}

void CActor::ADD(WORD id, WORD type, WORD style) {
  orv::actor::ElementMaker make = orv::actor::FindElementType(type);
  if (make == nullptr) return;
  ADD(make(id, style));
}

CActorElement* CActor::GETELEMENT(WORD id) {
  for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr;) {
    auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
    if (element->m_nId == id) return element;
  }
  return nullptr;
}

CRect* CActor::GETELEMENTRECT(CActorElement*) { return nullptr; }

void CActor::SETELEMENTFOCUS(WORD id) {
  ForEachElement(m_elements, [id](CActorElement* element) {
    // Clearing comes before setting, so an element that already had the highlight and has the id
    // keeps it, at the cost of a second repaint.
    if (element->m_bHighlight) {
      element->m_bHighlight = FALSE;
      element->Repaint();
    }
    if (element->m_nId == id) {
      element->m_bHighlight = TRUE;
      element->Repaint();
    }
  });
}

CActorElement* CActor::FirstHighlighted() const {
  for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr;) {
    auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
    if (element->m_bHighlight) return element;
  }
  return nullptr;
}

int CActor::TallestElement() const {
  int tallest = 0;
  ForEachElement(m_elements,
                 [&tallest](CActorElement* element) { tallest = std::max(tallest, element->Height()); });
  return tallest;
}

CPalette* CActor::GetPalette() { return m_pPalette; }

BOOL CActor::IsSolidBkgnd() { return m_bSolid; }

void CActor::PaintElements(CDC* pDC, const CRect* pArea) {
  ForEachElement(m_elements, [pDC, pArea](CActorElement* element) {
    CRect meet;
    // A null area draws everything. Rectangles that only share an edge do not meet: an element
    // ending at x 100 is skipped for an area starting at 100.
    if (pArea == nullptr || meet.IntersectRect(&element->m_rcBounds, pArea)) element->Draw(pDC);
  });
}

void CActor::LOCK(WORD id) {
  m_bLocked = TRUE;
  m_nLockedId = id;
  // Capture brings in mouse releases outside the window too; without a window only the lock state
  // is set.
  if (m_hWnd) SetCapture();
}

void CActor::UNLOCK() {
  m_bLocked = FALSE;
  m_nLockedId = 0;
  if (m_hWnd) ::ReleaseCapture();
}

HICON CActor::CREATETEXTCURSOR(CString&) { return HICON(); }

void CActor::SetCaptureElement(CActorElement* pElement) { m_pCaptureElement = pElement; }

void CActor::ReleaseCaptureElement(CActorElement*) { m_pCaptureElement = nullptr; }

void CActor::Report(CObject* pSender, WORD id, WORD code, DWORD_PTR value) {
  // Keep this call last: the module may have deleted the actor when it returns, so no member may
  // be touched after it.
  m_link.Call(pSender, id, code, value);
}

CRect CActor::GetScreenRect() const {
  if (!m_hWnd) return m_rect;
  CRect rect;
  GetWindowRect(&rect);
  return rect;
}

extern "C" CActor* CREATEACTOR(CActorModule* pModule) {
  try {
    return new CActor(pModule);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
