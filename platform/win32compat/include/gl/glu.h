// gl/glu.h, as Win32 programs spell it: GLU's own header.
#pragma once
#include "gl.h"
#if defined(__GNUC__)
#include_next <GL/glu.h>
#else
#include <GL/glu.h>
#endif
