/// @file Velmora.h
/// @brief Velmora: a small real-time 3D graphics library in the immediate-mode
/// OpenGL style.
///
/// One window with an OpenGL context, input polled from global tables, a
/// mouse-orbit camera, render states and lights, BMP textures, primitives,
/// extruded outline-font text, vertex capture, a rippling water surface,
/// stencil masking and bitmap-shaped image buttons.
///
/// This chief header brings everything a program's frame code uses: OpenGL and
/// GLU, the Win32-shaped types and constants of the platform layer, and every
/// routine, global, constant and type of the library (namespace Velmora).
///
/// Conventions that hold throughout:
/// - Settings are globals with a starting value; a program may overwrite them
///   before the call that reads them.
/// - Angles are in degrees unless a name says otherwise; geometry is single
///   precision.
/// - No routine saves and restores OpenGL state unless its comment says so;
///   each says what it leaves changed.
/// - A run-time error (an index outside an array's declared bounds, an integer
///   overflow, a floating-point overflow, invalid operation or division by zero
///   in the library's own arithmetic, a short BMP header) shows a message box
///   captioned "Error" that names the fault and ends the program with exit
///   code 217. A failure to create the window ends it with exit code 0 after an
///   "Error" box with an Italian text.
#pragma once
#pragma GCC visibility push(default)  // the names declared here are the library's interface

#include "checked.h"
#include "velmora_version.h"
#include "vlmr_platform.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdint>
#include <memory>
#include <string>

