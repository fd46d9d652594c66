// A turning crate, textured, lit and (with B) blended, written the way the
// classic Win32 OpenGL tutorials write their programs: WinMain, a window
// class and a window procedure, a pixel format, a PeekMessage loop, a
// "fullscreen?" question at the start, and F1 to close the window and open it
// again in the other mode. It includes only windows.h and the gl/ headers.
//
// Keys: F1 full screen or window, B blending, L lighting, Esc quits.
#include <windows.h>
#include <stdio.h>
#include <gl/gl.h>
#include <gl/glu.h>
#include <gl/glaux.h>

// These globals are shared by window creation, the window procedure and the main loop.
// KillGLWindow and CreateGLWindow tear them down and rebuild them on F1.
HDC hDC = NULL;
HGLRC hRC = NULL;
HWND hWnd = NULL;
HINSTANCE hInstance;

// Indexed by virtual-key code. WndProc sets and clears the entries, and the main loop clears the
// B, L and F1 entries after acting, so each press toggles only once.
bool keys[256];
// Becomes false only while the window is minimized; drawing is skipped then.
bool active = TRUE;
// Starts true. The opening question and a refused display mode can turn it off, and KillGLWindow
// reads it to restore the display mode.
bool fullscreen = TRUE;
bool light = TRUE;
bool blend = FALSE;

// Rotation angles in degrees, advanced once per drawn frame.
GLfloat xrot;
GLfloat yrot;
GLuint texture[1];

GLfloat LightAmbient[] = {0.4f, 0.4f, 0.4f, 1.0f};
GLfloat LightDiffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
// A w of 1 makes LIGHT1 a positional light at (1.5, 1, 2) instead of a directional one.
GLfloat LightPosition[] = {1.5f, 1.0f, 2.0f, 1.0f};

LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);

// The file is opened only to test that it exists, so auxDIBImageLoad is never called for a missing
// file.
AUX_RGBImageRec* LoadBMP(const char* Filename) {
  FILE* File = fopen(Filename, "rb");
  if (!File) return NULL;
  fclose(File);
  return auxDIBImageLoad(Filename);
}

