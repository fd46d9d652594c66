// gl/gl.h, as Win32 programs spell it: OpenGL's own header. Windows' GL header
// needs windows.h before it, as every Win32 program includes it first.
#pragma once
#if defined(__GNUC__)
#include_next <GL/gl.h>
#else
#include <GL/gl.h>
#endif
