// The GDI object wrappers. An object owns the handle it holds: its destructor deletes it, Detach
// gives it up. The Create calls answer FALSE when GDI refuses, or when the object already holds
// a handle (the new one is deleted again).
//
// FromHandle answers the object that holds the handle (one that created or attached it), else a
// temporary wrapper of the class asked for, freed with the task's other temporaries (see
// AfxDeleteTempMap); a temporary never deletes its handle.
#pragma once

#include "platform/classlib/geometry.h"
#include "platform/classlib/object.h"

class CDC;

ORV_API HINSTANCE AfxGetInstanceHandle();

namespace orv::classlib {
ORV_API HDC HdcOf(const CDC* dc);
}  // namespace orv::classlib

class ORV_API CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
public:
  CGdiObject() = default;
  ~CGdiObject() override;

  HGDIOBJ m_hObject;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  static CGdiObject* FromHandle(HGDIOBJ hObject);
  static void DeleteTempMap();

  // Takes ownership of the handle; FALSE when the object already holds one or the handle is 0.
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  // Deletes the handle the object holds; FALSE when it holds none.
  BOOL DeleteObject();

  int GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObject(m_hObject, nCount, lpObject);
  }
  BOOL CreateStockObject(int nIndex) { return Adopt(::GetStockObject(nIndex)); }
  BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

protected:
  // Takes a handle just made for the object; one it cannot take is deleted again.
  BOOL Adopt(HGDIOBJ created);
  // The holder of the handle when it is of runtimeClass, else a temporary of that class.
  static CGdiObject* FromHandleOf(HGDIOBJ hObject, const CRuntimeClass* runtimeClass);
};

class ORV_API CPen : public CGdiObject {
  DECLARE_DYNCREATE(CPen)
public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

  static CPen* FromHandle(HPEN hPen) {
    return static_cast<CPen*>(FromHandleOf(hPen, RUNTIME_CLASS(CPen)));
  }
  operator HPEN() const { return HPEN(m_hObject); }

  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Adopt(::CreatePen(nPenStyle, nWidth, crColor));
  }
  BOOL CreatePenIndirect(const LOGPEN* lpLogPen) { return Adopt(::CreatePenIndirect(lpLogPen)); }
};

class ORV_API CBitmap : public CGdiObject {
  DECLARE_DYNCREATE(CBitmap)
public:
  static CBitmap* FromHandle(HBITMAP hBitmap) {
    return static_cast<CBitmap*>(FromHandleOf(hBitmap, RUNTIME_CLASS(CBitmap)));
  }
  operator HBITMAP() const { return HBITMAP(m_hObject); }

  // From the program's module; LoadOEMBitmap from the system's.
  BOOL LoadBitmap(LPCSTR lpszResourceName) {
    return Adopt(::LoadBitmap(AfxGetInstanceHandle(), lpszResourceName));
  }
  BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
  BOOL LoadOEMBitmap(UINT nIDBitmap) {
    return Adopt(::LoadBitmap(HINSTANCE(), MAKEINTRESOURCE(nIDBitmap)));
  }
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Adopt(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
  }
  BOOL CreateBitmapIndirect(const BITMAP* lpBitmap) {
    return Adopt(::CreateBitmapIndirect(lpBitmap));
  }
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Adopt(::CreateCompatibleBitmap(orv::classlib::HdcOf(pDC), nWidth, nHeight));
  }
  // Nothing is ever discarded here.
  BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) {
    return CreateCompatibleBitmap(pDC, nWidth, nHeight);
  }

  int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
  DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
    return static_cast<DWORD>(::GetBitmapBits(*this, static_cast<LONG>(dwCount), lpBits));
  }
  DWORD SetBitmapBits(DWORD dwCount, const void* lpBits) {
    return static_cast<DWORD>(::SetBitmapBits(*this, dwCount, lpBits));
  }
};

class ORV_API CBrush : public CGdiObject {
  DECLARE_DYNCREATE(CBrush)
public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
  explicit CBrush(CBitmap* pBitmap) { CreatePatternBrush(pBitmap); }