/// The library: every routine, global, constant and type. Programs write
/// `using namespace Velmora;`.
namespace Velmora {

using vlmr::Array;
using vlmr::Array2;

// ------------------------------------------------------------ shared types
/// A point or direction of three single-precision coordinates.
struct TGLVECTOR {
  float X;  ///< x coordinate
  float Y;  ///< y coordinate
  float Z;  ///< z coordinate
};
/// A vertex: the same record as TGLVECTOR.
using TGLVERTEX = TGLVECTOR;

/// A 4 by 4 matrix of singles indexed [row][column], both 0..3, stored row
/// after row. Only the 3 by 3 rotation block is read by the library.
using TGLBASEMATRIX = Array2<float, 0, 3, 0, 3>;

/// A procedure without arguments (the menu hooks).
using TPROCEDURE = void (*)();

// ------------------------------------------------- constants of the shell
/// Cursor kind for OGLWINDOWSETTING: the standard arrow.
constexpr int32_t ARROW = 1;
/// Cursor kind: the text I-beam.
constexpr int32_t IBEAM = 2;
/// Cursor kind: the hourglass.
constexpr int32_t WAIT = 3;
/// Cursor kind: the crosshair.
constexpr int32_t CROSS = 4;
/// Cursor kind: the vertical arrow.
constexpr int32_t UPARROW = 5;
/// Cursor kind: the system's size cursor.
constexpr int32_t SIZE = 6;
/// Cursor kind: loaded from the file CURSORFILE.
constexpr int32_t FILECURSOR = 7;
/// Cursor kind: diagonal resize, north-west to south-east.
constexpr int32_t SIZENWSE = 8;
/// Cursor kind: diagonal resize, north-east to south-west.
constexpr int32_t SIZENESW = 9;
/// Cursor kind: horizontal resize.
constexpr int32_t SIZEWE = 10;
/// Cursor kind: vertical resize.
constexpr int32_t SIZENS = 11;
/// Cursor kind: four-way move.
constexpr int32_t SIZEALL = 12;
/// Cursor kind: the slashed circle ("not allowed"); it does not hide the cursor.
constexpr int32_t NOCURSOR = 13;
/// Cursor kind: the hand.
constexpr int32_t HAND = 14;
/// Cursor kind: the arrow with an hourglass.
constexpr int32_t APPSTARTING = 15;
/// Cursor kind: the arrow with a question mark.
constexpr int32_t HELP = 16;
/// Icon kind for OGLWINDOWSETTING: the system's application icon.
constexpr int32_t GENERIC = 1;
/// Icon kind: loaded from the file ICONFILE.
constexpr int32_t FILEICON = 2;
/// Timer identifier whose WM_TIMER updates the frame rate (see VIEWFPS).
constexpr int32_t FPS_TIMER = 1;
/// The default frame-rate counting interval, in milliseconds (the initial ADDINTERVALFPS).
constexpr int32_t FPS_INTERVAL = 5000;
/// Milliseconds per second, as used in the frame-rate formula.
constexpr int32_t FPS_ONE_SECOND = 1000;
/// A window style set offered to programs for CREATE_WINDOW_FLAGS; the library does not use it.
constexpr int32_t WS_TOOLS = 1389303808;
/// Pixel-format flags (double buffer, stereo, draw to window, OpenGL, DirectDraw) offered for PIXEL_FORMAT_FLAGS.
constexpr int32_t VLMR_ACCELERATION = 8231;

// Modes of SETGLMOUSEMOVE (mode 0 has no name).
/// SETGLMOUSEMOVE mode: move along -y, tilt about x, spin about z.
constexpr int32_t GL_MX = 1;
/// SETGLMOUSEMOVE mode: move along -x, tilt about -z, spin about y.
constexpr int32_t GL_MY = 2;
/// SETGLMOUSEMOVE mode: move along -z, turn about y by XROT, about x by YROT.
constexpr int32_t GL_MZ = 3;

/// pi / 180: degrees to radians.
constexpr double PIDIV180 = 1.7453292519943296E-2;
/// Index of the x component of FNORMAL.
constexpr int32_t X = 1;
/// Index of the y component of FNORMAL.
constexpr int32_t Y = 2;
/// Index of the z component of FNORMAL.
constexpr int32_t Z = 3;

// --------------------------------------- window, context, creation settings
/// The library's one top-level window; 0 before CREATEOGLWINDOW.
extern HWND HWINDOW;
/// Device context of HWINDOW, kept from creation to DELETEOGLWINDOW; pass it to SwapBuffers every frame.
extern HDC DCWINDOW;
/// The OpenGL rendering context, current on DCWINDOW.
extern HGLRC RCWINDOW;
/// The window message last taken by SETGLMSG.
extern MSG MSG_;
/// The window title given to CREATEOGLWINDOW. The pointer is kept, not a copy: the text must live as long as the window (the frame-rate title is rebuilt from it).
extern const char* SETTITLENAME;
/// Width of the drawing area in pixels: the requested size, then the screen's in full screen, then the client width of every WM_SIZE. The projection routines divide by it.
extern int32_t WIDTH;
/// Height of the drawing area in pixels, kept like WIDTH.
extern int32_t HEIGHT;
/// Bit count (0..255) asked for every depth of the pixel format: colour, alpha, accumulation, depth, stencil.
extern int32_t BITS;
/// Full-screen request: a captionless pop-up the size of the screen (the display mode is not changed). CREATEOGLWINDOW stores its argument here.
extern bool FULLSCREEN;
/// True from the window's creation until it is destroyed: Escape, the close button or DELETEOGLWINDOW clear it. The frame loop runs while it is true.
extern bool ACTIVE;
/// Extra PFD_ flags OR-ed into the fixed pixel-format flags (double buffer, draw to window, OpenGL).
extern int32_t PIXEL_FORMAT_FLAGS;
/// Extra window style bits OR-ed into the windowed style (not used in full screen).
extern int32_t CREATE_WINDOW_FLAGS;
/// Cursor kind of the window class (ARROW to HELP, or FILECURSOR); set by OGLWINDOWSETTING.
extern int32_t SETTYPECURSOR;
/// Cursor file read with the FILECURSOR kind; set by OGLWINDOWSETTING.
extern const char* CURSORFILE;
/// Icon kind of the window class (GENERIC or FILEICON); set by OGLWINDOWSETTING.
extern int32_t SETTYPEICON;
/// Icon file read with the FILEICON kind; set by OGLWINDOWSETTING.
extern const char* ICONFILE;
/// The class record with which WINDOWREGISTER registers the "IMAGEBUTTON" class.
extern WNDCLASSEXA WINDOWCLASSEX;

// ------------------------------------------------- menu and status-bar hooks
/// Switches on the three menu hooks CREATEMENUBAR, CREATEMOUSEMENU and GETINPUTCOMMAND.
extern bool SHOWMENUBAR;
/// Called once by CREATEOGLWINDOW after the window exists, when SHOWMENUBAR is true.
extern TPROCEDURE CREATEMENUBAR;
/// Called on every WM_CONTEXTMENU (right click), when SHOWMENUBAR is true.
extern TPROCEDURE CREATEMOUSEMENU;
/// Receives every WM_COMMAND (menu items, image buttons), when SHOWMENUBAR is true.
extern WNDPROC GETINPUTCOMMAND;
/// Asks CREATEOGLWINDOW for a status bar at the bottom of the window.
extern bool SHOWSTATUSBAR;
/// The status bar window; 0 when there is none.
extern HWND HSTATUS;
/// The status window last made by CREATESTATUSBAR.
extern HWND AWND;
/// Text shown by the status bar when it is made; CREATESTATUSBAR sets it to "Percorso file".
extern Array<char, 0, 260> FILENAME;
/// Right edge, in client pixels, of each status-bar part 1..MAXSTATUSITEM (-1: to the window's edge); set by the program before CREATEOGLWINDOW.
extern Array<int32_t, 1, 20> STATUSITEM;
/// The copy of STATUSITEM handed to the status bar.
extern Array<int32_t, 1, 20> EDGES;
/// Number of status-bar parts, 0..20.
extern int32_t MAXSTATUSITEM;

// ------------------------------------------------------ frame-rate counter
/// Frames counted since the last frame-rate update; each update turns it into the rate, shows it and clears it.
extern int32_t FPSCOUNT;
/// Decimal text of the last frame rate, for the program to show.
extern std::string FPSCOUNTSTR;
/// Multiplier of the measured rate (1); nudged by one per update towards ADDFORCEFPS.
extern int32_t FORCEFPS;
/// Target rate for FORCEFPS; the nudging works only when it is above 1.
extern int32_t ADDFORCEFPS;
/// Frame-rate counting interval in milliseconds (5000), positive. Changing it restarts the timer with the new period.
extern int32_t ADDINTERVALFPS;
/// Switches the frame-rate display on: SETGLMSG counts frames, and every ADDINTERVALFPS milliseconds the title becomes the title followed by " - FPS [", the rate and "]".
extern bool VIEWFPS;
/// Tick count (milliseconds since system start) taken by OGLWINDOWSETTING when MOUSEFREE is on.
extern uint32_t START;

// ------------------------------------------------- input and camera state
/// Key table by Windows virtual-key code: -1 while the key is down, 0 while up. Letters are their capitals ('W' = 87), digits their characters; Escape is never recorded (it closes the window).
extern Array<int32_t, 0, 500> SETKEY;
/// True while the left button is held over the window.
extern bool LEFTMOUSEDOWN;
/// A second copy of LEFTMOUSEDOWN, set and cleared with it; the library never reads it.
extern bool LEFTMOUSEDOWN2;
/// True while the right button is held over the window.
extern bool RIGHTMOUSEDOWN;
/// A second copy of RIGHTMOUSEDOWN; the library never reads it.
extern bool RIGHTMOUSEDOWN2;
/// Client x of the last left-button press; 0 after release.
extern int32_t SETMX;
/// Client y of the last left-button press; 0 after release.
extern int32_t SETMY;
/// Client x of the last mouse position seen.
extern int32_t SETOMX;
/// Client y of the last mouse position seen.
extern int32_t SETOMY;
/// Reference x of a left drag (the press, then the last move); 0 after release.
extern int32_t XCOORD;
/// Reference y of a left drag; 0 after release.
extern int32_t YCOORD;
/// Reference y of a right drag; kept after release.
extern int32_t ZCOORD;
/// Camera angle in degrees: a left drag adds MSPEED x (vertical movement in pixels) / 2. The first rotation of SETGLMOUSEMOVE.
extern float XROT;
/// Camera angle in degrees: a left drag adds MSPEED x (horizontal movement) / 2. The second rotation of SETGLMOUSEMOVE; free look keeps it within -60..60.
extern float YROT;
/// A second camera angle receiving the same increments as XROT; the library never reads it.
extern float XROT2;
/// A second camera angle receiving the same increments as YROT; the library never reads it.
extern float YROT2;
/// Camera distance in model units: a right drag subtracts MSPEED x (vertical movement) / 10.
/// SETGLMOUSEMOVE moves the scene by -DEPTH: the viewing distance to the origin it orbits.
extern float DEPTH;
/// A second distance receiving the same increments as DEPTH; the library never reads it.
extern float DEPTH2;
/// Free look: the cursor is held at the window's centre and every movement turns the camera. Any key release clears it.
extern bool MOUSEFREE;
/// Cursor position in screen pixels read before re-centring, in free look.
extern POINT MPOS;
/// Multiplier of every mouse-camera increment; 0 (the camera does not move) until SETGLMOUSEMOVE sets it.
extern int32_t MSPEED;
/// Overlay offset recomputed by OPENGL_I2D: q - 2.05, q the whole quotient HEIGHT / WIDTH (-2.05 for a wide window): the left edge of the 2D overlay.
extern float OFFX;
/// Overlay offset recomputed by OPENGL_I2D: q - 1.45 (-1.45 for a wide window).
extern float OFFY;
/// The translation applied by the latest SETGLMOUSEMOVE; the library never reads it.
extern TGLVERTEX MY;

// ---------------------------------------------------- library-wide values
/// The library's version text, "1.0".
extern std::string VLMRVERSION;
/// Ambient colour (RGBA, default 0.5, 0.5, 0.5, 1) given to a light by SETGLLIGHT.
extern Array<float, 0, 3> AMBIENTLIGHT;
/// Diffuse colour (RGBA, default white) given to a light by SETGLLIGHT.
extern Array<float, 0, 3> DIFFUSELIGHT;
/// Specular colour (RGBA, default white) given to a light by SETGLLIGHT.
extern Array<float, 0, 3> SPECULARLIGHT;
/// The homogeneous light position (x, y, z, w) last given by SETGLLIGHT or PUTGLPOINTLIGHT.
extern Array<float, 0, 3> LIGHTPOSITION;
/// Minification filter of the textures TEXTURELOAD and TEXTUREWATER make (GL_LINEAR).
extern int32_t GL_MIN_FILTER;
/// Magnification filter of the textures TEXTURELOAD and TEXTUREWATER make (GL_LINEAR).
extern int32_t GL_MAG_FILTER;
/// Set to true by OGLWINDOWSETTING; nothing reads it.
extern bool FOGONOFF;
/// An empty display list made by OGLWINDOWSETTING.
extern GLuint OBJNULL;

// ---------------------------------------------------- settings and errors
/// Sets the window options before CREATEOGLWINDOW: the class cursor kind
/// (ARROW to HELP; FILECURSOR reads CURFILE), the icon kind (GENERIC, or
/// FILEICON reading ICOFILE) and switches vertex capture off; with a current
/// context it makes OBJNULL, in free look (MOUSEFREE) it takes START and
/// centres the cursor. Needs no window; the file names are kept as pointers.
void OGLWINDOWSETTING(int32_t TYPECURSOR, const char* CURFILE, int32_t TYPEICON,
                      const char* ICOFILE);
/// Shows a modal message box captioned "Error" with PCERRORMESSAGE and an OK
/// button, then ends the program with exit code 0. Used for window-creation
/// failures.
[[noreturn]] void THROWERROR(const char* PCERRORMESSAGE);

// ------------------------------ window, rendering context, pump, projection
/// Opens the library's window: stores the arguments in SETTITLENAME, WIDTH,
/// HEIGHT, BITS and FULLSCREEN, registers the classes, creates and shows the
/// window (APPWIDTH by APPHEIGHT is the outer size, frame and caption
/// included; the client area is smaller), calls CREATEMENUBAR and makes the
/// status bar when asked, sets the pixel format and makes a rendering context
/// current. Returns true: every failure ends the program through THROWERROR
/// (exit code 0), so a caller never sees false. Title text is Windows-1252.
bool CREATEOGLWINDOW(const char* APPNAME, int32_t APPWIDTH, int32_t APPHEIGHT,
                     int32_t APPBITS, bool APPFULLSCREEN);
/// Registers the window classes "GLWindow" (GLWNDPROC, the chosen cursor and
/// icon) and "IMAGEBUTTON"; true when "GLWindow" was registered. Called by
/// CREATEOGLWINDOW.
bool WINDOWREGISTER();
/// Creates, shows and updates the "GLWindow" window titled PCAPPLICATIONNAME,
/// windowed or full screen as FULLSCREEN says; its handle, or 0. Called by
/// CREATEOGLWINDOW.
HWND WINDOWCREATE(const char* PCAPPLICATIONNAME);
/// Takes HPARENT's device context into DCWINDOW, sets a pixel format from
/// BITS and PIXEL_FORMAT_FLAGS, creates RCWINDOW and makes it current; true
/// when every step succeeded. Called by CREATEOGLWINDOW.
bool WINDOWINIT(HWND HPARENT);
/// Creates the status bar on PARENT showing FILENAME ("Percorso file"), with
/// MAXSTATUSITEM parts whose right edges are STATUSITEM; its handle, also in
/// AWND, or 0.
HWND CREATESTATUSBAR(HWND PARENT);
/// Releases the rendering context and the device context and destroys the
/// window (which clears ACTIVE). The globals keep their old values. Call once
/// at the end, after DELETEGLTEXT.
void DELETEOGLWINDOW();
/// Records a new drawing-area size in WIDTH and HEIGHT (pixels); the viewport
/// follows at the next OPENGL_INIT or OPENGL_I2D. Called on WM_SIZE.
void GLRESIZEWINDOW(int32_t W, int32_t H);
/// The 3D projection: the clear colour, given as A, R, G, B (alpha first);
/// a viewport of WIDTH by HEIGHT; a 45-degree perspective from 0.1 to DEPTH
/// (the far plane, model units); an identity modelview. Leaves changed: the
/// clear colour and clear depth, the matrix mode (modelview), depth test on
/// with GL_LEQUAL, current colour (1, 1, 1, 0.5), blend function (source
/// alpha, one), local-viewer lighting, nicest hints, GL_AUTO_NORMAL and
/// GL_NORMALIZE on. Call once after CREATEOGLWINDOW and again after every
/// 2D overlay.
void OPENGL_INIT(double DEPTH, double A, double R, double G, double B);
/// The 2D overlay projection: clear colour from A, R, G, B (alpha first), a
/// viewport of WIDTH by HEIGHT and an orthographic view 4 units wide (-2..2)
/// and as tall as the window's aspect (-2 x HEIGHT / WIDTH to 2 x HEIGHT /
/// WIDTH), from -2 to 2 in depth; identity modelview; depth test on
/// (GL_LEQUAL) and GL_NORMALIZE on; OFFX and OFFY recomputed. In PUTGLTEXT
/// units (200 per overlay unit) X runs from -400 (left edge) to 400 (right
/// edge) and Y from -400 x HEIGHT / WIDTH (bottom) to 400 x HEIGHT / WIDTH
/// (top): about -291 to 291 in the 794 by 578 client area of an 800 by 600
/// window. Draw the overlay after it, then return with OPENGL_INIT.
void OPENGL_I2D(double A, double R, double G, double B);
/// The non-blocking message pump: handles at most one waiting window message
/// (input reaches SETKEY, the mouse and camera values, ACTIVE) and never
/// waits. Call once per frame. Counts the frame when VIEWFPS is on.
void SETGLMSG();

// ---------------------------------------------- window procedure and input
/// The window procedure of "GLWindow": turns messages into the input globals
/// (SETKEY, the mouse buttons and positions, XROT, YROT, DEPTH, ACTIVE),
/// updates the frame-rate title on FPS_TIMER, forwards WM_COMMAND to
/// GETINPUTCOMMAND. Escape closes the window (ACTIVE becomes false). Programs
/// do not call it.
LRESULT GLWNDPROC(HWND WINDOW, UINT AMESSAGE, WPARAM WPARAM_, LPARAM LPARAM_);
/// True while the key with virtual-key code KEY is held. Pass capitals for
/// letters ('W'); a lower-case letter is another key ('t' is 116, F5). Digits
/// and ' ' are their own keys.
bool SETGLKEY(char KEY);

// ------------------------------------------------------- mouse-orbit view
/// Applies the mouse camera to the current matrix: a translation by -DEPTH and
/// two rotations by XROT and YROT (degrees). It orbits the origin: DEPTH is the
/// viewing distance from the camera to the origin, about which the rotations
/// turn, so draw the scene around the origin after it (a scene placed
/// elsewhere swings around the origin as the camera turns). DEPTH starts at 0,
/// which puts the camera at the origin itself: give it a distance (or let a
/// right drag do so) before drawing. Mode XYZ 0: along -z, about x then
/// y; GL_MX: along -y, about x then z; GL_MY: along -x, about -z then y; GL_MZ:
/// along -z, about y then x; other modes do nothing. SPEED becomes MSPEED, the
/// drag sensitivity. Pushes no matrix: call once per frame after glLoadIdentity.
void SETGLMOUSEMOVE(int32_t XYZ, int32_t SPEED);

// ------------------------------------------------ vector and matrix helpers
/// The unit normal found by the latest FINDNORMAL: [X], [Y], [Z] (indexes 1..3).
extern Array<double, 1, 3> FNORMAL;
/// A TGLVECTOR of X, Y, Z rounded to single precision. A value beyond single
/// precision (above about 3.4e38) is a run-time error (floating-point
/// overflow).
TGLVECTOR GLVECTOR(double X, double Y, double Z);
/// DEGREE converted to radians (single precision).
float DEGTORAD(float DEGREE);
/// The rotation matrix of roll ANG.X (about x), pitch ANG.Y (about y) and yaw
/// ANG.Z (about z), in radians despite the name; row i is column i of
/// Rz*Ry*Rx. Only the 3 by 3 block is set (the rest is the identity's). An
/// infinite angle is a run-time error (invalid floating-point operation).
TGLBASEMATRIX MATRIXEULERDEG(const TGLVECTOR& ANG);
/// As MATRIXEULERDEG, with the three angles in degrees despite the name.
TGLBASEMATRIX MATRIXEULERRAD(const TGLVECTOR& ANG);
/// VEC rotated by the 3 by 3 block of ANG (a matrix from MATRIXEULERDEG or
/// MATRIXEULERRAD). A result beyond single precision is a run-time error.
TGLVECTOR MATRIXVECROT(const TGLVECTOR& VEC, const TGLBASEMATRIX& ANG);
/// The unit normal of the triangle V1, V2, V3 into FNORMAL; it points to the
/// side from which the points run counter-clockwise. A degenerate triangle
/// gives (0, 0, 0). Coordinates whose cross product overflows (near 1e20 and
/// beyond, as the length is kept in single precision) are a run-time error.
void FINDNORMAL(double V1X, double V1Y, double V1Z, double V2X, double V2Y, double V2Z,
                double V3X, double V3Y, double V3Z);

// ------------------------------------------------- render state and lights
/// Back faces culled, counter-clockwise front faces, smooth shading. Call once
/// after OPENGL_INIT.
void SETGLREFRACTIVE();
/// Sprite drawing: blending on and depth writes off (still depth-tested);
/// with LIGHT the blend function becomes additive (one, one), otherwise the
/// one in force stays. Undo with SETGLSPRITEOFF.
void SETGLSPRITE(bool LIGHT);
/// Ends sprite drawing: depth writes on, blending and the alpha test off; the
/// blend function is left as it is.
void SETGLSPRITEOFF();
/// Smooth (Gouraud) shading.
void SETGLSMOOTH();
/// Smooth shading, as set for the water's reflection texturing.
void SETGLHISMOOTH();
/// Switches 2D texturing on.
void TEXTUREON();
/// Switches 2D texturing off (for text and untextured overlays).
void TEXTUREOFF();
/// Turns lighting and light NLIGHT (GL_LIGHT0 ..) on with the colours
/// AMBIENTLIGHT, DIFFUSELIGHT and SPECULARLIGHT, and places it at the
/// homogeneous position (L0, L1, L2, L3), transformed by the modelview matrix
/// in force (w = 0: a direction). LIGHTPOSITION keeps the position. Everything
/// drawn afterwards, text included, is lit until GL_LIGHTING is disabled.
/// Lit geometry takes its colour from the material, not from glColor: a
/// glColor call changes nothing lit unless colour material is on
/// (glEnable(GL_COLOR_MATERIAL), which the library never enables); with
/// lighting off glColor colours as usual.
void SETGLLIGHT(uint32_t NLIGHT, float L0, float L1, float L2, float L3);
/// Moves light NLIGHT to (LX, LY, LZ, LVAL) in the current modelview frame and,
/// unless SIZE is 0, draws a point of SIZE pixels at (LX, LY, LZ) through
/// GLVERTEX3F as its marker. Leaves the point size and normal (0, 0, 1) set.
void PUTGLPOINTLIGHT(uint32_t NLIGHT, float SIZE, float LX, float LY, float LZ, float LVAL);

// --------------------------------------------------- bitmap file textures
/// The texture made by the latest TEXTURELOAD.
extern GLuint TEXTUREID;
/// Textures made by TEXTUREWATER, by slot 0..500; CREATEWATER binds slot NUM.
extern Array<GLuint, 0, 500> TEXTURE_WATER;
/// The sky texture CREATEWATER binds when SKYREFLECT is true; set by the program (e.g. from TEXTUREID).
extern GLuint TEXTURE_SKY3;
/// Swaps the first and third byte of each of SIZE 3-byte groups at DATA, in
/// place (BGR to RGB). SIZE below 1 swaps nothing.
void SWAPRGB(uint8_t* DATA, int32_t SIZE);
/// The bits per pixel of the BMP file BMPFILE (from its header), or 0 when the
/// file is missing or no BMP. A header shorter than it should be is a
/// run-time error.
int32_t GETBMPDEPTH(const char* BMPFILE);
/// Makes a new repeating texture from the 24- or 32-bit BMP file BMPFILE, with
/// the GL_MIN_FILTER and GL_MAG_FILTER filters: its name goes to TEXTUREID,
/// it stays bound and 2D texturing is on. A missing or unusable file still
/// makes (and binds) an empty texture; a short header is a run-time error.
void TEXTURELOAD(const char* BMPFILE);
/// As TEXTURELOAD for a 24-bit file, with clamped edges, into
/// TEXTURE_WATER[NUM] (0..500; another slot is a run-time error).
void TEXTUREWATER(const char* BMPFILE, int32_t NUM);

// ----------------------------------------------------- geometry primitives
/// One line segment from (X1, Y1, Z1) to (X2, Y2, Z2) in its own GL_LINES block. Leaves nothing changed.
void LINE(float X1, float Y1, float Z1, float X2, float Y2, float Z2);
/// Two vertices for the caller's own GLBEGIN block: (X1, Y1, Z1) then
/// (X2, Y2, Z2), each after its texture coordinate (TX1, TY1), (TX2, TY2) when
/// TEXTURE is true. Leaves the last texture coordinate set.
void LINEFREE(float TX1, float TY1, float TX2, float TY2, float X1, float Y1, float Z1,
              float X2, float Y2, float Z2, bool TEXTURE);
/// A box of six textured quads centred at (X, Y, Z) with half-extents SX, SY,
/// SZ, faces counter-clockwise from outside, each with its normal; texture
/// coordinates run in units of the half-extents. Leaves the last face's
/// normal and texture coordinate set.
void CUBO(float X, float Y, float Z, float SX, float SY, float SZ);
/// A textured triangle-fan disc of radius R in the plane z = Z, centred at
/// (X, Y), with NUMPOINTS + 1 rim vertices (the last closes the fan); each rim
/// normal is the vertex's own position. NUMPOINTS 0 draws nothing, a negative
/// one only the centre. Leaves face culling enabled.
void DISCO(float X, float Y, float Z, int32_t NUMPOINTS, float R);
/// A textured ring (collar) around the z axis at (X, Y, Z): inner radius RIN,
/// outer radius ROUT - 0.15, thickness H, with NUMPOINTS steps around. Leaves
/// smooth shading; the matrix is restored. NUMPOINTS 0 draws nothing.
void SUPPORTOASSE(float X, float Y, float Z, int32_t NUMPOINTS, float RIN, float ROUT, float H);
/// A white wire-frame box with corners (X1|X2, Y1|Y2, -Z1|-Z2), lines SIZELINE
/// pixels wide. Leaves the line width and the current colour (white) set.
void DRAWGLVOLUMEOBJ(float SIZELINE, float X1, float Y1, float Z1, float X2, float Y2,
                     float Z2);

// ------------------------------------------------------- outline-font text
/// The first of the 256 display lists INITTEXT reserves; list BASE + c draws character c.
extern GLuint BASE;
/// Metrics of glyphs 0..254 filled by INITTEXT, in ems (entry 255 stays empty).
extern Array<GLYPHMETRICSFLOAT, 0, 255> GMF;
/// Builds the outline font: reserves 256 display lists at BASE and fills lists
/// 0..254 with the glyphs of a bold sans font (Windows-1252), as polygons
/// extruded DEPTH deep along -z, one em high; ANG is the escapement in tenths
/// of a degree, ITAL and GRAS (non-zero: italic, underline). Fills GMF. Needs
/// the window's context; call once before PUTGLTEXT.
void INITTEXT(float DEPTH, int32_t ANG, int32_t ITAL, int32_t GRAS);
/// Draws TEXT (Windows-1252) with its first glyph's origin at (X / 200,
/// Y / 200, 0) in the current modelview frame, (SIZE + 1) / 10 model units
/// per em; in the 2D overlay of OPENGL_I2D, X from -400 to 400 spans the
/// window's width and Y from -400 x HEIGHT / WIDTH to 400 x HEIGHT / WIDTH its
/// height (about -291 to 291 in an 800 by 600 window). The text takes the current colour, lighting
/// and texturing (it is lit unless GL_LIGHTING is off; switch texturing off with TEXTUREOFF).
/// Leaves nothing changed; empty or null TEXT draws nothing.
void PUTGLTEXT(float X, float Y, float SIZE, const char* TEXT);
/// Deletes the 256 display lists of INITTEXT. Call once at the end, before DELETEOGLWINDOW.
void DELETEGLTEXT();

// ----------------------------------------------------------- water surface
/// The largest water grid: cells per side (nodes 0..300 on each axis).
constexpr int32_t MAXGRIDSIZEW = 300;
/// One water surface: a height field over nodes [I][L] (I along x, L along z).
struct TGLWATER {
  float VISCOSITYW;  ///< velocity damping factor of the latest step
  Array2<float, 0, MAXGRIDSIZEW, 0, MAXGRIDSIZEW> POSW;  ///< node heights (a disturbance is about 1060)
  Array2<float, 0, MAXGRIDSIZEW, 0, MAXGRIDSIZEW> VELW;  ///< node velocities
  Array2<TGLVECTOR, 0, MAXGRIDSIZEW, 0, MAXGRIDSIZEW> VERTW;  ///< node vertices, rebuilt every step
  Array2<TGLVECTOR, 0, MAXGRIDSIZEW, 0, MAXGRIDSIZEW> NORMW;  ///< node normals, rebuilt every step
  float PX;  ///< x offset: the grid is centred at -PX
  float PY;  ///< y offset: the grid is centred at -PY
  float PZ;  ///< z offset: the grid is centred at -PZ
  int32_t GRIDSIZE;  ///< cells per side of the latest step
};
/// The table of water surfaces, slots 0..100. A slot's storage is reserved the
/// first time the slot is used and reads as all zero until its first step.
class TGLWATERTABLE {
 public:
  static constexpr long low = 0;     ///< the first slot
  static constexpr long high = 100;  ///< the last slot
  /// Slot NUM (0..100; another index is a run-time error), reserved on first use.
  TGLWATER& operator[](long NUM);
  /// Whether slot NUM has storage yet.
  bool reserved(long NUM) const;  // whether slot NUM has storage yet

