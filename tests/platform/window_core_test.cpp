// The platform core: window lifetime and geometry, class lookup, queue order,
// DefWindowProc, timers, capture, the status window and stale handles.
#include "test_env.h"
#ifndef _WIN32
#include "core.h"
#endif
#include "vlmr_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every message recording_proc receives, in arrival order, with its window and parameters; time
// and point are left zero. SetUp empties it, and a test may clear it again so that only what
// follows one step is looked at.
std::vector<MSG> g_seen;

// Records first, then handles WM_PAINT itself and passes everything else to DefWindowProcA. That
// default handling is what turns WM_CLOSE into destruction and WM_RBUTTONUP into WM_CONTEXTMENU,
// as tests below expect.
LRESULT recording_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  g_seen.push_back(MSG{w, m, wp, lp, 0, {0, 0}});
  // BeginPaint and EndPaint validate the update region. A WM_PAINT answered without them would
  // stay pending, and the check that no paint is left after dispatch would fail.
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

class WindowCore : public ::testing::Test {
 protected:
  // Each test starts with the test platform selected, CoreTest registered to recording_proc, an
  // empty record and an empty queue.
  void SetUp() override {
    vlmr_test::use_test_platform();
    ASSERT_TRUE(vlmr_test::register_test_class("CoreTest", recording_proc));
    g_seen.clear();
    // Messages left over from earlier tests are removed without being dispatched, so they never
    // reach g_seen.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // The position is CW_USEDEFAULT; the first test expects such a pop-up to land at 0,0. The
  // default outer size is 800 by 600.
  HWND make(DWORD style, int w = 800, int h = 600) {
    return CreateWindowExA(0, "CoreTest", "core", style, CW_USEDEFAULT, CW_USEDEFAULT, w, h,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  // The ids are copied in the same order as g_seen, so a position found in this vector is also the
  // index of that message in g_seen.
  std::vector<UINT> kinds() const {
    std::vector<UINT> k;
    for (const MSG& m : g_seen) k.push_back(m.message);
    return k;
  }
};

// frame_insets gives each style's frame widths, and the client size is the outer size less them.
// For the captioned style, 794 by 578 means the left and right insets add to 6 and the top and
// bottom ones to 22.
TEST_F(WindowCore, CaptionedPopUpHasFramesAndStartsAtTopLeft) {
  // The client area is the outer rectangle less the style's frame (on our
  // platform 794 by 578, 798 by 598 and 800 by 600).
  const DWORD styles[] = {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_POPUP | WS_BORDER, WS_POPUP};
  for (const DWORD style : styles) {
    const RECT in = vlmr_test::frame_insets(style);
    HWND w = make(style);
    ASSERT_NE(w, nullptr);
    RECT outer, client;
    ASSERT_TRUE(GetWindowRect(w, &outer));
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, 800);
    EXPECT_EQ(outer.bottom, 600);
    EXPECT_EQ(client.right, 800 - in.left - in.right) << std::hex << style;
    EXPECT_EQ(client.bottom, 600 - in.top - in.bottom) << std::hex << style;
    DestroyWindow(w);
  }
}

// WM_SIZE packs the client width into the low word of lParam and the height into the high word.
// Both must already be net of the frame when the window is created.
TEST_F(WindowCore, CreationSendsCreateThenSizeWithTheClientSize) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  const RECT in = vlmr_test::frame_insets(style);
  HWND w = make(style);
  ASSERT_NE(w, nullptr);
  std::vector<UINT> k = kinds();
  auto create = std::find(k.begin(), k.end(), WM_CREATE);
  auto size = std::find(k.begin(), k.end(), WM_SIZE);
  ASSERT_NE(create, k.end());
  ASSERT_NE(size, k.end());
  EXPECT_LT(create - k.begin(), size - k.begin());
  // This works because kinds() keeps g_seen's order one for one.
  const MSG& s = g_seen[static_cast<size_t>(size - k.begin())];
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(s.lParam)), 800 - in.left - in.right);
  EXPECT_EQ(HIWORD(static_cast<uintptr_t>(s.lParam)), 600 - in.top - in.bottom);
  DestroyWindow(w);
}

