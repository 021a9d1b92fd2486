// CFrameWnd and CView as a shell uses them: a top-level frame whose client area one view fills.
//
//   CCreateContext context;
//   context.m_pNewViewClass = RUNTIME_CLASS(CShellView);   // DECLARE_DYNCREATE in the view
//   auto* frame = new CFrameWnd;
//   frame->Create(nullptr, "Shell", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, nullptr,
//   0, &context);
//
// Both are heap objects that delete themselves in PostNcDestroy, once their window is gone.
#pragma once

#include "platform/classlib/wnd.h"

class CView;
class CFrameWnd;

// The id of the view a frame creates, and its styles.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

// What a frame is to create in its client area; passed through CREATESTRUCT::lpCreateParams.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class ORV_API CView : public CWnd {
  DECLARE_DYNAMIC(CView)
public:
  CFrameWnd* GetParentFrame() const;

protected:
  CView() = default;

  // Draws the view; OnPaint calls it with the paint DC after OnPrepareDC.
  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnPrepareDC(CDC* pDC);

  // Without a class: one with the arrow cursor and the window colour as background.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;

  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

class ORV_API CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
public:
  // The window manager's default position and size.
  static const CRect rectDefault;

  CFrameWnd() = default;

  using CWnd::Create;
  // Without a class the library's frame class is used. The menu name is not used: the window
  // manager has no menus.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr,
              LPCSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
              CCreateContext* pContext = nullptr);

  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew) { m_pViewActive = pViewNew; }
  // Makes the pane (the child with id AFX_IDW_PANE_FIRST) fill the client area.
  virtual void RecalcLayout();
  // A view of pContext->m_pNewViewClass as the child nID; nullptr when it could not be made.
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // Commands go to the active view first.
  BOOL OnCmdMsg(UINT nID, int nCode) override;

protected:
  // Called from OnCreate: creates the view the context names, if any.
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);

  CView* m_pViewActive = nullptr;

  DECLARE_MESSAGE_MAP()
};
