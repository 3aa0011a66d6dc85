// Shared by the render tests: an off-screen 540 x 960 picture with a renderer on the build
// tree's assets, and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "tests/harness/TestPaths.h"

namespace qv::render::testing {

inline std::filesystem::path assetsDir() { return qv::test::assetsDir(); }

class LogRecorder {
 public:
  LogRecorder() {
    id_ = log::addListener([this](log::Level level, const std::string& m) {
      lines.push_back(std::string(log::levelName(level)) + ": " + m);
    });
  }
  ~LogRecorder() { log::removeListener(id_); }
  int count(const std::string& needle) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(needle) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

// A DrawItem covering an axis-aligned rectangle in virtual pixels.
inline ui::DrawItem itemAt(ui::DrawKind kind, float x, float y, float w, float h,
                           Color color = Color::white()) {
  ui::DrawItem item;
  item.kind = kind;
  item.corners[0] = {x, y};
  item.corners[1] = {x + w, y};
  item.corners[2] = {x + w, y + h};
  item.corners[3] = {x, y + h};
  item.color = color;
  return item;
}

}  // namespace qv::render::testing
