// CRoutingDlg: ORVROUT's dialog (1100). The user picks a source device and one of its output
// ports, then a target device and one of its input ports of the same signal class, and
// connects or removes the route of that source and class. Closing it may start the user
// configuration program.
#pragma once

#include <optional>
#include <string>

#include "platform/classlib/afxwin.h"
#include "tools/common/language_ini.h"
#include "tools/orvrout/route_store.h"
#include "ucfg/controls/colorband.h"

class CRoutingDlg : public CDialog {
public:
  enum : UINT {
    IDD = 1100, kConnectId = 1001, kRemoveId = 1002, kQuitId = 1003, kHeaderOutputId = 1004,
    kHeaderInputId = 1005, kSourceDeviceId = 1203, kTargetDeviceId = 1204, kSourcePortId = 1205,
    kTargetPortId = 1206, kBandId = 0xFF00, kAboutId = 400, kIconId = 1100, kLogoId = 300
  };
  static constexpr int kPictureWidth = 96;
  static constexpr int kPictureHeight = 48;
  static constexpr char kCaption[] = "Orvanta-Manager Configuration";

  // The selection the dialog shows.
  struct Selection {
    DWORD source_id = 0;
    std::string source_name, source_picture = "deficon", source_port, source_class;
    DWORD target_id = 0;
    std::string target_name, target_picture = "deficon", target_channel, target_port;
    bool connected = false;
  };

  explicit CRoutingDlg(const CLanguageIni& texts);

  BOOL OnInitDialog() override;
  const Selection& GetSelection() const { return m_sel; }
  // The picture drawn for a picture name: the connected form first ("o" for the source, "i"
  // for the target) when the route is connected, then the name, then "DEFICON".
  static std::string PictureFor(const std::string& name, char suffix, bool connected);
  // The caption the texts give the dialog.
  static std::string CaptionOf(const CLanguageIni& texts);

protected:
  afx_msg void OnSourceDevice();
  afx_msg void OnSourcePort();
  afx_msg void OnTargetDevice();
  afx_msg void OnTargetPort();
  afx_msg void OnConnect();
  afx_msg void OnRemove();
  afx_msg void OnQuit();
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

private:
  std::string Local(const std::string& name) const;
  std::string Question(const char* key, const char* fallback) const;
  std::optional<orv::rout::Route> CurrentRoute() const;
  void FillSourceDevices();
  void RefillSourcePorts();
  void RefillTargetDevices();
  void RefillTargetPorts();
  void RecomputeState();
  void StartUserConfig();
  // The section of the selected item of a device list, empty without one.
  std::string SelectedSection(CComboBox& list) const;
  int SelectedPort(CComboBox& list) const;

  const CLanguageIni& m_texts;
  std::string m_strCaption;
  std::string m_strDevToPort, m_strChangePort, m_strChangeDev;
  CComboBox m_sourceDevices, m_sourcePorts, m_targetDevices, m_targetPorts;
  CColorBand m_band;
  CRect m_rcLogo;
  CPoint m_ptSource, m_ptTarget;
  Selection m_sel;
};
