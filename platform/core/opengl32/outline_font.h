// Room opengl32: WGL contexts, pixel formats and SwapBuffers (wgl.cpp), swap
// pacing (swap_pacing.*), wglUseFontOutlinesA (use_font_outlines.cpp) and the
// outline glyphs it builds: the face (font_face.*), its outlines
// (glyph_outline.*), tessellated (glyph_tessellate.*) into display lists here.
//
// Display lists of 3D glyph outlines for a font, one list per character.
#pragma once

#include "core.h"

namespace vlmr::font {

// Compiles display list listBase + i for character first + i (a Windows-1252
// byte; values above 255 are taken as Unicode code points), i < count. Glyphs
// are one em tall per unit: filled at z = 0 facing +z (format
// WGL_FONT_POLYGONS), extruded back to z = -extrusion when extrusion > 0, or
// outlined at z = 0 (WGL_FONT_LINES). Every list ends by moving the origin by
// the glyph's advance. deviation is the largest chord error of flattened
// curves in em units, 0 for a fine default (0.001 em). metrics, when not null,
// receives count entries in em units. Needs a current GL context and no list
// being compiled. False, with no list touched, when the arguments are invalid
// or no outline face can be loaded for the font.
bool build_outline_lists(const Font& font, DWORD first, DWORD count, DWORD listBase,
                         float deviation, float extrusion, int format,
                         GLYPHMETRICSFLOAT* metrics);

// Starts making the default face's outlines (bold sans, characters 0..254,
// the default flattening) on a thread of their own, once per process, so that
// the first build_outline_lists asking for them finds them made. Called when
// a backend opens: the display and the GL driver take longer to start than
// the glyphs take to make.
void prepare_default_outlines();

}  // namespace vlmr::font
