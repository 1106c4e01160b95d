// Synthetic input for control tests: posted to a form, then processed.
#pragma once

#include <string>

#include "vrx/host/Forms.h"

namespace vrx::testinput {

inline void Post(TControl* target, TInputEvent e) {
  Application().PostInput(target, e);
}

inline TInputEvent Mouse(TInputEvent::Kind kind, int32_t x, int32_t y, TShiftState shift = {},
                         TMouseButton b = mbLeft) {
  TInputEvent e;
  e.kind = kind;
  e.pos = {x, y};
  e.shift = shift;
  e.button = b;
  return e;
}

// A press and release at one place (form coordinates).
inline void Click(TForm& f, int32_t x, int32_t y, TShiftState shift = {}) {
  Post(&f, Mouse(TInputEvent::MouseDown, x, y, shift));
  Post(&f, Mouse(TInputEvent::MouseUp, x, y, shift));
  Application().ProcessMessages();
}

inline void DoubleClick(TForm& f, int32_t x, int32_t y) {
  Click(f, x, y);
  Post(&f, Mouse(TInputEvent::DblClick, x, y));
  Post(&f, Mouse(TInputEvent::MouseUp, x, y));
  Application().ProcessMessages();
}

inline void Drag(TForm& f, TPoint from, TPoint to, TShiftState shift = {}) {
  Post(&f, Mouse(TInputEvent::MouseDown, from.X, from.Y, shift));
  Post(&f, Mouse(TInputEvent::MouseMove, (from.X + to.X) / 2, (from.Y + to.Y) / 2, shift));
  Post(&f, Mouse(TInputEvent::MouseMove, to.X, to.Y, shift));
  Post(&f, Mouse(TInputEvent::MouseUp, to.X, to.Y, shift));
  Application().ProcessMessages();
}

// KeyDown with a virtual key, then KeyPress with its character (if any).
inline void Key(TForm& f, uint16_t vk, TShiftState shift = {}, char ch = 0) {
  TInputEvent d;
  d.kind = TInputEvent::KeyDown;
  d.key = vk;
  d.shift = shift;
  if (vk != 0) Post(&f, d);
  if (ch != 0) {
    TInputEvent p;
    p.kind = TInputEvent::KeyPress;
    p.ch = ch;
    Post(&f, p);
  }
  TInputEvent u;
  u.kind = TInputEvent::KeyUp;
  u.key = vk;
  u.shift = shift;
  if (vk != 0) Post(&f, u);
  Application().ProcessMessages();
}

// Types printable text: letters and digits as KeyDown (their key code) and
// KeyPress, other characters as KeyPress alone, as a window sends them.
inline void Type(TForm& f, const std::string& text) {
  for (char ch : text) {
    uint16_t vk = 0;
    if (ch >= 'a' && ch <= 'z') vk = static_cast<uint16_t>(ch - 32);
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ')
      vk = static_cast<uint16_t>(ch);
    Key(f, vk, {}, ch);
  }
}

}  // namespace vrx::testinput
