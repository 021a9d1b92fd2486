// CIcon and CCursor: an icon or cursor handle held by an object, made from resources, DIBs or
// bitmaps (stretched to the system's size, with a mask of a transparent colour).
#pragma once

#include "platform/classlib/afxwin.h"

class CDib;

class ORV_API CIcon : public CObject {
  DECLARE_DYNAMIC(CIcon)
public:
  CIcon() = default;
  explicit CIcon(HICON icon) { Attach(icon); }
  // From the instance's resources; 0 is the library's current resource instance.
  CIcon(LPCSTR name, HINSTANCE instance);
  CIcon(UINT id, HINSTANCE instance) : CIcon(MAKEINTRESOURCE(static_cast<WORD>(id)), instance) {}
  ~CIcon() override { Destroy(); }

  // FALSE for a handle of 0 and when an icon is held already.
  BOOL Attach(HICON icon);
  HICON Detach();
  void Destroy();
  BOOL Draw(CDC* dc, int x, int y) const;
  BOOL FromDib(const CDib* dib, COLORREF transparent);
  BOOL FromBitmap(CBitmap* bitmap, COLORREF transparent);
  BOOL FromBitmaps(CBitmap* image, CBitmap* mask);
  // New bitmaps of the held icon's image and mask; nullptr when there is none.
  CBitmap* GetImage() const;
  CBitmap* GetMask() const;
  HICON GetHandle() const { return m_hIcon; }

  void AssertValid() const override;
  void Dump() const override;

  HICON m_hIcon;
};

class ORV_API CCursor : public CObject {
  DECLARE_DYNAMIC(CCursor)
public:
  CCursor() = default;
  explicit CCursor(HCURSOR cursor) { Attach(cursor); }
  CCursor(LPCSTR name, HINSTANCE instance);
  CCursor(UINT id, HINSTANCE instance)
      : CCursor(MAKEINTRESOURCE(static_cast<WORD>(id)), instance) {}
  ~CCursor() override { Destroy(); }

  BOOL Attach(HCURSOR cursor);
  HCURSOR Detach();
  void Destroy();
  BOOL Draw(CDC* dc, int x, int y) const;
  BOOL FromDib(const CDib* dib, COLORREF transparent, POINT hotSpot);
  BOOL FromBitmap(CBitmap* bitmap, COLORREF transparent, POINT hotSpot);
  BOOL FromBitmaps(CBitmap* image, CBitmap* mask, POINT hotSpot);
  CBitmap* GetImage() const;
  CBitmap* GetMask() const;
  // The held cursor's hot spot; (0, 0) when there is none.
  POINT GetHotSpot() const;
  HCURSOR GetHandle() const { return m_hCursor; }

  void AssertValid() const override;
  void Dump() const override;

  HCURSOR m_hCursor;
};