// Returns TRUE only when the bitmap loaded. glTexImage2D copies the pixels into GL, so the image
// memory is freed right after the upload.
int LoadGLTextures() {
  int Status = FALSE;
  AUX_RGBImageRec* TextureImage[1];
  memset(TextureImage, 0, sizeof(void*) * 1);
  if ((TextureImage[0] = LoadBMP("pietre.bmp"))) {
    Status = TRUE;
    glGenTextures(1, &texture[0]);
    glBindTexture(GL_TEXTURE_2D, texture[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The internal format 3 is the legacy count of components, meaning RGB.
    glTexImage2D(GL_TEXTURE_2D, 0, 3, TextureImage[0]->sizeX, TextureImage[0]->sizeY, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, TextureImage[0]->data);
  }
  if (TextureImage[0]) {
    if (TextureImage[0]->data) free(TextureImage[0]->data);
    free(TextureImage[0]);
  }
  return Status;
}

GLvoid ReSizeGLScene(GLsizei width, GLsizei height) {
  // A zero height would divide by zero in the aspect ratio, so it becomes 1; 640x480 gives an
  // aspect of 1.333.
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0f, (GLfloat)width / (GLfloat)height, 0.1f, 100.0f);
  glMatrixMode(GL_MODELVIEW);
  // The modelview matrix is left current and reset, which DrawGLScene relies on.
  glLoadIdentity();
}

// Needs a current context and fails only when the texture fails. Lighting and blending follow the
// flags, so after F1 the new context keeps the modes the user chose.
int InitGL(GLvoid) {
  if (!LoadGLTextures()) return FALSE;
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0.1f, 0.1f, 0.3f, 0.5f);
  glClearDepth(1.0f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glLightfv(GL_LIGHT1, GL_AMBIENT, LightAmbient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, LightDiffuse);
  glLightfv(GL_LIGHT1, GL_POSITION, LightPosition);
  glEnable(GL_LIGHT1);
  if (light) glEnable(GL_LIGHTING);
  // With the GL_SRC_ALPHA, GL_ONE function below, an alpha of 0.5 adds half of each face's colour
  // to whatever is behind it.
  glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  if (blend) {
    glEnable(GL_BLEND);
    // Depth testing is off while blending, so faces behind are drawn and show through.
    glDisable(GL_DEPTH_TEST);
  }
  return TRUE;
}

// Resets the modelview and pushes the cube 5 units into the screen, inside the 0.1 to 100 depth
// range. It then rotates and draws six textured 2-unit faces, each with a normal for the lighting.
// It always returns TRUE.
int DrawGLScene(GLvoid) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -5.0f);
  glRotatef(xrot, 1.0f, 0.0f, 0.0f);
  glRotatef(yrot, 0.0f, 1.0f, 0.0f);
  glBindTexture(GL_TEXTURE_2D, texture[0]);
  glBegin(GL_QUADS);
  // Front
  glNormal3f(0.0f, 0.0f, 1.0f);
  glTexCoord2f(0.0f, 0.0f); glVertex3f(-1.0f, -1.0f, 1.0f);
  glTexCoord2f(1.0f, 0.0f); glVertex3f(1.0f, -1.0f, 1.0f);
  glTexCoord2f(1.0f, 1.0f); glVertex3f(1.0f, 1.0f, 1.0f);
  glTexCoord2f(0.0f, 1.0f); glVertex3f(-1.0f, 1.0f, 1.0f);
  // Back
  glNormal3f(0.0f, 0.0f, -1.0f);
  glTexCoord2f(1.0f, 0.0f); glVertex3f(-1.0f, -1.0f, -1.0f);
  glTexCoord2f(1.0f, 1.0f); glVertex3f(-1.0f, 1.0f, -1.0f);
  glTexCoord2f(0.0f, 1.0f); glVertex3f(1.0f, 1.0f, -1.0f);
  glTexCoord2f(0.0f, 0.0f); glVertex3f(1.0f, -1.0f, -1.0f);
  // Top
  glNormal3f(0.0f, 1.0f, 0.0f);
  glTexCoord2f(0.0f, 1.0f); glVertex3f(-1.0f, 1.0f, -1.0f);
  glTexCoord2f(0.0f, 0.0f); glVertex3f(-1.0f, 1.0f, 1.0f);
  glTexCoord2f(1.0f, 0.0f); glVertex3f(1.0f, 1.0f, 1.0f);
  glTexCoord2f(1.0f, 1.0f); glVertex3f(1.0f, 1.0f, -1.0f);
  // Bottom
  glNormal3f(0.0f, -1.0f, 0.0f);
  glTexCoord2f(1.0f, 1.0f); glVertex3f(-1.0f, -1.0f, -1.0f);
  glTexCoord2f(0.0f, 1.0f); glVertex3f(1.0f, -1.0f, -1.0f);
  glTexCoord2f(0.0f, 0.0f); glVertex3f(1.0f, -1.0f, 1.0f);
  glTexCoord2f(1.0f, 0.0f); glVertex3f(-1.0f, -1.0f, 1.0f);
  // Right
  glNormal3f(1.0f, 0.0f, 0.0f);
  glTexCoord2f(1.0f, 0.0f); glVertex3f(1.0f, -1.0f, -1.0f);
  glTexCoord2f(1.0f, 1.0f); glVertex3f(1.0f, 1.0f, -1.0f);
  glTexCoord2f(0.0f, 1.0f); glVertex3f(1.0f, 1.0f, 1.0f);
  glTexCoord2f(0.0f, 0.0f); glVertex3f(1.0f, -1.0f, 1.0f);
  // Left
  glNormal3f(-1.0f, 0.0f, 0.0f);
  glTexCoord2f(0.0f, 0.0f); glVertex3f(-1.0f, -1.0f, -1.0f);
  glTexCoord2f(1.0f, 0.0f); glVertex3f(-1.0f, -1.0f, 1.0f);
  glTexCoord2f(1.0f, 1.0f); glVertex3f(-1.0f, 1.0f, 1.0f);
  glTexCoord2f(0.0f, 1.0f); glVertex3f(-1.0f, 1.0f, -1.0f);
  glEnd();
  // The angles advance per frame, so the speed follows the frame rate: 1.5 degrees a frame at 60
  // frames per second is 90 degrees a second.
  xrot += 1.5f;
  yrot += 1.0f;
  return TRUE;
}

