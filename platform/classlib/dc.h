// CDC: a device context and the GDI and USER drawing calls on it; CPaintDC, CClientDC and
// CWindowDC for the DCs of a window.
//
// A CDC owns a DC it created (CreateDC, CreateCompatibleDC) or was given with Attach: the
// destructor deletes it. The window DCs give theirs back to the window manager instead.
// FromHandle answers a temporary wrapper that never deletes its DC (see AfxDeleteTempMap).
// SelectObject answers the object that was selected before, as the object holding its handle if
// there is one, else as a temporary of the class asked for.
#pragma once

#include "platform/classlib/cstring.h"
#include "platform/classlib/gdiobj.h"
#include "platform/classlib/geometry.h"

class CWnd;

// The drawing methods mostly forward to the global function of the same name, with m_hDC as its
// first argument. The leading :: is what reaches that function, as the bare name would find the
// member.
class ORV_API CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
public:
  CDC() = default;
  ~CDC() override;

  // FromHandle sets this directly, and a value written here skips Attach's check that the object
  // is empty. Whatever a plain CDC holds at its end is deleted, so a borrowed DC must be detached
  // or cleared before.
  HDC m_hDC;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }

  // Answers nullptr for a null handle. The wrapper is destroyed when DeleteTempMap runs on the
  // same thread, so the pointer must not be kept beyond that.
  static CDC* FromHandle(HDC hDC);
  static void DeleteTempMap();

  // FALSE, with nothing changed, when this object already holds a DC or hDC is null. After TRUE a
  // plain CDC deletes the DC itself, so the caller must not.
  BOOL Attach(HDC hDC);
  HDC Detach();
  // Empties the object before deleting, so a second call only answers FALSE and the destructor
  // does not delete twice.
  BOOL DeleteDC();
  BOOL CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput,
                const void* lpInitData) {
    // The DC is made before Adopt looks at the object. If one is already held, the new DC is
    // deleted, the old one stays and the answer is FALSE; call DeleteDC first to replace it.
    return Adopt(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
  }
  // A memory DC like pDC's (the screen's when pDC is nullptr).
  BOOL CreateCompatibleDC(CDC* pDC) {
    return Adopt(::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : HDC()));
  }
  CWnd* GetWindow() const;

  int SaveDC() { return ::SaveDC(m_hDC); }
  // nSavedDC is an answer of SaveDC, or -1 for the latest save. Going back to an older level also
  // drops the later ones: after levels 1, 2 and 3, RestoreDC(1) leaves none. The selected objects
  // change without a call of SelectObject.
  BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
  int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
  int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData) {
    return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
  }

  // Selection. Virtual, so that a DC class keeping track of what it selected sees every
  // selection, also one made through a CDC*.
  virtual CPen* SelectObject(CPen* pPen) { return CPen::FromHandle(HPEN(Select(pPen))); }
  // The previous brush is returned so that the caller can select it back before destroying its
  // own; a GDI object should not be deleted while a DC has it selected.
  virtual CBrush* SelectObject(CBrush* pBrush) { return CBrush::FromHandle(HBRUSH(Select(pBrush))); }
  virtual CFont* SelectObject(CFont* pFont) { return CFont::FromHandle(HFONT(Select(pFont))); }
  virtual CBitmap* SelectObject(CBitmap* pBitmap) {
    return CBitmap::FromHandle(HBITMAP(Select(pBitmap)));
  }
  // Overloads are chosen by the pointer's static type, so a pen passed as a CGdiObject* lands here
  // and not in the CPen version. A class that tracks selections has to override both.
  virtual CGdiObject* SelectObject(CGdiObject* pObject) {
    return CGdiObject::FromHandle(Select(pObject));
  }
  // A region becomes the clipping region; the answer is its type.
  int SelectObject(CRgn* pRgn) {
    // The answer is no earlier object, so there is nothing to select back. A null pRgn becomes a
    // null handle, which removes the clipping region.
    return ::SelectClipRgn(m_hDC, pRgn != nullptr ? HRGN(*pRgn) : HRGN());
  }
  // Calls GDI directly and none of the SelectObject overloads, so tracking selections means
  // overriding this as well. The index does not tell the compiler the object's class, hence the
  // plain CGdiObject.
  virtual CGdiObject* SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
  }
  // Palettes need this separate call because GDI's SelectObject does not take them. Selecting
  // alone does not map the colours; RealizePalette has to follow.
  CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    return CPalette::FromHandle(::SelectPalette(
        m_hDC, pPalette != nullptr ? HPALETTE(*pPalette) : HPALETTE(), bForceBackground));
  }
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }

  // Attributes.
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  // Like the other setters of this group, it answers the previous value, which the caller can use
  // to put the DC back as it was.
  COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
  int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
  int SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
  CPoint GetBrushOrg() const { return CPoint(::GetBrushOrg(m_hDC)); }
  CPoint SetBrushOrg(int x, int y) { return CPoint(::SetBrushOrg(m_hDC, x, y)); }
  CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
  COLORREF GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hDC, crColor); }

  // Coordinates.
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
  int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
  CPoint GetViewportOrg() const { return CPoint(::GetViewportOrg(m_hDC)); }
  CPoint SetViewportOrg(int x, int y) { return CPoint(::SetViewportOrg(m_hDC, x, y)); }
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  CPoint OffsetViewportOrg(int nWidth, int nHeight) {
    return CPoint(::OffsetViewportOrg(m_hDC, nWidth, nHeight));
  }
  CPoint GetWindowOrg() const { return CPoint(::GetWindowOrg(m_hDC)); }
  // The window origin is the logical point that falls on the viewport origin. In MM_TEXT with the
  // viewport origin at (0, 0), SetWindowOrg(100, 0) puts logical x 130 at device x 30.
  CPoint SetWindowOrg(int x, int y) { return CPoint(::SetWindowOrg(m_hDC, x, y)); }
  CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
  CPoint OffsetWindowOrg(int nWidth, int nHeight) {
    return CPoint(::OffsetWindowOrg(m_hDC, nWidth, nHeight));
  }
  // Converts the points in place. An array needs its real count, as the default of 1 changes just
  // the first point.
  void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
  void DPtoLP(LPRECT lpRect) const { MapCorners(lpRect, ::DPtoLP); }
  void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
  void LPtoDP(LPRECT lpRect) const { MapCorners(lpRect, ::LPtoDP); }

  // Clipping.
  int SelectClipRgn(CRgn* pRgn) { return SelectObject(pRgn); }
  // Can only shrink the clipping region; to widen it again, use SelectClipRgn or restore a state
  // saved earlier.
  int IntersectClipRect(int x1, int y1, int x2, int y2) {
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
  }
  // Reads the rectangle's fields, so lpRect must not be null. The same holds for the rectangle
  // overloads of ExcludeClipRect, Rectangle, RoundRect and Ellipse.
  int IntersectClipRect(LPCRECT lpRect) {
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  }
  int ExcludeClipRect(int x1, int y1, int x2, int y2) {
    return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
  }
  int ExcludeClipRect(LPCRECT lpRect) {
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  }
  int OffsetClipRgn(int x, int y) { return ::OffsetClipRgn(m_hDC, x, y); }
  int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
  BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

  // Lines and shapes.
  CPoint GetCurrentPosition() const { return CPoint(::GetCurrentPosition(m_hDC)); }
  // Sets where the next LineTo starts and answers the position before. LineTo moves the position
  // to its own end point, so successive calls draw a connected path.
  CPoint MoveTo(int x, int y) { return CPoint(::MoveTo(m_hDC, x, y)); }
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
  BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
  // lpPoints holds the polygons end to end: with counts {3, 4} and nCount 2, points 0 to 2 form
  // the first polygon and points 3 to 6 the second.
  BOOL PolyPolygon(const POINT* lpPoints, const int* lpPolyCounts, int nCount) {
    return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
  }
  BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
  BOOL Rectangle(LPCRECT lpRect) {
    return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  }
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
  }
  // Here point is a size, not a place: the width and height of the ellipse that rounds the
  // corners.
  BOOL RoundRect(LPCRECT lpRect, POINT point) {
    return RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
  }
  BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
  BOOL Ellipse(LPCRECT lpRect) {
    return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  }
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  BOOL FloodFill(int x, int y, COLORREF crColor) { return ::FloodFill(m_hDC, x, y, crColor); }
  BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType) {
    return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType);
  }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
  COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
  COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }

  // Rectangles and regions with brushes (USER's FillRect, FrameRect, InvertRect, DrawFocusRect).
  void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, *pBrush); }
  // The brush pointer is dereferenced for its handle, so it must not be null, here as in FillRect,
  // FillRgn and FrameRgn. The region pointers below are dereferenced likewise.
  void FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, *pBrush); }
  void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
  void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) { return ::FillRgn(m_hDC, *pRgn, *pBrush); }
  BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
    return ::FrameRgn(m_hDC, *pRgn, *pBrush, nWidth, nHeight);
  }
  BOOL InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, *pRgn); }
  BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, *pRgn); }
  BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
  BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

  // Bitmaps.
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
  }
  // pSrcDC may be null for a raster operation that reads no source, such as PATCOPY; a null handle
  // is then passed on.
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : HDC(), xSrc,
                    ySrc, dwRop);
  }
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : HDC(),
                        xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
  }
  // nStartScan and nNumScans tell which scan lines lpBits holds, so an image can be sent in bands:
  // 100 lines go out in two calls as (0, 50) and (50, 50), with lpBitsInfo describing the whole
  // image both times.
  int SetDIBitsToDevice(int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, UINT nStartScan,
                        UINT nNumScans, const void* lpBits, const BITMAPINFO* lpBitsInfo,
                        UINT nColorUse) {
    return ::SetDIBitsToDevice(m_hDC, x, y, nWidth, nHeight, xSrc, ySrc, nStartScan, nNumScans,
                               lpBits, lpBitsInfo, nColorUse);
  }
  int StretchDIBits(int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo,
                    UINT nColorUse, DWORD dwRop) {
    return ::StretchDIBits(m_hDC, x, y, nWidth, nHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, lpBits,
                           lpBitsInfo, nColorUse, dwRop);
  }

  // Text.
  BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount) {
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
  }
  BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                  const int* lpDxWidths) {
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
  }
  CSize TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions,
                      const int* lpnTabStopPositions, int nTabOrigin) {
    // Windows packs the extent into 32 bits, width in the low word and height in the high word:
    // 0x00100040 means 64 wide and 16 high.
    return CSize(static_cast<DWORD>(::TabbedTextOut(m_hDC, x, y, lpszString, nCount, nTabPositions,
                                                    lpnTabStopPositions, nTabOrigin)));
  }
  // An nCount of -1 means a terminated string. With DT_CALCRECT nothing is drawn and lpRect is
  // changed to fit the text, so pass a copy if the original is still needed.
  int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
  }
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str, str.GetLength(), lpRect, nFormat);
  }
  // lpfnOutput is a plain pointer, so the compiler cannot check the callback's signature. Unlike
  // in FillRect, pBrush may be null.
  BOOL GrayString(CBrush* pBrush, void* lpfnOutput, LPARAM lpData, int nCount, int x, int y,
                  int nWidth, int nHeight) {
    return ::GrayString(m_hDC, pBrush != nullptr ? HBRUSH(*pBrush) : HBRUSH(), lpfnOutput, lpData,
                        nCount, x, y, nWidth, nHeight);
  }
  // Measures with the font selected at the time of the call, so select the font first. Tabs are
  // not expanded; GetTabbedTextExtent does that.
  CSize GetTextExtent(LPCSTR lpszString, int nCount) const {
    return CSize(::GetTextExtent(m_hDC, lpszString, nCount));
  }
  CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
  CSize GetTabbedTextExtent(LPCSTR lpszString, int nCount, int nTabPositions,
                            const int* lpnTabStopPositions) const {
    return CSize(
        ::GetTabbedTextExtent(m_hDC, lpszString, nCount, nTabPositions, lpnTabStopPositions));
  }
  BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hDC, lpMetrics); }
  int GetTextFace(int nCount, LPSTR lpszFacename) const {
    return ::GetTextFace(m_hDC, nCount, lpszFacename);
  }
  UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
  // With TA_UPDATECP set, text output starts at the current position that MoveTo sets, and ignores
  // the x and y passed to TextOut.
  UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
  int GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hDC); }
  int SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }
  // lpBuffer needs nLastChar - nFirstChar + 1 entries, as both ends are included: 'A' to 'Z' takes
  // 26.
  BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const {
    return ::GetCharWidth(m_hDC, nFirstChar, nLastChar, lpBuffer);
  }

