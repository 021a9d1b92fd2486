/*
 * Implements frame windows and the views inside them. Both delete themselves in PostNcDestroy, so
 * they must be allocated with new. On WM_CREATE a frame passes its CCreateContext through OnCreate
 * and OnCreateClient to CreateView, which makes the view and remembers the first one as active.
 * Commands and focus then go to that view first, until it clears the pointer on its own
 * destruction.
 */
#include "platform/classlib/frame.h"

#include "platform/classlib/dc.h"

namespace {

// A window class takes a system colour as its index plus one, which keeps index 0 apart from a
// null brush.
LPCSTR FrameOrViewClass() {
  return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(HINSTANCE(), IDC_ARROW),
                             HBRUSH(COLOR_WINDOW + 1));
}

}  // namespace

IMPLEMENT_DYNAMIC(CView, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()
// clang-format on

CFrameWnd* CView::GetParentFrame() const {
  for (CWnd* parent = GetParent(); parent != nullptr; parent = parent->GetParent()) {
    if (parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(parent);
  }
  return nullptr;
}

void CView::OnPrepareDC(CDC*) {}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) cs.lpszClass = FrameOrViewClass();
  return TRUE;
}

void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  // Runs first so that a mapping mode or origin set by an override applies to the drawing.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnDestroy() {
  // Without this the frame would keep a pointer to a view that is about to delete itself.
  if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this) {
    frame->SetActiveView(nullptr);
  }
  CWnd::OnDestroy();
}

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()
// clang-format on

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR, DWORD dwExStyle, CCreateContext* pContext) {
  // For rectDefault the subtraction would give 0 - CW_USEDEFAULT, which is no usable size, so the
  // default is passed on for width and height as well.
  bool default_place = rect.left == CW_USEDEFAULT;
  int width = default_place ? CW_USEDEFAULT : rect.right - rect.left;
  int height = default_place ? CW_USEDEFAULT : rect.bottom - rect.top;
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, width,
                  height, pParentWnd != nullptr ? pParentWnd->m_hWnd : HWND(), HMENU(), pContext);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) cs.lpszClass = FrameOrViewClass();
  return TRUE;
}

void CFrameWnd::PostNcDestroy() { delete this; }

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
  return OnCreateClient(lpCreateStruct, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // Having no view class is a success: the frame simply starts without a view.
  if (pContext == nullptr || pContext->m_pNewViewClass == nullptr) return TRUE;
  return CreateView(pContext) != nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  if (object == nullptr) return nullptr;
  // The static_cast below relies on this test, as CreateObject returns a plain CObject.
  if (!object->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete object;
    return nullptr;
  }
  auto* view = static_cast<CWnd*>(object);
  // Set before Create, so the view can find its frame in the context while it is being created.
  pContext->m_pCurrentFrame = this;
  CRect client;
  GetClientRect(&client);
  // A view that fails deletes itself in its PostNcDestroy.
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, client, this, nID, pContext))
    return nullptr;
  if (m_pViewActive == nullptr && view->IsKindOf(RUNTIME_CLASS(CView)))
    m_pViewActive = static_cast<CView*>(view);
  return view;
}

void CFrameWnd::RecalcLayout() {
  // Only the child with this id is fitted to the client area; a view created with another nID
  // keeps its size.
  CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
  if (pane == nullptr) return;
  CRect client;
  GetClientRect(&client);
  pane->MoveWindow(&client);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode) {
  if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(nID, nCode)) return TRUE;
  return CWnd::OnCmdMsg(nID, nCode);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimised frame has no useful client area, so the pane keeps its former size.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  if (m_pViewActive != nullptr) {
    m_pViewActive->SetFocus();
  } else {
    CWnd::OnSetFocus(pOldWnd);
  }
}
