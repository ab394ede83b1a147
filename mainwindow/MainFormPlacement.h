#pragma once
// The main window's stored placement ("Window Options"): window state, left, top, width
// and height joined by "|". Reading is forgiving (a field that is not a number takes its
// default, an off-screen or oversized value falls back), so a damaged value never hides
// the window. Widget-free, so the rules are tested without a window.

#include <QString>

struct TWindowPlacement {
  enum : int { Normal = 0, Minimized = 1, Maximized = 2 };
  int State = Normal;
  int Left = 0;
  int Top = 0;
  int Width = 790;
  int Height = 590;
  // Only the state is applied to a maximized window; its position and size are left alone.
  bool AppliesGeometry() const { return State != Maximized; }

  bool operator==(const TWindowPlacement&) const = default;
};

// Reads a stored value. Each field up to the next "|" is a whole number (its default when
// it is not one); the last field is the rest of the text. Left, top, width and height are
// taken as unsigned 16-bit values, and one above 2048 falls back (left and top to 0, width
// to 790, height to 590), so a negative position falls back too.
TWindowPlacement ParseWindowOptions(const QString& Text);

// "state|left|top|width|height".
QString FormatWindowOptions(const TWindowPlacement& Placement);
