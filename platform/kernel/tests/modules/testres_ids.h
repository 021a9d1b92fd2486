// Ids the resource tests share with TESTRES.DLL's script.
#pragma once

#define IDS_LONG 40
#define IDD_TEST 100
#define IDM_TEST 200
#define IDC_NAME 101
