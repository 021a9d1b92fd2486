// CDib: one device-independent bitmap held as a packed DIB (header, colour table, bits, without
// the file header) in one block of global memory. It loads from resources, BMP files, memory,
// device-dependent bitmaps, archives and the clipboard, edits its colour table, turns itself into
// palettes and bitmaps, and draws plainly, stretched, transparently or tiled.
//
// Blocks from outside (files, archives, clipboard, other handles) are measured before they are
// taken; what does not hold together leaves the CDib as it was and the loader answers FALSE.
#pragma once

#include "platform/classlib/afxwin.h"
#include "platform/kernel/resource.h"

class ORV_API CDib : public CObject {
  DECLARE_SERIAL(CDib)
public:
  CDib() = default;
  explicit CDib(HGLOBAL hDib);
  explicit CDib(const BITMAPINFO* lpbi);
  CDib(const CDib& other);
  // A zero-filled DIB; colors must be 2, 16 or 256 and mode DIB_RGB_COLORS (the table starts as
  // the system palette) or DIB_PAL_COLORS (the indices 0, 1, 2 ...).
  CDib(int width, int height, int colors, int mode);
  CDib(UINT id, HINSTANCE instance);
  CDib(LPCSTR name, HINSTANCE instance);
  CDib(CBitmap* bitmap, CPalette* palette);
  ~CDib() override;
  CDib& operator=(const CDib& other);

  void Free();
  // Locks the block and derives the members from its header; answers the offset of the bits.
  // A block that is no packed DIB is freed and CException is thrown.
  DWORD InitInfo();
  void CopyHandle(HGLOBAL hDib);
  void CopyInfo(const BITMAPINFO* lpbi);
  void CopyDib(const CDib& other);

  // An instance of 0 is the library's current resource instance. RT_BITMAP resources are packed
  // DIBs; resources of any other type hold a whole BMP file.
  BOOL LoadFromResource(LPCSTR name, HINSTANCE instance, LPCSTR type = RT_BITMAP);
  BOOL LoadFromResource(UINT id, HINSTANCE instance, LPCSTR type = RT_BITMAP);
  BOOL FromBitmap(CBitmap* bitmap, CPalette* palette);

  // The colour table in DIB_RGB_COLORS mode; indices outside the table are ignored (0, -1).
  COLORREF GetColor(int index) const;
  void SetColor(int index, COLORREF color);
  int FindColor(COLORREF color) const;
  int ReplaceColor(COLORREF oldColor, COLORREF newColor, BOOL all);
  // The same on the index table in DIB_PAL_COLORS mode.
  WORD GetPaletteIndex(int index) const;
  void SetPaletteIndex(int index, WORD value);
  int FindPaletteIndex(WORD value) const;
  int ReplacePaletteIndex(WORD oldIndex, WORD newIndex, BOOL all);

  BOOL MapToPalette(CPalette* palette);
  BOOL MapToRGB(CPalette* palette);
  // Flags 0x01 light grey, 0x02 black, 0x04 grey, 0x08 white, 0x10 cyan: the first entry of each
  // becomes its button system colour; magenta becomes *pMagenta when given.
  void MapSysColors(WORD flags, const COLORREF* pMagenta = nullptr);

  // New objects that the caller deletes; nullptr when there is nothing to make them of.
  CPalette* CreatePalette() const;
  CBitmap* CreateBitmap(CDC* dc, CPalette* palette) const;
  CBitmap* CreateMonoBitmap(CDC* dc, CPalette* palette) const;

  // Answers the scan lines drawn.
  int Draw(CDC* dc, const CRect* dest, const CRect* src = nullptr,
           CPalette* palette = nullptr) const;
  BOOL DrawTransparent(CDC* dc, const CRect* dest, COLORREF transparent,
                       const CRect* src = nullptr, CPalette* palette = nullptr) const;
  BOOL DrawTiled(CDC* dc, const CRect* area, const CRect* src = nullptr,
                 CPalette* palette = nullptr) const;

  // The clipboard takes the block; the CDib is empty afterwards.
  BOOL CopyToClipboard(CWnd* wnd);
  BOOL PasteFromClipboard(CWnd* wnd);

  BOOL LoadFile(LPCSTR path);
  BOOL SaveFile(LPCSTR path) const;
  // A BMP file that starts at offset. File errors come through as CFileException.
  BOOL Read(CFile* file, DWORD offset = 0);
  BOOL Write(CFile* file, DWORD offset = 0) const;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump() const override;

  BOOL IsValid() const { return m_lpbi != nullptr; }
  LPBITMAPINFO GetInfo() const { return m_lpbi; }
  BYTE* GetBits() const { return m_lpBits; }
  DWORD GetNumColors() const { return m_NumClrs; }
  WORD GetWidth() const { return m_nWidth; }
  WORD GetHeight() const { return m_nHeight; }
  WORD GetMode() const { return m_nMode; }
  BOOL IsCore() const { return m_bCore != 0; }
  DWORD GetHeaderSize() const { return m_lpbi != nullptr ? m_lpbi->bmiHeader.biSize : 0; }
  DWORD GetImageSize() const;
  UINT GetStartScan() const { return 0; }
  HGLOBAL GetHandle() const { return m_hDib; }

protected:
  LPBITMAPINFO m_lpbi = nullptr;
  BYTE* m_lpBits = nullptr;
  DWORD m_NumClrs = 0;
  WORD m_nWidth = 0;
  WORD m_nHeight = 0;
  WORD m_nMode = DIB_RGB_COLORS;
  WORD m_bCore = 0;
  WORD m_bResource = 0;
  HGLOBAL m_hDib;

private:
  // Takes a copy of bytes that MeasurePackedDib accepted, freeing the current block.
  void Adopt(const void* bytes, DWORD size);
  // Forgets the block without freeing it.
  void Clear();
  BYTE* Table() const { return reinterpret_cast<BYTE*>(m_lpbi) + GetHeaderSize(); }
  DWORD EntrySize() const { return m_bCore ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD); }
};
