/*
 * Works out a display scale from two environment values or the X server's font resolution. Text
 * from either source goes through the same strict parsing and range check, and a result that fails
 * them is passed over, ending in the default scale. The X connection is opened and closed within
 * one call, so nothing is kept between calls.
 */
#include "platform/render/DesktopScale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>

namespace qv::render {
namespace {

bool number(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // Trailing characters reject the whole text, so "2x" fails, and the negated test also rejects
  // NaN.
  if (!end || *end != '\0' || !(v > 0)) return false;
  out = v;
  return true;
}

bool usable(float s) { return s >= 0.5f && s <= 4.0f; }

// The Xft.dpi resource of the X server named by DISPLAY, or "".
std::string xftDpi() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "";
  Display* display = XOpenDisplay(nullptr);
  if (!display) return "";
  std::string value;
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    if (XrmDatabase db = XrmGetStringDatabase(resources)) {
      char* type = nullptr;
      XrmValue v{};
      if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &v) && type && std::strcmp(type, "String") == 0 && v.addr)
        value = v.addr;
      // The resource value points into the database, so it is copied into the string before this
      // call frees it.
      XrmDestroyDatabase(db);
    }
  }
  XCloseDisplay(display);
  return value;
}

}  // namespace

DesktopScale desktopScaleFrom(const std::string& gdkScale, const std::string& gdkDpiScale, const std::string& dpi) {
  float s = 0;
  if (number(gdkScale, s)) {
    float extra = 1;
    if (number(gdkDpiScale, extra)) s *= extra;
    if (usable(s)) return {s, "GDK_SCALE"};
  }
  // A dpi of 144 gives 144 / 96 = 1.5.
  float d = 0;
  if (number(dpi, d) && usable(d / 96.0f)) return {d / 96.0f, "Xft.dpi"};
  return {};
}

DesktopScale desktopScale() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  const std::string gdk = env("GDK_SCALE");
  // The X server is asked only when the environment says nothing.
  return desktopScaleFrom(gdk, env("GDK_DPI_SCALE"), gdk.empty() ? xftDpi() : "");
}

}  // namespace qv::render