TEST_F(WindowCore, ADestroyedWindowRefusesEveryLaterCall) {
  HWND w = make(WS_POPUP | WS_VISIBLE);
  ASSERT_NE(w, nullptr);
  // The creation messages are dropped here, so k.front() is the first message DestroyWindow itself
  // sends.
  g_seen.clear();
  ASSERT_TRUE(DestroyWindow(w));
  // A visible window is hidden first (WM_WINDOWPOSCHANGING), then destroyed;
  // WM_NCDESTROY is the last message it gets.
  const std::vector<UINT> k = kinds();
  ASSERT_FALSE(k.empty());
  EXPECT_EQ(k.front(), WM_WINDOWPOSCHANGING);
  const auto destroy = std::find(k.begin(), k.end(), WM_DESTROY);
  EXPECT_NE(destroy, k.end());
  EXPECT_EQ(k.back(), WM_NCDESTROY);
  // Each call below on the stale handle must fail with FALSE, 0 or null, and must not act on some
  // other window.
  RECT r;
  char text[8];
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_FALSE(GetClientRect(w, &r));
  EXPECT_FALSE(SetWindowTextA(w, "x"));
  EXPECT_EQ(GetWindowTextA(w, text, 8), 0);
  EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetDC(w), nullptr);
  EXPECT_FALSE(ShowWindow(w, SW_SHOW));
  // A new window never takes the dead one's handle.
  HWND again = make(WS_POPUP);
  EXPECT_NE(again, w);
  DestroyWindow(again);
}

// WM_CLOSE is posted rather than sent, so it only reaches recording_proc through DispatchMessageA.
// DefWindowProcA then destroys the window, and IsWindow is already false after this one dispatch.
TEST_F(WindowCore, CloseGoesThroughDefWindowProcToDestruction) {
  HWND w = make(WS_POPUP | WS_VISIBLE);
  PostMessageA(w, WM_CLOSE, 0, 0);
  MSG m;
  // SetUp emptied the queue, and posted messages come before paint, so the close is the first
  // message taken.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&m);
  EXPECT_FALSE(IsWindow(w));
  std::vector<UINT> k = kinds();
  EXPECT_NE(std::find(k.begin(), k.end(), WM_DESTROY), k.end());
}

// DefWindowProc answers WM_RBUTTONUP with WM_CONTEXTMENU. Its wParam is the window, and its lParam
// is the cursor point converted to screen coordinates.
TEST_F(WindowCore, RightButtonReleaseAsksForTheContextMenuWhereTheCursorIs) {
  HWND w = make(WS_POPUP | WS_VISIBLE);
  ASSERT_NE(w, nullptr);
  // The frameless pop-up moved to 100,50 turns client point 30,40 into screen point 130,90. A
  // result that skipped the conversion would therefore not match.
  MoveWindow(w, 100, 50, 800, 600, FALSE);  // client and screen positions differ
  SendMessageA(w, WM_RBUTTONUP, 0, MAKELPARAM(30, 40));
  auto menu = std::find_if(g_seen.begin(), g_seen.end(),
                           [](const MSG& m) { return m.message == WM_CONTEXTMENU; });
  ASSERT_NE(menu, g_seen.end());
  EXPECT_EQ(menu->wParam, reinterpret_cast<WPARAM>(w));
  POINT at{30, 40};  // in screen coordinates
  ClientToScreen(w, &at);
  // The words are cast to short because screen coordinates are signed 16-bit values and may be
  // negative.
  EXPECT_EQ(static_cast<short>(LOWORD(static_cast<uintptr_t>(menu->lParam))), at.x);
  EXPECT_EQ(static_cast<short>(HIWORD(static_cast<uintptr_t>(menu->lParam))), at.y);
  DestroyWindow(w);
}

