#include "platform/render/WindowCanvas.h"

#include <gtest/gtest.h>

namespace qv::render {
namespace {

// Areas close together go to the window as one box; areas far apart stay apart, and every
// pixel of the areas is still covered.
TEST(WindowCanvas, AreasCloseTogetherAreShownAsOneBox) {
  const struct Case {
    const char* name;
    std::vector<PixelRect> areas;
    std::vector<PixelRect> shown;
  } cases[] = {
      {"a column of pads with small gaps",
       {{14, 210, 117, 307}, {14, 314, 117, 412}, {14, 419, 117, 516}},
       {{14, 210, 117, 516}}},
      {"a pad and the meter far from it", {{14, 210, 117, 307}, {1104, 858, 1342, 900}},
       {{14, 210, 117, 307}, {1104, 858, 1342, 900}}},
      {"one inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
      {"a chain joined once its first two are", {{0, 0, 10, 10}, {0, 20, 10, 30}, {0, 10, 10, 20}},
       {{0, 0, 10, 30}}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowCanvas::joinForShowing(c.areas), c.shown);
  }
}

}  // namespace
}  // namespace qv::render
