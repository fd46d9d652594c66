// windows.h for programs written against Win32, built on our platform layer:
// the layer's declarations under the names a program compiled without UNICODE
// uses (MessageBox for MessageBoxA, WNDCLASS for WNDCLASSA...), the WinMain
// entry point, and the C headers windows.h brings in. On Windows the
// system's own windows.h takes its place. C++ only.
#pragma once

#include "vlmr_platform.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

// ------------------------------------------------------------------- types
typedef WNDCLASSA WNDCLASS;
typedef WNDCLASSEXA WNDCLASSEX;
typedef CREATESTRUCTA CREATESTRUCT;
typedef DEVMODEA DEVMODE;
typedef char TCHAR;
typedef LPSTR LPTSTR;
typedef LPCSTR LPCTSTR;
typedef WNDCLASSA* LPWNDCLASS;
typedef MSG* LPMSG;
typedef RECT* LPRECT;
typedef POINT* LPPOINT;
typedef PIXELFORMATDESCRIPTOR* LPPIXELFORMATDESCRIPTOR;
typedef long HRESULT;
#define VOID void
#define TEXT(s) s
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define ZeroMemory(dest, bytes) memset((dest), 0, (bytes))

// ------------------------------------------------ the unsuffixed names
#define RegisterClass RegisterClassA
#define RegisterClassEx RegisterClassExA
#define UnregisterClass UnregisterClassA
#define GetClassInfoEx GetClassInfoExA
#define GetModuleHandle GetModuleHandleA
#define CreateWindowEx CreateWindowExA
#define CreateWindowA(cls, name, style, x, y, w, h, parent, menu, instance, param) \
  CreateWindowExA(0, cls, name, style, x, y, w, h, parent, menu, instance, param)
#define CreateWindow CreateWindowA
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define LoadIcon LoadIconA
#define LoadCursor LoadCursorA
#define LoadCursorFromFile LoadCursorFromFileA
#define LoadImage LoadImageA
#define SetProp SetPropA
#define GetProp GetPropA
#define RemoveProp RemovePropA
#define PostMessage PostMessageA
#define SendMessage SendMessageA
#define PeekMessage PeekMessageA
#define GetMessage GetMessageA
#define DispatchMessage DispatchMessageA
#define DefWindowProc DefWindowProcA
#define CallWindowProc CallWindowProcA
#define MessageBox MessageBoxA
#define ChangeDisplaySettings ChangeDisplaySettingsA
#define EnumDisplaySettings EnumDisplaySettingsA
#define GetObject GetObjectA
#define CreateFont CreateFontA
#define wglUseFontOutlines wglUseFontOutlinesA

// The program's entry point when it has no main: called as Windows calls it,
// with the module's instance, no previous instance, the command line after
// the program's name, and SW_SHOWDEFAULT.
extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                              int showCommand);
