// A widget that draws a whole image: a file path or a texture the renderer registered by name.
// Buttons with on / off pictures swap the texture. Main thread.
#pragma once

#include <string>

#include "platform/ui/Widget.h"

namespace qv::ui {

class Texture : public Widget {
 public:
  Texture() = default;
  explicit Texture(std::string texture) : texture_(std::move(texture)) {}

  const std::string& texture() const { return texture_; }
  void setTexture(const std::string& t) { texture_ = t; }
  // An empty texture draws nothing.
  void clear() { texture_.clear(); }

  void emit(std::vector<DrawItem>& out) const override {
    if (texture_.empty()) return;
    DrawItem item = baseItem(DrawKind::Texture);
    item.texture = texture_;
    out.push_back(std::move(item));
  }

 private:
  std::string texture_;
};

}  // namespace qv::ui