private:
  // Takes a DC just made for the object; one it cannot take is deleted again.
  BOOL Adopt(HDC created);
  // Converts a rectangle as its two corner points, since the GDI functions take points. The
  // corners are not put in order again, so a mapping whose y axis points up can leave top greater
  // than bottom.
  void MapCorners(LPRECT rect, BOOL(WINAPI* map)(HDC, LPPOINT, int)) const {
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    map(m_hDC, corners, 2);
    *rect = CRect(corners[0], corners[1]);
  }
  // Shared by the virtual SelectObject overloads, which wrap the replaced handle it answers in the
  // class asked for. A null object is passed on as a null handle.
  HGDIOBJ Select(CGdiObject* object) {
    return ::SelectObject(m_hDC, object != nullptr ? object->m_hObject : HGDIOBJ());
  }
};

// The DC of a WM_PAINT: BeginPaint when made, EndPaint when it dies.
class ORV_API CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
public:
  // pWnd must not be null, as its handle is read without a test. Use this only while handling
  // WM_PAINT, because BeginPaint also validates the update region.
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;

  // Filled by BeginPaint and needed again by EndPaint, so leave it unchanged; rcPaint is the area
  // to repaint.
  PAINTSTRUCT m_ps;

protected:
  // Kept as a handle so that the destructor can end the painting without the CWnd object.
  HWND m_hWnd;
};

// GetDC of the window's client area (of the screen for nullptr), released when it dies.
class ORV_API CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

protected:
  // ReleaseDC needs the same window that GetDC was given, so this must not change while the DC is
  // held.
  HWND m_hWnd;
};

// GetWindowDC: the whole window, frame included.
class ORV_API CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
public:
  // Coordinates start at the window's top left corner and not the client area's, so a point meant
  // for a CClientDC lands elsewhere. A null pWnd is accepted and passed on as a null handle.
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

protected:
  HWND m_hWnd;
};
