/*
 * Paints an owner-drawn button from up to two bitmap faces. LoadBitmaps fills the faces,
 * SizeToContent fits the window to the up face once that is loaded, and DrawItem picks a face from
 * the item state.
 */
#include "platform/classlib/bitmap_button.h"

#include "platform/classlib/dc.h"
#include "platform/classlib/dialog.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

// A null name counts as success and leaves the face empty, which is how DrawItem learns that there
// is no pressed bitmap.
BOOL LoadFace(CBitmap& face, LPCSTR name) {
  face.DeleteObject();
  if (name == nullptr) return TRUE;
  HBITMAP bitmap = ::LoadBitmap(AfxGetResourceHandle(), name);
  return bitmap && face.Attach(bitmap);
}

}  // namespace

BOOL CBitmapButton::LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel) {
  BOOL up = lpszBitmapResource != nullptr && LoadFace(m_bitmap, lpszBitmapResource);
  // Tried even when the up face failed, so one bad name does not keep the other face from loading.
  BOOL pressed = LoadFace(m_bitmapSel, lpszBitmapResourceSel);
  return up && pressed;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  if (m_bitmap.m_hObject == HGDIOBJ() || !::GetObject(m_bitmap.m_hObject, sizeof info, &info)) {
    return;
  }
  ::SetWindowPos(m_hWnd, HWND(), 0, 0, info.bmWidth, info.bmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CBitmap* face = &m_bitmap;
  if ((lpDrawItemStruct->itemState & ODS_SELECTED) != 0 && m_bitmapSel.m_hObject != HGDIOBJ()) {
    face = &m_bitmapSel;
  }
  if (face->m_hObject == HGDIOBJ()) return;
  HDC memory = ::CreateCompatibleDC(lpDrawItemStruct->hDC);
  // The bitmap is copied unscaled from its top-left corner; the old object goes back in before
  // DeleteDC so that the face is not left selected in a DC.
  HGDIOBJ old = ::SelectObject(memory, face->m_hObject);
  const RECT& item = lpDrawItemStruct->rcItem;
  ::BitBlt(lpDrawItemStruct->hDC, item.left, item.top, item.right - item.left,
           item.bottom - item.top, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}