  static CBrush* FromHandle(HBRUSH hBrush) {
    return static_cast<CBrush*>(FromHandleOf(hBrush, RUNTIME_CLASS(CBrush)));
  }
  operator HBRUSH() const { return HBRUSH(m_hObject); }

  BOOL CreateSolidBrush(COLORREF crColor) { return Adopt(::CreateSolidBrush(crColor)); }
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor) {
    return Adopt(::CreateHatchBrush(nIndex, crColor));
  }
  BOOL CreatePatternBrush(CBitmap* pBitmap) {
    return pBitmap != nullptr ? Adopt(::CreatePatternBrush(*pBitmap)) : FALSE;
  }
  BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
    return Adopt(::CreateBrushIndirect(lpLogBrush));
  }
};

class ORV_API CFont : public CGdiObject {
  DECLARE_DYNCREATE(CFont)
public:
  static CFont* FromHandle(HFONT hFont) {
    return static_cast<CFont*>(FromHandleOf(hFont, RUNTIME_CLASS(CFont)));
  }
  operator HFONT() const { return HFONT(m_hObject); }

  BOOL CreateFontIndirect(const LOGFONT* lpLogFont) {
    return Adopt(::CreateFontIndirect(lpLogFont));
  }
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                  BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                  BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
    return Adopt(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                              bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                              nQuality, nPitchAndFamily, lpszFacename));
  }
};

class ORV_API CPalette : public CGdiObject {
  DECLARE_DYNCREATE(CPalette)
public:
  static CPalette* FromHandle(HPALETTE hPalette) {
    return static_cast<CPalette*>(FromHandleOf(hPalette, RUNTIME_CLASS(CPalette)));
  }
  operator HPALETTE() const { return HPALETTE(m_hObject); }

  BOOL CreatePalette(const LOGPALETTE* lpLogPalette) {
    return Adopt(::CreatePalette(lpLogPalette));
  }
  UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const {
    return ::GetPaletteEntries(*this, nStartIndex, nNumEntries, lpPaletteColors);
  }
  UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors) {
    return ::SetPaletteEntries(*this, nStartIndex, nNumEntries, lpPaletteColors);
  }
  void AnimatePalette(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors) {
    ::AnimatePalette(*this, nStartIndex, nNumEntries, lpPaletteColors);
  }
  UINT GetNearestPaletteIndex(COLORREF crColor) const {
    return ::GetNearestPaletteIndex(*this, crColor);
  }
  // GetObject on a palette answers its number of entries.
  int GetEntryCount() const {
    WORD count = 0;
    return GetObject(sizeof count, &count) != 0 ? count : 0;
  }
};

class ORV_API CRgn : public CGdiObject {
  DECLARE_DYNCREATE(CRgn)
public:
  static CRgn* FromHandle(HRGN hRgn) {
    return static_cast<CRgn*>(FromHandleOf(hRgn, RUNTIME_CLASS(CRgn)));
  }
  operator HRGN() const { return HRGN(m_hObject); }

  BOOL CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Adopt(::CreateRectRgn(x1, y1, x2, y2));
  }
  BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Adopt(::CreateRectRgnIndirect(lpRect)); }
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    return Adopt(::CreateEllipticRgn(x1, y1, x2, y2));
  }
  BOOL CreateEllipticRgnIndirect(LPCRECT lpRect) {
    return Adopt(::CreateEllipticRgnIndirect(lpRect));
  }
  BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Adopt(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
  }
  BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) {
    return Adopt(::CreatePolygonRgn(lpPoints, nCount, nMode));
  }
  BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const int* lpPolyCounts, int nCount,
                            int nPolyFillMode) {
    return Adopt(::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
  }

  void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(*this, x1, y1, x2, y2); }
  void SetRectRgn(LPCRECT lpRect) {
    SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  }
  // The region type (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
  int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    return ::CombineRgn(*this, pRgn1 != nullptr ? HRGN(*pRgn1) : HRGN(),
                        pRgn2 != nullptr ? HRGN(*pRgn2) : HRGN(), nCombineMode);
  }
  int CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }
  BOOL EqualRgn(const CRgn* pRgn) const { return ::EqualRgn(*this, *pRgn); }
  int OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
  int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
  int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(*this, lpRect); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
  BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion(*this, lpRect); }
};