// Undoes CreateGLWindow in reverse order: display mode, context, DC, window, then class. Each step
// checks its handle, so it can run after a failure at any point of creation.
GLvoid KillGLWindow(GLvoid) {
  if (fullscreen) {
    // A null mode restores the display mode stored in the registry.
    ChangeDisplaySettings(NULL, 0);
    ShowCursor(TRUE);
  }
  if (hRC) {
    if (!wglMakeCurrent(NULL, NULL))
      MessageBox(NULL, "Release Of DC And RC Failed.", "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
    if (!wglDeleteContext(hRC))
      MessageBox(NULL, "Release Rendering Context Failed.", "SHUTDOWN ERROR",
                 MB_OK | MB_ICONINFORMATION);
    hRC = NULL;
  }
  if (hDC && !ReleaseDC(hWnd, hDC)) {
    MessageBox(NULL, "Release Device Context Failed.", "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
    hDC = NULL;
  }
  if (hWnd && !DestroyWindow(hWnd)) {
    MessageBox(NULL, "Could Not Release hWnd.", "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
    hWnd = NULL;
  }
  // The class is unregistered so that CreateGLWindow can register "OpenGL" again on F1.
  if (!UnregisterClass("OpenGL", hInstance)) {
    MessageBox(NULL, "Could Not Unregister Class.", "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
    hInstance = NULL;
  }
}

// Registers the class, optionally switches the display mode, creates the window, sets a pixel
// format, and makes a context current before sizing and initialising GL. On any failure it tears
// down what it made and returns FALSE.
BOOL CreateGLWindow(const char* title, int width, int height, int bits, bool fullscreenflag) {
  GLuint PixelFormat;
  WNDCLASS wc;
  DWORD dwExStyle;
  DWORD dwStyle;
  RECT WindowRect;
  WindowRect.left = (long)0;
  WindowRect.right = (long)width;
  WindowRect.top = (long)0;
  WindowRect.bottom = (long)height;

  // The global is set first so that KillGLWindow, called on failure, knows whether to restore the
  // display mode.
  fullscreen = fullscreenflag;

  hInstance = GetModuleHandle(NULL);
  // CS_OWNDC keeps one DC for the window's whole life, which the pixel format and context are
  // bound to.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  wc.lpfnWndProc = (WNDPROC)WndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = hInstance;
  wc.hIcon = LoadIcon(NULL, IDI_WINLOGO);
  wc.hCursor = LoadCursor(NULL, IDC_ARROW);
  wc.hbrBackground = NULL;
  wc.lpszMenuName = NULL;
  wc.lpszClassName = "OpenGL";

  if (!RegisterClass(&wc)) {
    MessageBox(NULL, "Failed To Register The Window Class.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }

  if (fullscreen) {
    DEVMODE dmScreenSettings;
    memset(&dmScreenSettings, 0, sizeof(dmScreenSettings));
    dmScreenSettings.dmSize = sizeof(dmScreenSettings);
    dmScreenSettings.dmPelsWidth = width;
    dmScreenSettings.dmPelsHeight = height;
    dmScreenSettings.dmBitsPerPel = bits;
    dmScreenSettings.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    // When the mode is refused, the user chooses between a window and quitting.
    if (ChangeDisplaySettings(&dmScreenSettings, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
      if (MessageBox(NULL,
                     "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use "
                     "Windowed Mode Instead?",
                     "GL Crate", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        fullscreen = FALSE;
      } else {
        MessageBox(NULL, "Program Will Now Close.", "ERROR", MB_OK | MB_ICONSTOP);
        return FALSE;
      }
    }
  }

  if (fullscreen) {
    dwExStyle = WS_EX_APPWINDOW;
    dwStyle = WS_POPUP;
    // The cursor is hidden only in full screen; KillGLWindow shows it again.
    ShowCursor(FALSE);
  } else {
    dwExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    dwStyle = WS_OVERLAPPEDWINDOW;
  }

  // The rectangle grows by the borders so that the client area is exactly width by height; a
  // WS_POPUP window has no border, so it stays the same.
  AdjustWindowRectEx(&WindowRect, dwStyle, FALSE, dwExStyle);

  if (!(hWnd = CreateWindowEx(dwExStyle, "OpenGL", title, dwStyle | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                              0, 0, WindowRect.right - WindowRect.left,
                              WindowRect.bottom - WindowRect.top, NULL, NULL, hInstance, NULL))) {
    KillGLWindow();
    MessageBox(NULL, "Window Creation Error.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }

  // Because it is static, this is built on the first call only; every call here passes 16 bits.
  // The 16 after the thirteen zeros is cDepthBits.
  static PIXELFORMATDESCRIPTOR pfd = {
      sizeof(PIXELFORMATDESCRIPTOR), 1, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
      PFD_TYPE_RGBA, (BYTE)bits, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, PFD_MAIN_PLANE, 0,
      0, 0, 0};

  if (!(hDC = GetDC(hWnd))) {
    KillGLWindow();
    MessageBox(NULL, "Can't Create A GL Device Context.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!(PixelFormat = ChoosePixelFormat(hDC, &pfd))) {
    KillGLWindow();
    MessageBox(NULL, "Can't Find A Suitable PixelFormat.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!SetPixelFormat(hDC, PixelFormat, &pfd)) {
    KillGLWindow();
    MessageBox(NULL, "Can't Set The PixelFormat.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!(hRC = wglCreateContext(hDC))) {
    KillGLWindow();
    MessageBox(NULL, "Can't Create A GL Rendering Context.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The context must be current before ReSizeGLScene and InitGL issue GL calls, and InitGL's
  // texture upload needs it too.
  if (!wglMakeCurrent(hDC, hRC)) {
    KillGLWindow();
    MessageBox(NULL, "Can't Activate The GL Rendering Context.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }

  ShowWindow(hWnd, SW_SHOW);
  SetForegroundWindow(hWnd);
  SetFocus(hWnd);
  ReSizeGLScene(width, height);

  if (!InitGL()) {
    KillGLWindow();
    MessageBox(NULL, "Initialization Failed.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_ACTIVATE:
      // HIWORD(wParam) is nonzero when the window is minimized, so activation alone does not
      // change the flag.
      active = !HIWORD(wParam);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam) {
        // Screen saver and monitor power-off requests are swallowed while the program runs.
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
          return 0;
      }
      break;
    case WM_CLOSE:
      // The loop sees WM_QUIT, and KillGLWindow then destroys the window.
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      // Masking keeps the index inside the 256 entries.
      keys[wParam & 0xFF] = TRUE;
      return 0;
    case WM_KEYUP:
      keys[wParam & 0xFF] = FALSE;
      return 0;
    case WM_SIZE:
      // The new client size resets the viewport and projection.
      ReSizeGLScene(LOWORD(lParam), HIWORD(lParam));
      return 0;
  }
  return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

// Asks for the mode, creates a 640x480 window at 16 bits, and then loops. PeekMessage draws
// whenever the queue is empty instead of blocking for messages.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  MSG msg;
  BOOL done = FALSE;

  if (MessageBox(NULL, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                 MB_YESNO | MB_ICONQUESTION) == IDNO) {
    fullscreen = FALSE;
  }
  if (!CreateGLWindow("GL Crate", 640, 480, 16, fullscreen)) return 0;

  while (!done) {
    if (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        done = TRUE;
      } else {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    } else {
      // The scene is drawn only while active, but Esc is checked regardless. Since DrawGLScene
      // returns TRUE, only Esc or WM_QUIT ends the loop.
      if ((active && !DrawGLScene()) || keys[VK_ESCAPE]) {
        done = TRUE;
      } else {
        SwapBuffers(hDC);
        if (keys['L']) {
          keys['L'] = FALSE;
          light = !light;
          // The L toggle changes only the current context's state; InitGL applies the flag again
          // after a recreate.
          if (light) glEnable(GL_LIGHTING);
          else glDisable(GL_LIGHTING);
        }
        if (keys['B']) {
          keys['B'] = FALSE;
          blend = !blend;
          if (blend) {
            glEnable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
          } else {
            glDisable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
          }
        }
        // F1 rebuilds the whole window and context in the other mode, with InitGL loading the
        // texture again. On failure CreateGLWindow has already torn down what it made.
        if (keys[VK_F1]) {
          keys[VK_F1] = FALSE;
          KillGLWindow();
          fullscreen = !fullscreen;
          if (!CreateGLWindow("GL Crate", 640, 480, 16, fullscreen)) return 0;
        }
      }
    }
  }

  KillGLWindow();
  // When WM_QUIT ended the loop, wParam holds PostQuitMessage's code, which is 0 here.
  return (int)msg.wParam;
}