 private:
  struct FreeSlot {
    void operator()(TGLWATER* slot) const;
  };
  std::unique_ptr<TGLWATER, FreeSlot> slots_[high - low + 1];
};
/// The water surfaces, slots 0..100, each kept for the whole run.
extern TGLWATERTABLE WATER00;
/// One frame of water surface NUM (0..100): advances its GRIDSIZE by GRIDSIZE
/// height field (1..300) by one damped step with VISCOSITY (below 1 to calm),
/// rebuilds vertices and normals, draws it 5 units wide centred at
/// (-PX, -PY, -PZ) with the sky texture (SKYREFLECT) or TEXTURE_WATER[NUM],
/// blended when ALPHA, and disturbs one random node WXZ, WH in from the edges
/// (spread WRND). Bracket it with EFFECTREALWATER / EFFECTREALWATEROFF. Leaves
/// the texture bound and culling on. A slot or grid size out of range, or
/// waves that grow beyond single precision, are run-time errors.
void CREATEWATER(int32_t GRIDSIZE, float PX, float PY, float PZ, int32_t WXZ, int32_t WH,
                 int32_t WRND, float VISCOSITY, bool ALPHA, bool SKYREFLECT, int32_t NUM);
/// Draws the grid of slot NUM as GRIDSIZE quad strips offset by (X, Y, Z), with
/// a grey current colour; called by CREATEWATER.
void PUTMATRIX(int32_t GRIDSIZE, float X, float Y, float Z, int32_t NUM);
/// Sends node (A1, B1) then node (A2, B2) of slot NUM with their normals and
/// the texture coordinates (TX1, TY1), (TX2, TY2); called by PUTMATRIX.
void LINEV(float TX1, float TY1, float TX2, float TY2, int32_t A1, int32_t B1, int32_t A2,
           int32_t B2, int32_t NUM);
/// Sphere-map texture-coordinate generation on (s, t, r), so the bound texture looks reflected.
void EFFECTREALWATER();
/// Texture-coordinate generation off, smooth shading.
void EFFECTREALWATEROFF();

// -------------------------------------------------------- stencil masking
/// The mask display list last given to FX_STENCILBEGIN, by slot 0..600.
extern Array<GLuint, 0, 600> OBJNAMESTENCIL;
/// Starts masked drawing: clears the stencil buffer, draws display list STENCIL
/// (kept in OBJNAMESTENCIL[NUM], 0..600) offset by (X, Y, Z) into stencil
/// bit 0, clears colour and depth, and lets later drawing pass only inside
/// the shape. Leaves the stencil test on and the modelview pushed and
/// translated by (X, Y, Z) until FX_STENCILEND.
void FX_STENCILBEGIN(float X, float Y, float Z, GLuint STENCIL, int32_t NUM);
/// Lets later drawing pass only outside the mask and pops the matrix pushed by
/// FX_STENCILBEGIN. The stencil test stays on: disable GL_STENCIL_TEST for
/// unmasked drawing.
void FX_STENCILEND();

// ---------------------------------------------------------- vertex capture
/// The vertex capture store: slots 1..10000, one per vertex sent in edit mode.
/// A vertex v of slot k is sent as rotate(v * scale + TMP + TMPPOSROT).
struct TGLVERTEX3F {
  Array<TGLVECTOR, 1, 10000> GLVERT3F;           ///< the transformed position last sent from each slot
  Array<TGLVECTOR, 1, 10000> GLVERT3FTMP;        ///< per-slot translation, added after scaling
  Array<TGLVECTOR, 1, 10000> GLVERT3FTMPROTATE;  ///< per-slot rotation angles in degrees (about x, y, z)
  Array<TGLVECTOR, 1, 10000> GLVERT3FTMPPOSROT;  ///< per-slot offset added just before the rotation
  Array<TGLVECTOR, 1, 10000> GLVERT3FTMPSCALE;   ///< per-slot scale per axis; all zero means (1, 1, 1)
  Array<TGLVECTOR, 1, 10000> GLVERT3FOFFSET;     ///< the raw coordinates last given to each slot
  int32_t GLVERT3FCOUNT;   ///< the slot of the latest vertex; set it to 0 to start a new frame
  int32_t GLVERT3FMAX;     ///< the slot limit, refreshed from GLVERT3FSETNUM by every GLBEGIN
  int32_t GLVERT3FSETNUM;  ///< how many slots to hand out; past it the last slot is reused
};
/// The vertex capture store used in edit mode.
extern TGLVERTEX3F GLBASEVERTEX3F;
/// Edit mode of GLVERTEX3F: each vertex takes the next slot of GLBASEVERTEX3F and is transformed by that slot's scale, offsets and rotation.
extern bool GLVERT3FENABLEEDIT;
/// Suppression: GLBEGIN, GLVERTEX3F and GLEND send nothing to OpenGL (capture still records).
extern bool GLVERT3FREMOVE;
/// The library's glBegin: starts a block of MODE unless GLVERT3FREMOVE is on, and
/// refreshes the capture limit GLVERT3FMAX from GLVERT3FSETNUM.
void GLBEGIN(GLenum MODE);
/// The library's glVertex3f. In edit mode (GLVERT3FENABLEEDIT) the vertex takes
/// the next capture slot, is recorded in GLVERT3FOFFSET, scaled, translated,
/// offset and rotated by the slot's entries, recorded in GLVERT3F and sent
/// transformed. Nothing is sent while GLVERT3FREMOVE is on.
void GLVERTEX3F(float X, float Y, float Z);
/// The library's glEnd; nothing is sent while GLVERT3FREMOVE is on.
void GLEND();

// ------------------------------------------- bitmap loading, window regions
/// Rectangles added at a time to the region buffer of BITMAPTOREGION.
constexpr int32_t ALLOC_UNIT = 100;
/// Loads the BMP file FILENAME as a DIB section; PAL receives a palette to show
/// it (its colour table, or the halftone palette for deeper pictures). Both
/// belong to the caller. 0 when the file cannot be loaded.
HBITMAP LOADBMPFROMFILE(const char* FILENAME, HPALETTE& PAL);
/// The region of the pixels of BMP file BMPNAME whose colour is not within
/// TOLERANCE above TRANSCOLOR in each channel, in picture coordinates; it
/// belongs to the caller. 0 when the file cannot be loaded.
HRGN BITMAPTOREGION(const char* BMPNAME, COLORREF TRANSCOLOR, uint8_t TOLERANCE);

// ----------------------------------------------------- image button control
/// The image button's window class name.
constexpr const char* SZHOVERCLASS = "IMAGEBUTTON";
/// Window property: the memory DC holding the normal bitmap.
constexpr const char* NORMALBMP = "NORMALBITMAP";
/// Window property: the memory DC holding the hover bitmap.
constexpr const char* HOVERBMP = "HOVERBITMAP";
/// Window property: the memory DC holding the pressed bitmap.
constexpr const char* PRESSBMP = "PRESSBITMAP";
/// Window property: the hit-test region of the button's opaque pixels.
constexpr const char* BUTTONRGN = "HOVERBUTTONREGION";
/// Window property: the state, 1 normal, 2 hover, 3 pressed.
constexpr const char* HOVERMODE = "HOVERMODEBYTE";
/// Base name of the next image button's bitmaps: BMPTYPE + "N.BMP" (normal), "H.BMP" (hover), "P.BMP" (pressed), read from the current directory.
extern std::string BMPTYPE;
/// The window procedure of the "IMAGEBUTTON" class: a button shaped by its
/// normal bitmap (magenta cut away), painted from the normal, hover and
/// pressed bitmaps named by BMPTYPE, which posts WM_COMMAND with its control
/// identifier to its parent on a click. Create buttons with CreateWindowA.
LRESULT HOVERBUTTONHANDLER(HWND WND, UINT IMSG, WPARAM WPARAM_, LPARAM LPARAM_);

}  // namespace Velmora
#pragma GCC visibility pop
