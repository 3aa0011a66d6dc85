// The desktop's scale from its settings: GDK_SCALE (times GDK_DPI_SCALE) first, then Xft.dpi.
#include <gtest/gtest.h>

#include "platform/render/DesktopScale.h"

namespace {

TEST(DesktopScale, GdkScaleThenXftDpiThenOneAndNothingOutOfRange) {
  struct Case {
    const char *gdk, *dpiScale, *xft;
    float want;
    const char* source;
  };
  // Xft.dpi is divided by 96, so 144 gives 1.5 and 120 gives 1.25, the latter reached because
  // "abc" is not a number. A GDK_SCALE of 9 or -2 and an Xft.dpi of 12 (0.125) are refused, which
  // leaves 1 from "default".
  const Case cases[] = {
      {"2", "", "", 2, "GDK_SCALE"},     {"2", "1.5", "96", 3, "GDK_SCALE"}, {"", "", "192", 2, "Xft.dpi"},
      {"", "", "144", 1.5f, "Xft.dpi"},  {"abc", "", "120", 1.25f, "Xft.dpi"}, {"9", "", "", 1, "default"},
      {"", "", "12", 1, "default"},      {"", "", "", 1, "default"},          {"-2", "", "x", 1, "default"},
  };
  for (const Case& c : cases) {
    qv::render::DesktopScale s = qv::render::desktopScaleFrom(c.gdk, c.dpiScale, c.xft);
    EXPECT_FLOAT_EQ(s.scale, c.want) << c.gdk << "|" << c.dpiScale << "|" << c.xft;
    EXPECT_EQ(s.source, c.source) << c.gdk << "|" << c.dpiScale << "|" << c.xft;
  }
}

}  // namespace
