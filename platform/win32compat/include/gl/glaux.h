// gl/glaux.h: the bitmap loader of the old GL auxiliary library that many
// Win32 OpenGL programs load their textures with, over the platform's own BMP
// decoding (LoadImageA). Include windows.h first.
#pragma once
#include "gl.h"

#ifdef __cplusplus
extern "C" {
#endif

// A picture as 24-bit RGB, bottom row first, rows packed (no padding): ready
// for glTexImage2D with GL_RGB and GL_UNSIGNED_BYTE. The record and its data
// are malloc'd; the caller frees both.
typedef struct _AUX_RGBImageRec {
  GLint sizeX, sizeY;
  unsigned char* data;
} AUX_RGBImageRec;

// Loads a BMP file; null when it cannot be read or decoded.
AUX_RGBImageRec* auxDIBImageLoadA(const char* fileName);
#define auxDIBImageLoad auxDIBImageLoadA

#ifdef __cplusplus
}
#endif
