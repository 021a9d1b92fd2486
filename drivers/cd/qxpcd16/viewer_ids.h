// The photo CD viewer's commands and string ids, shared by its code and its resource script.
#pragma once

#define IDS_UNTITLED 7
#define IDS_INI_FILE 8
#define IDS_APP_NAME 9
#define IDS_LUT_FILTER 25
#define IDI_VIEWER 1

// WM_COMMAND wParam values the driver and the viewer agree on.
#define IDM_CLOSE 2
#define IDM_TRANSFORM_FIRST 4
#define IDM_TRANSFORM_LAST 11
#define IDM_RESOLUTION_FIRST 12
#define IDM_RESOLUTION_LAST 17
#define IDM_FORMAT_SINGLE 18
#define IDM_FORMAT_RGB 19
#define IDM_FORMAT_PALETTE 20
#define IDM_FORMAT_PALETTE2 21
#define IDM_EXPORT 22
#define IDM_LUT_CHOOSE 23
#define IDM_LUT_STANDARD 24
#define IDM_LUT_ALTERNATIVE 25
#define IDM_RESOLUTION_SMALLEST 27
#define IDM_PLACE 28
#define IDM_SHOW 29
#define IDM_CROPPING_ON 30
#define IDM_SCALING_ON 31
