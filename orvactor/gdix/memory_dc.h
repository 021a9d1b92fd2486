// CScreenDC: the DC of the whole screen for as long as it lives. CMemoryDC: a memory DC that
// remembers what it replaced on its first selection of each kind and puts it all back.
#pragma once

#include <memory>

#include "platform/classlib/afxwin.h"

class ORV_API CScreenDC : public CDC {
  DECLARE_DYNAMIC(CScreenDC)
public:
  CScreenDC();
  ~CScreenDC() override;
};

class ORV_API CMemoryDC : public CDC {
  DECLARE_DYNAMIC(CMemoryDC)
public:
  // Compatible with the screen, selecting the bitmap when one is given.
  explicit CMemoryDC(CBitmap* bitmap = nullptr);
  // Compatible with dc, which must exist.
  CMemoryDC(CDC* dc, CBitmap* bitmap);
  // Compatible with dc, holding a new bitmap of that size that it owns: like the screen's when
  // color, else monochrome.
  CMemoryDC(CDC* dc, CSize size, BOOL color);
  ~CMemoryDC() override;

  // Restores what was selected and deletes the DC.
  virtual void Release();
  // Selecting a bitmap ends the ownership of one the DC made: when that one comes out, the
  // answer is it, and the caller owns it from then on.
  virtual CBitmap* SelectBitmap(CBitmap* bitmap);
  virtual CBrush* SelectBrush(CBrush* brush);
  virtual CPen* SelectPen(CPen* pen);
  virtual void RestoreObjects();
  // The selected bitmap, handed to the caller with the one saved put back; nullptr when nothing
  // was saved.
  virtual CBitmap* DetachBitmap();

  CFont* SelectFont(CFont* font);
  // Stock objects 0 to 5 are brushes, 6 to 8 pens, 10 to 14 and 16 fonts.
  CGdiObject* SelectStockObject(int index) override;

  using CDC::SelectObject;
  CPen* SelectObject(CPen* pen) override { return SelectPen(pen); }
  CBrush* SelectObject(CBrush* brush) override { return SelectBrush(brush); }
  CFont* SelectObject(CFont* font) override { return SelectFont(font); }
  CBitmap* SelectObject(CBitmap* bitmap) override { return SelectBitmap(bitmap); }
  // By the object's class; anything else is selected untracked.
  CGdiObject* SelectObject(CGdiObject* object) override;

  // The bitmap the DC made and owns, while it does.
  CBitmap* OwnedBitmap() const { return owned_bitmap_.get(); }

private:
  HGDIOBJ Select(HGDIOBJ object, HGDIOBJ& saved);

  HGDIOBJ saved_pen_;
  HGDIOBJ saved_brush_;
  HGDIOBJ saved_font_;
  HGDIOBJ saved_bitmap_;
  std::unique_ptr<CBitmap> owned_bitmap_;
};
