// Velmora platform header for Windows: the system is the platform here. This
// brings the real Win32 windowing, GDI, common-controls, WGL and kernel
// declarations together with OpenGL and GLU, and the few driving extensions
// (script, frame count, screenshots) that the Windows build provides over the
// real API.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max stay usable
#endif
#include <windows.h>
#include <commctrl.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstddef>
#include <cstdint>

// ----------------------------------------------- Velmora platform extensions
// Not part of Win32: what the driving features and the tests need.

// Name of the platform ("win32").
const char* VlmrPlatformName();
// Number of SwapBuffers calls so far (the frame counter of the driving script).
long VlmrFrameCount();
// Writes rgba pixels (top row first, width*height*4 bytes) as a PNG file.
BOOL VlmrWritePng(const char* path, const unsigned char* rgba, int width, int height);
