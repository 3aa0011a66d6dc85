// The scale the desktop asks windows to draw at, for a window whose pixels the window system
// does not scale by itself (X11): GDK_SCALE (times GDK_DPI_SCALE) where it is set, else the
// X server's Xft.dpi resource over 96, else 1. A window whose system scales it (SDL's
// high-DPI window on Wayland or macOS) reports more output pixels than window points; that
// ratio is the window's own (Window::pixelRatio). Main thread.
#pragma once

#include <string>

namespace qv::render {

struct DesktopScale {
  float scale = 1;
  std::string source = "default";  // "GDK_SCALE", "Xft.dpi" or "default"
};

// Reads the environment and, on X11, the server's resources. Values outside 0.5..4 are ignored.
DesktopScale desktopScale();
// The scale that a GDK_SCALE, GDK_DPI_SCALE and Xft.dpi value give (empty strings: not set);
// what desktopScale() works out, without the environment.
DesktopScale desktopScaleFrom(const std::string& gdkScale, const std::string& gdkDpiScale, const std::string& xftDpi);

}  // namespace qv::render
