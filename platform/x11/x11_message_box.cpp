// The message box: a small modal dialog with the caption as its title, the
// text, and the buttons its type asks for in a row (message_box_choice.h),
// drawn with Xlib. It runs its own event loop until a button is clicked, or
// Return or Space presses the focused one (the default at first; Tab and the
// arrow keys move the focus), or Escape or the close button give the box's
// escape answer where it has one. The other windows meanwhile get no input,
// but their other events are handled.
#include "message_box_choice.h"
#include "x11_internal.h"

#include <X11/keysym.h>

#include <algorithm>

namespace vlmr::x11 {
namespace {

// The margin surrounds the text and separates it from the buttons, so the height is margin, the
// lines, margin, a button and margin again: two lines of 15 pixels give 16 + 30 + 16 + 24 + 16 =
// 102.
constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 8;
constexpr int kMinWidth = 200;
// The width that layout wraps lines to; a single character wider than it is still kept on a line
// of its own.
constexpr int kMaxTextWidth = 560;

// The state of one dialog, shared by draw, button_at and the loop in show_message_box; only the
// first buttons.count entries of button are used.
struct Box {
  XWindow xid = 0;
  int width = 0, height = 0;
  std::vector<std::string> lines;  // Windows-1252
  BoxButtons buttons{};
  XRectangle button[3]{};
  int focus = 0;     // the button Return presses
  int pressed = -1;  // the button held down with the pointer over it
};

// The text's lines, long ones wrapped at spaces to fit kMaxTextWidth.
std::vector<std::string> layout(XFontStruct* font, const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test is <= so that a text ending in a newline keeps a final empty line, and an empty text
  // yields one empty line: "a\n" gives "a" and then "".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Drops the carriage return of a CRLF pair, so it is neither drawn nor measured.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The cut shrinks one byte at a time until the prefix fits. It then moves back to the last
    // space at or before it, so a space right after the fitting prefix is also found. With no
    // usable space the word is broken.
    while (text_width(font, line) > kMaxTextWidth) {
      size_t cut = line.size();
      while (cut > 0 && text_width(font, line.substr(0, cut)) > kMaxTextWidth) --cut;
      const size_t space = line.rfind(' ', cut);
      if (space != std::string::npos && space > 0) cut = space;
      // At least one byte leaves the line on every pass, so the loop ends even when one character
      // is wider than kMaxTextWidth.
      if (cut == 0) cut = 1;
      lines.push_back(line.substr(0, cut));
      // The space the line was broken at is dropped, so the next line does not start with it.
      line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Raised: light top and left edges, dark bottom and right, and a shadow line just inside the
// bottom. Sunken swaps the colours and moves the shadow line under the top edge; x1 and y1 are the
// last pixels inside r.
void bevel(Conn& c, XWindow xid, const XRectangle& r, bool sunken) {
  const int x0 = r.x, y0 = r.y, x1 = r.x + r.width - 1, y1 = r.y + r.height - 1;
  XSetForeground(c.dpy, c.gc, pixel_of(c, sunken ? kDarkShadow : kLight));
  XDrawLine(c.dpy, xid, c.gc, x0, y0, x1, y0);
  XDrawLine(c.dpy, xid, c.gc, x0, y0, x0, y1);
  XSetForeground(c.dpy, c.gc, pixel_of(c, sunken ? kLight : kDarkShadow));
  XDrawLine(c.dpy, xid, c.gc, x0, y1, x1, y1);
  XDrawLine(c.dpy, xid, c.gc, x1, y0, x1, y1);
  XSetForeground(c.dpy, c.gc, pixel_of(c, kShadow));
  if (sunken) XDrawLine(c.dpy, xid, c.gc, x0 + 1, y0 + 1, x1 - 1, y0 + 1);
  else XDrawLine(c.dpy, xid, c.gc, x0 + 1, y1 - 1, x1 - 1, y1 - 1);
}

// Repaints the whole box from the face colour up, so it serves both Expose and each change of
// focus or press. Without a font it falls back to a line height of 15 and an ascent of 12.
void draw(Conn& c, Box& box) {
  XFontStruct* font = text_font(c);
  XSetForeground(c.dpy, c.gc, pixel_of(c, kFace));
  XFillRectangle(c.dpy, box.xid, c.gc, 0, 0, static_cast<unsigned>(box.width),
                 static_cast<unsigned>(box.height));
  XSetForeground(c.dpy, c.gc, pixel_of(c, kText));
  const int line_height = font ? font->ascent + font->descent + 2 : 15;
  int baseline = kMargin + (font ? font->ascent : 12);
  for (const std::string& line : box.lines) {
    draw_text(c, box.xid, kMargin, baseline, line);
    baseline += line_height;
  }
  for (int i = 0; i < box.buttons.count; ++i) {
    const XRectangle& r = box.button[i];
    bevel(c, box.xid, r, box.pressed == i);
    const std::string label = box.buttons.button[i].label;
    // A pressed button's label moves one pixel right and down, so the button looks pushed in.
    const int shift = box.pressed == i ? 1 : 0;
    const int tx = r.x + (r.width - text_width(font, label)) / 2 + shift;
    // Centres the glyphs rather than the baseline: a height of 24, an ascent of 11 and a descent
    // of 2 put the baseline (24 + 9) / 2 = 16 pixels below the top.
    const int ty = r.y + (r.height + (font ? font->ascent - font->descent : 10)) / 2 + shift;
    XSetForeground(c.dpy, c.gc, pixel_of(c, kText));
    draw_text(c, box.xid, tx, ty, label);
    if (i == box.focus) {  // the focus: a dotted frame inside the button
      // The gc is the backend's shared one, so the dashed style is set back to solid right after
      // the frame.
      XSetLineAttributes(c.dpy, c.gc, 1, LineOnOffDash, CapButt, JoinMiter);
      XDrawRectangle(c.dpy, box.xid, c.gc, r.x + 4, r.y + 4, static_cast<unsigned>(r.width - 9),
                     static_cast<unsigned>(r.height - 9));
      XSetLineAttributes(c.dpy, c.gc, 1, LineSolid, CapButt, JoinMiter);
    }
  }
  XFlush(c.dpy);
}

// The button under (x, y), or -1.
int button_at(const Box& box, int x, int y) {
  for (int i = 0; i < box.buttons.count; ++i) {
    const XRectangle& r = box.button[i];
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return i;
  }
  return -1;
}

// The title goes both to the UTF-8 name and to the Latin-1 WM_NAME, for window managers that read
// either. WM_DELETE_WINDOW turns the close button into a ClientMessage that the loop answers.
// Equal minimum and maximum sizes ask for a box that cannot be resized.
void set_properties(Conn& c, const Box& box, const std::string& caption, XWindow owner) {
  const std::string utf8 = cp1252_to_utf8(caption);
  const std::string latin1 = cp1252_to_latin1(caption);
  XChangeProperty(c.dpy, box.xid, c.atoms.net_wm_name, c.atoms.utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  XChangeProperty(c.dpy, box.xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()),
                  static_cast<int>(latin1.size()));
  Atom protocols[] = {c.atoms.wm_delete_window};
  XSetWMProtocols(c.dpy, box.xid, protocols, 1);
  XChangeProperty(c.dpy, box.xid, c.atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&c.atoms.net_wm_window_type_dialog), 1);
  XChangeProperty(c.dpy, box.xid, c.atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&c.atoms.net_wm_state_modal), 1);
  if (owner != 0) XSetTransientForHint(c.dpy, box.xid, owner);
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PMinSize | PMaxSize;
  hints->min_width = hints->max_width = box.width;
  hints->min_height = hints->max_height = box.height;
  XSetWMNormalHints(c.dpy, box.xid, hints);
  XFree(hints);
  XWMHints* wm = XAllocWMHints();
  wm->flags = InputHint;
  wm->input = True;
  XSetWMHints(c.dpy, box.xid, wm);
  XFree(wm);
}

// The box's top-left corner: centred on its owner, else on the screen.
POINT centre(Conn& c, Window* owner, int width, int height) {
  // The area is the owner's rectangle when it is visible, else the whole screen. Only the left and
  // top are clamped: an owner at left 20 and 300 wide, with a box 400 wide, gives 20 - 50 = -30,
  // and then 0.
  RECT area{0, 0, DisplayWidth(c.dpy, c.screen), DisplayHeight(c.dpy, c.screen)};
  if (owner != nullptr && owner->visible) area = owner->rect;
  POINT p{area.left + (area.right - area.left - width) / 2,
          area.top + (area.bottom - area.top - height) / 2};
  p.x = std::max<LONG>(0, p.x);
  p.y = std::max<LONG>(0, p.y);
  return p;
}

}  // namespace

int show_message_box(Conn& c, HWND owner, const char* text, const char* caption, UINT type) {
  Window* owner_window = find_window(owner);
  // The transient hint and the focus go to the owner's top-level X window, not to a child.
  if (owner_window != nullptr) owner_window = top_level_of(*owner_window);
  const XWindow owner_xid = owner_window ? xid_of(*owner_window) : 0;

  XFontStruct* font = text_font(c);
  Box box;
  box.lines = layout(font, text);
  int text_w = 0;
  for (const std::string& line : box.lines) text_w = std::max(text_w, text_width(font, line));
  const int line_height = font ? font->ascent + font->descent + 2 : 15;
  box.buttons = message_box_buttons(type);
  // Three buttons give 3 * 80 + 2 * 8 = 256, so the box is then at least 288 wide.
  const int row_width = box.buttons.count * kButtonWidth + (box.buttons.count - 1) * kButtonGap;
  box.width = std::max({kMinWidth, text_w + 2 * kMargin, row_width + 2 * kMargin});
  box.height = kMargin + static_cast<int>(box.lines.size()) * line_height + kMargin +
               kButtonHeight + kMargin;
  // The row of buttons, centred at the bottom.
  for (int i = 0; i < box.buttons.count; ++i)
    box.button[i] = XRectangle{
        static_cast<short>((box.width - row_width) / 2 + i * (kButtonWidth + kButtonGap)),
        static_cast<short>(box.height - kMargin - kButtonHeight), kButtonWidth, kButtonHeight};
  // Focus starts on the default button; when no id matches it stays on the first.
  const int default_id = message_box_default(type);
  for (int i = 0; i < box.buttons.count; ++i)
    if (box.buttons.button[i].id == default_id) box.focus = i;
  const int escape_id = message_box_escape(type);
  const POINT at = centre(c, owner_window, box.width, box.height);

  XSetWindowAttributes a{};
  a.colormap = c.colormap;
  a.border_pixel = pixel_of(c, kDarkShadow);
  a.background_pixel = pixel_of(c, kFace);
  a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                 PointerMotionMask | StructureNotifyMask;
  box.xid = XCreateWindow(c.dpy, c.root, at.x, at.y, static_cast<unsigned>(box.width),
                          static_cast<unsigned>(box.height), 1, c.depth, InputOutput, c.visual,
                          CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &a);
  // When the window cannot be made, the default answer is returned without showing anything.
  if (box.xid == 0) return default_id;
  set_properties(c, box, caption, owner_xid);

  // The box takes the pointer from a window that holds it (a drag in progress).
  const bool had_capture = capture_window() != nullptr;
  // A grab held by another window would keep the clicks from the box; it is taken again after the
  // loop.
  if (had_capture) XUngrabPointer(c.dpy, CurrentTime);
  XMapRaised(c.dpy, box.xid);
  XFlush(c.dpy);

  // An answer of 0 means none yet. Where the type has no escape answer (escape_id 0), Escape and
  // the close button leave it 0 and the box stays open.
  int answer = 0;
  while (answer == 0) {
    XEvent ev;
    XNextEvent(c.dpy, &ev);
    // Other windows' events still go through handle_event, where modal drops their input but keeps
    // exposure, sizing and closing working.
    if (ev.xany.window != box.xid) {
      handle_event(c, ev, true);
      continue;
    }
    switch (ev.type) {
      case MapNotify:
        // The focus is set only once the box is mapped, since X refuses focus to a window that is
        // not yet viewable.
        XSetInputFocus(c.dpy, box.xid, RevertToParent, CurrentTime);
        break;
      case Expose:
        // Only the last Expose of a series redraws, so the box is drawn once for each series.
        if (ev.xexpose.count == 0) draw(c, box);
        break;
      case KeyPress: {
        const KeySym sym = XLookupKeysym(&ev.xkey, 0);
        const int n = box.buttons.count;
        if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_space) {
          answer = box.buttons.button[box.focus].id;
        } else if (sym == XK_Escape) {
          answer = escape_id;
        } else if (sym == XK_Tab || sym == XK_Right || sym == XK_Down) {
          box.focus = (box.focus + 1) % n;
          draw(c, box);
        } else if (sym == XK_ISO_Left_Tab || sym == XK_Left || sym == XK_Up) {
          // Adding n keeps the index non-negative: with 3 buttons and the focus on 0, (0 + 2) % 3
          // gives 2.
          box.focus = (box.focus + n - 1) % n;
          draw(c, box);
        }
        break;
      }
      case ButtonPress:
        if (ev.xbutton.button == Button1) {
          // The press is remembered, and only a release over that same button answers; moving off
          // it before the release cancels the press.
          box.pressed = button_at(box, ev.xbutton.x, ev.xbutton.y);
          if (box.pressed >= 0) {
            box.focus = box.pressed;
            draw(c, box);
          }
        }
        break;
      case ButtonRelease:
        if (ev.xbutton.button == Button1 && box.pressed >= 0) {
          if (button_at(box, ev.xbutton.x, ev.xbutton.y) == box.pressed)
            answer = box.buttons.button[box.pressed].id;
          box.pressed = -1;
          draw(c, box);
        }
        break;
      case ClientMessage:
        if (ev.xclient.message_type == c.atoms.wm_protocols &&
            static_cast<Atom>(ev.xclient.data.l[0]) == c.atoms.wm_delete_window)
          answer = escape_id;
        break;
      case DestroyNotify:
        // Zeroed so the window is not destroyed a second time after the loop.
        box.xid = 0;  // destroyed by another client
        answer = escape_id != 0 ? escape_id : default_id;
        break;
      default:
        break;
    }
  }
  if (box.xid != 0) XDestroyWindow(c.dpy, box.xid);
  // find_window checks again that the owner still exists, since events handled during the loop may
  // have closed it.
  if (owner_xid != 0 && owner_window && owner_window->visible && find_window(owner))
    XSetInputFocus(c.dpy, owner_xid, RevertToParent, CurrentTime);
  // The pointer grab is given back to the top-level window of whichever window still holds the
  // capture, if it still has an X window.
  if (had_capture) {
    if (Window* holder = find_window(capture_window())) {
      if (Window* top = top_level_of(*holder)) {
        if (XWindow xid = xid_of(*top))
          XGrabPointer(c.dpy, xid, False,
                       ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask,
                       GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
      }
    }
  }
  XFlush(c.dpy);
  return answer;
}

}  // namespace vlmr::x11