// Posted messages come out in posting order, then the pending paint, then the due timer, even
// though the timer fell due first.
TEST_F(WindowCore, PostedMessagesComeBeforePaintAndTimer) {
  HWND w = make(WS_POPUP | WS_VISIBLE);
  ASSERT_NE(w, nullptr);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);  // first paint
  // A period long enough that a busy machine does not make it due again
  // before the end of the test.
  ASSERT_EQ(SetTimer(w, 7, 200, nullptr), 7u);
  // Sleeping 250 ms against a 200 ms period makes the timer due exactly once before the queue is
  // read.
  Sleep(250);
  // The first paint was drained above, so this invalidation is the only reason a WM_PAINT waits.
  InvalidateRect(w, nullptr, FALSE);
  PostMessageA(w, WM_USER + 1, 0, 0);
  PostMessageA(w, WM_USER + 2, 0, 0);
  std::vector<UINT> order;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    order.push_back(m.message);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
  // m still holds the fourth message, the timer, whose wParam is the timer id given to SetTimer.
  EXPECT_EQ(m.wParam, 7u);
  // Once dispatched, the timer waits for its next period and the paint is
  // done: neither is left. (A visible window on a real display may get other
  // messages of its own meanwhile, such as activation, so only these kinds
  // are looked for.)
  EXPECT_FALSE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_FALSE(PeekMessageA(&m, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_FALSE(PeekMessageA(&m, w, WM_USER, WM_USER + 2, PM_NOREMOVE));
  EXPECT_TRUE(KillTimer(w, 7));
  // The timer is already gone, so a second kill reports failure.
  EXPECT_FALSE(KillTimer(w, 7));
  DestroyWindow(w);
}

// PM_NOREMOVE copies a message without taking it, so GetMessageA returns the same one. After
// PostQuitMessage, GetMessageA returns FALSE with WM_QUIT and the exit code 3 in wParam.
TEST_F(WindowCore, PeekWithoutRemoveLeavesTheMessageForGetMessage) {
  HWND w = make(WS_POPUP);
  PostMessageA(w, WM_USER + 5, 11, 22);
  MSG peeked, got;
  ASSERT_TRUE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(GetMessageA(&got, nullptr, 0, 0));
  EXPECT_EQ(peeked.message, WM_USER + 5u);
  EXPECT_EQ(got.message, WM_USER + 5u);
  EXPECT_EQ(got.wParam, 11u);
  EXPECT_FALSE(PeekMessageA(&got, nullptr, 0, 0, PM_NOREMOVE));
  PostQuitMessage(3);
  EXPECT_FALSE(GetMessageA(&got, nullptr, 0, 0));
  EXPECT_EQ(got.message, WM_QUIT);
  EXPECT_EQ(got.wParam, 3u);
  DestroyWindow(w);
}

// TranslateMessage posts the character to the back of the queue, so the earlier WM_USER comes out
// first. The character's lParam is the key message's own repeat count and scan code.
TEST_F(WindowCore, TranslateMessagePostsTheCharacterBehindThePostedMessages) {
  HWND w = make(WS_POPUP);
  PostMessageA(w, WM_USER, 0, 0);
  const LPARAM w_key = 1 | (0x11 << 16);  // one press of W, scan code 0x11
  MSG key{w, WM_KEYDOWN, 'W', w_key, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_CHAR);
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('w'));
  EXPECT_EQ(m.lParam, w_key);
  // An arrow key makes no character, yet TranslateMessage still reports a key
  // message as translated.
  MSG arrow{w, WM_KEYDOWN, VK_LEFT, 1 | (0x4B << 16) | (1 << 24), 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&arrow));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  // Anything but a key message is not translated.
  MSG other{w, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&other));
  DestroyWindow(w);
}

// SetCursorPos succeeds even for points off the screen and clamps each axis into 0 to size minus
// one. For example, -50 becomes 0 and 100000 becomes h-1.
TEST_F(WindowCore, TheCursorStaysOnTheScreen) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GT(w, 0);
  struct Case {
    POINT asked, got;
  };
  const Case cases[] = {
      {{-50, 100000}, {0, h - 1}},
      {{w + 5, -1}, {w - 1, 0}},
      {{w / 2, h / 3}, {w / 2, h / 3}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetCursorPos(c.asked.x, c.asked.y));
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, c.got.x) << c.asked.x << "," << c.asked.y;
    EXPECT_EQ(p.y, c.got.y) << c.asked.x << "," << c.asked.y;
  }
}

// The class was registered under the module handle, so lookup with a null instance fails. Class
// names are matched regardless of case, both for lookup and for a second registration.
TEST_F(WindowCore, ClassesBelongToTheInstanceThatRegisteredThem) {
  WNDCLASSEXA info{};
  EXPECT_FALSE(GetClassInfoExA(nullptr, "CoreTest", &info));
  EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "coretest", &info));
  EXPECT_EQ(info.lpfnWndProc, recording_proc);
  WNDCLASSA again{};
  again.lpfnWndProc = recording_proc;
  again.hInstance = GetModuleHandleA(nullptr);
  again.lpszClassName = "CORETEST";
  EXPECT_EQ(RegisterClassA(&again), 0);  // the name is taken, whatever its case
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
}

// SetCapture returns the window that held capture before it, null here. Destroying the capturing
// window also releases capture.
TEST_F(WindowCore, CaptureFollowsSetAndRelease) {
  HWND w = make(WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetCapture(w), nullptr);
  EXPECT_EQ(GetCapture(), w);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(w);
  DestroyWindow(w);
  EXPECT_EQ(GetCapture(), nullptr);
}

