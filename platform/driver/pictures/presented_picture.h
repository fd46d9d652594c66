// Room pictures: the driver's pictures. PNG files read (png_read.h: the file,
// then libpng on Linux or stb_image in the Windows build) and written
// (png_write_libpng.cpp, png_write_stb.cpp: VlmrWritePng), frames read back
// from OpenGL (read_gl_pixels.cpp) and, here, what a window presented, read
// after the fact. Platform-neutral: no hook room is included.
//
// Reading back the picture a window presented, after the fact: what
// VELMORA_SCREENSHOT writes when the program's last frame was not read back
// as it was presented (the program ended in a way the driver could not see
// coming: its own loop ran out, it called exit, a person closed the window).
#pragma once

#include <cstdint>
#include <vector>

#include "vlmr_platform.h"

namespace vlmr::drive {

// The client area of window as top-row-first RGBA, read from `buffer` of the
// current context (GL_FRONT, GL_BACK...) with glReadPixels. Leaves the
// program's pixel-store and read-buffer state as it was. Empty when the
// client area is empty. The pixels go into `reuse`'s memory when it has room
// for them (see read_gl_pixels).
std::vector<uint8_t> read_gl_buffer(HWND window, GLenum buffer, int& width, int& height,
                                    std::vector<uint8_t> reuse = {});

// The picture window last presented (its GL frame only). What the platform
// shows of the window where it can read that back (read_shown_pixels), else
// read on a context of the driver's own made on the window's device context,
// so it works whether the program's context is current, released or already
// deleted (the program's current context is current again afterwards): the
// headless backend presents nothing and leaves the frame in the pbuffer it was
// drawn into, which is read; elsewhere the front buffer. Empty when nothing
// can be read.
std::vector<uint8_t> read_presented_pixels(HWND window, int& width, int& height);

// Given by each platform: window's client area as its screen shows it (top
// row first RGBA), where the platform can read that back (the X server holds
// what an X11 window shows); false elsewhere.
bool read_shown_pixels(HWND window, std::vector<uint8_t>& rgba, int& width, int& height);

// For VELMORA_SCREENSHOT: window is about to stop showing its picture (it is
// being hidden, as DestroyWindow does before WM_DESTROY on Win32). If it
// presented the latest frame and that frame was not read back as it was
// presented, what it shows is kept now, to be written when it closes.
void keep_shown_picture(HWND window);

}  // namespace vlmr::drive
