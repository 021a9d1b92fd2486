// CProgButton: a launch-bar button that starts a configured program. It shows the program's
// icon on a teal square, only in launch-bar mode; a click starts the command (through the
// platform shell, never a command interpreter) and the button stays off.
#pragma once

#include <string>

#include "shell/vexabutt/vexabutt.h"

class CProgButton : public CVexaButton {
public:
  CProgButton(COrvshellView* pView, WORD nId);
  ~CProgButton() override;

  // Always succeeds: the window has the 32 x 32 picture rectangle and takes the command's icon.
  BOOL CreateProgram(int x, int y, LPCSTR lpszCommand);
  // Tells the view without toggling.
  void Switch() override;

  const std::string& Command() const { return m_strCommand; }
  HICON Icon() const { return m_hIcon; }

protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  std::string m_strCommand;
  HICON m_hIcon;
};

// The file whose first icon a program button shows for a command: the command itself for
// ".ICO", else the associated program, else the command with ".EXE" when it names a folder, else
// the name found along the session's PATH. Empty when there is none.
std::string ProgramIconFile(const std::string& command);