// ChildWindowFromPointEx looks at the parent's own children only, topmost
// first, by their rectangles, skipping what its flags say; GetWindowRgn copies
// a window's shape.
TEST_F(WindowCore, ChildWindowFromPointFindsTheChildrenUnderAPoint) {
  // The frameless 300 by 200 pop-up's client area is its whole rectangle, so the points below are
  // in its client coordinates.
  HWND parent = make(WS_POPUP | WS_VISIBLE, 300, 200);
  auto child = [&](DWORD style, int x, int y, int w, int h) {
    return CreateWindowExA(0, "CoreTest", "", WS_CHILD | style, x, y, w, h, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  };
  HWND upper = child(WS_VISIBLE, 10, 10, 100, 100);
  HWND lower = child(WS_VISIBLE, 50, 50, 100, 100);  // made later: beneath upper
  HWND hidden = child(0, 200, 10, 50, 50);
  HWND disabled = child(WS_VISIBLE | WS_DISABLED, 200, 100, 50, 50);
  // The grandchild lies inside upper. Only the parent's own children are searched, so a point over
  // it still yields upper.
  HWND grandchild = CreateWindowExA(0, "CoreTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                                    upper, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(lower && upper && hidden && disabled && grandchild);

  // Right and bottom edges are exclusive. Upper spans 10 to 109, so 109,109 hits upper and 110,110
  // falls through to lower.
  const struct {
    POINT at;
    UINT flags;
    HWND want;
  } cases[] = {
      {{20, 20}, CWP_ALL, upper},  // over the grandchild: its parent is the child found
      {{60, 60}, CWP_ALL, upper},
      {{109, 109}, CWP_ALL, upper},
      {{110, 110}, CWP_ALL, lower},
      {{5, 5}, CWP_ALL, parent},
      {{210, 20}, CWP_ALL, hidden},
      {{210, 20}, CWP_SKIPINVISIBLE, parent},
      {{210, 110}, CWP_SKIPINVISIBLE, disabled},
      {{210, 110}, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED, parent},
      {{300, 20}, CWP_ALL, nullptr},  // outside the parent's client area
      {{-1, 20}, CWP_ALL, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " flags " +
                 std::to_string(c.flags));
    EXPECT_EQ(ChildWindowFromPointEx(parent, c.at, c.flags), c.want);
  }

  // The empty region serves only as the destination that GetWindowRgn copies the shape into.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(upper, copy), RGN_ERROR);  // no shape set
  // After SetWindowRgn succeeds, the region passed belongs to the window, so the test never
  // deletes it; only the copy is deleted.
  ASSERT_TRUE(SetWindowRgn(upper, CreateRectRgn(0, 0, 30, 40), FALSE));
  EXPECT_EQ(GetWindowRgn(upper, copy), SIMPLEREGION);
  RECT box{};
  GetRgnBox(copy, &box);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 40);
  DeleteObject(copy);
  DestroyWindow(parent);
}

TEST_F(WindowCore, StatusWindowKeepsItsTextAndParts) {
  HWND w = make(WS_POPUP | WS_CAPTION | WS_VISIBLE);
  // The text given at creation becomes part 0's text, and 30482 becomes the control id read back
  // through GetDlgCtrlID.
  HWND bar = CreateStatusWindowA(static_cast<LONG>(WS_CHILD | WS_VISIBLE), "Percorso file", w, 30482);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetParent(bar), w);
  EXPECT_EQ(GetDlgCtrlID(bar), 30482);
  // The edges are the right sides of the parts; -1 makes the last part reach the bar's right end.
  int edges[3] = {100, 250, -1};
  EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
  int back[3] = {};
  // SB_GETPARTS fills the array and returns the number of parts.
  EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(back)), 3);
  EXPECT_EQ(back[1], 250);
  char text[64] = {};
  SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Percorso file");
  SendMessageA(bar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("FPS 60"));
  SendMessageA(bar, SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "FPS 60");
  // It lies along the bottom of its parent's client area.
  RECT client, r;
  GetClientRect(w, &client);
  POINT bottom{0, client.bottom};
  ClientToScreen(w, &bottom);
  GetWindowRect(bar, &r);
  EXPECT_EQ(r.bottom, bottom.y);
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(bar));  // children die with their parent
}

