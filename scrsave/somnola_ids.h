// Ids shared by the saver's code and its resource script.
#pragma once

#define IDD_SOMNOLA_SETUP 2003
#define IDC_OK 101
#define IDC_CANCEL 102
#define IDC_ABOUT 103
#define IDC_VESA 104
#define IDC_MONITOR1 105
#define IDC_MONITOR2 106
#define IDC_STANDBY 110
#define IDC_SUSPEND 111
#define IDC_STANDBY_LABEL 120
#define IDC_SUSPEND_LABEL 121
#define IDC_STANDBY_UNIT 122
#define IDC_SUSPEND_UNIT 123
#define IDC_FRAME 124
#define IDC_FRAME_LABEL 125
