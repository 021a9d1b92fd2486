// The platform shell library: starting a program or a document by its name, the program a
// document is associated with, and the icons a file holds. Programs are started as tasks of the
// session, straight from their names: there is no command interpreter and no host shell, so
// nothing in a name or its parameters is read as a command.
#pragma once

#include "platform/kernel/wintypes.h"
#include "platform/user/wintypes_user.h"

// Errors of ShellExecute and FindExecutable besides the loader's (below 32).
inline constexpr WORD SE_ERR_FNF = 2;
inline constexpr WORD SE_ERR_PNF = 3;
inline constexpr WORD SE_ERR_NOASSOC = 31;

// lpOperation "open" or null (the default action). A program file (".EXE", ".COM", or no
// extension) starts with lpParameters; a document starts the program WIN.INI [extensions]
// associates with its extension, with the document's full path as argument. A relative name
// is looked for in lpDirectory first when it is given.
ORV_API HINSTANCE WINAPI ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile,
                                      LPCSTR lpParameters, LPCSTR lpDirectory, int nShowCmd);
// lpResult (at least 128 bytes) receives the program that opens lpFile: the file itself when it
// is a program, else the associated one. 33 and more on success.
ORV_API HINSTANCE WINAPI FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult);
// Icon nIconIndex of an icon file (".ICO") or of a module's icon resources, as a new icon the
// caller destroys; nIconIndex -1 answers how many there are. 0 when there is no such icon, 1
// when the file is neither an icon file nor a module.
ORV_API HICON WINAPI ExtractIcon(HINSTANCE hInst, LPCSTR lpszExeFileName, UINT nIconIndex);