// Counting GDI objects and feeding input through the core read our
// platform's internals: Linux build only.
#ifndef _WIN32
TEST_F(WindowCore, PostedMessagesWaitAheadOfInput) {
  HWND w = make(WS_POPUP | WS_VISIBLE);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  vlmr::post(w, WM_KEYDOWN, 'A', 1);  // input, as a backend delivers it
  PostMessageA(w, WM_USER + 3, 0, 0);
  vlmr::post(w, WM_MOUSEMOVE, 0, MAKELPARAM(4, 5));
  PostMessageA(w, WM_KEYDOWN, 'B', 1);  // posted by a program: not input
  std::vector<UINT> order;
  std::vector<WPARAM> params;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    params.push_back(m.wParam);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 3, WM_KEYDOWN, WM_KEYDOWN, WM_MOUSEMOVE}));
  ASSERT_EQ(params.size(), 4u);
  // Key B came from PostMessageA, so it leads the input even though it was queued last.
  EXPECT_EQ(params[1], static_cast<WPARAM>('B'));
  EXPECT_EQ(params[2], static_cast<WPARAM>('A'));
  DestroyWindow(w);
}

// VlmrGdiObjectCount counts live GDI objects of our platform; each create adds one and each
// successful delete removes one. A deleted handle is refused by later calls.
TEST_F(WindowCore, GdiHandlesAreCountedAndStaleOnesRefused) {
  const int before = VlmrGdiObjectCount();
  HDC dc = CreateCompatibleDC(nullptr);
  HRGN rgn = CreateRectRgn(0, 0, 10, 10);
  HPALETTE pal = CreateHalftonePalette(dc);
  EXPECT_EQ(VlmrGdiObjectCount(), before + 3);
  EXPECT_TRUE(DeleteObject(rgn));
  EXPECT_FALSE(DeleteObject(rgn));
  EXPECT_FALSE(PtInRegion(rgn, 1, 1));
  EXPECT_TRUE(DeleteObject(pal));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(VlmrGdiObjectCount(), before);
  // Deleting a stock object reports success, yet the object stays and GetStockObject still returns
  // it.
  EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));  // stock objects survive
  EXPECT_NE(GetStockObject(NULL_BRUSH), nullptr);
}
#endif

// A stock cursor comes back as the same handle on every load, while different ids give different
// handles. An id that is not a stock cursor, or a file that cannot be read, gives null.
TEST_F(WindowCore, CursorsAndIcons) {
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_NE(LoadCursorA(nullptr, IDC_HELP), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_EQ(LoadCursorFromFileA("/nonexistent/velmora.cur"), nullptr);
  EXPECT_EQ(LoadCursorFromFileA(""), nullptr);
}

// RemovePropA hands back the pointer stored under the name and forgets it. Once the window is
// destroyed, SetPropA on its handle fails.
TEST_F(WindowCore, PropertiesAreKeptPerWindowUntilRemoved) {
  HWND w = make(WS_POPUP);
  int value = 5;
  EXPECT_TRUE(SetPropA(w, "HOVERMODEBYTE", &value));
  EXPECT_EQ(GetPropA(w, "HOVERMODEBYTE"), &value);
  EXPECT_EQ(RemovePropA(w, "HOVERMODEBYTE"), &value);
  EXPECT_EQ(GetPropA(w, "HOVERMODEBYTE"), nullptr);
  DestroyWindow(w);
  EXPECT_FALSE(SetPropA(w, "X", &value));
}

// GlobalReAlloc with GMEM_MOVEABLE keeps the same handle and the first 32 bytes. The test expects
// the grown tail to read zero and GlobalSize to report 4096.
TEST_F(WindowCore, MovableMemoryKeepsItsContentsAcrossGrowth) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 32);
  ASSERT_NE(g, nullptr);
  auto* p = static_cast<unsigned char*>(GlobalLock(g));
  p[31] = 0xAB;
  GlobalUnlock(g);
  ASSERT_EQ(GlobalReAlloc(g, 4096, GMEM_MOVEABLE), g);
  p = static_cast<unsigned char*>(GlobalLock(g));
  EXPECT_EQ(p[31], 0xAB);
  EXPECT_EQ(p[4095], 0);
  EXPECT_EQ(GlobalSize(g), 4096u);
  GlobalUnlock(g);
  // GlobalFree returns null on success, after which locking the freed handle yields null.
  EXPECT_EQ(GlobalFree(g), nullptr);
  EXPECT_EQ(GlobalLock(g), nullptr);
}

}  // namespace
