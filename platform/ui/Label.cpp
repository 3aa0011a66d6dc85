#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/ui/UiRoot.h"

namespace qv::ui {

namespace {
const EstimatedTextMeasurer gFallback;
}

void Label::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  dirty_ = true;
  markInterfaceChanged();
}
void Label::setFont(const std::string& f) {
  font_ = f;
  dirty_ = true;
  markInterfaceChanged();
}
void Label::setFontSize(int s) {
  fontSize_ = std::max(1, s);
  dirty_ = true;
  markInterfaceChanged();
}
void Label::setFontStyle(FontStyle s) {
  style_ = s;
  dirty_ = true;
  markInterfaceChanged();
}
void Label::setSpacingX(float px) {
  spacingX_ = px;
  dirty_ = true;
  markInterfaceChanged();
}
void Label::setSpacingY(float px) {
  spacingY_ = px;
  dirty_ = true;
  markInterfaceChanged();
}
void Label::setOverflow(Overflow o) {
  overflow_ = o;
  dirty_ = true;
  markInterfaceChanged();
}
void Label::setMultiLine(bool m) {
  multiLine_ = m;
  dirty_ = true;
  markInterfaceChanged();
}

Vec2 Label::measure(int size, float wrapWidth, std::vector<std::string>* out) const {
  // Before the first layout pass (a label made while a scene is built) the root may not be
  // known yet; a registered measurer still serves.
  const TextMeasurer* service = root() ? nullptr : runtime().service<TextMeasurer>();
  const TextMeasurer& m = root() ? root()->textMeasurer() : (service ? *service : gFallback);
  std::vector<std::string> lines;
  size_t start = 0;
  // Paragraphs are split at line breaks; each is wrapped greedily at spaces.
  while (start <= text_.size()) {
    size_t nl = text_.find('\n', start);
    std::string para = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth <= 0 || !multiLine_) {
      lines.push_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && m.measure(candidate, font_, size, style_, spacingX_).x > wrapWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (!multiLine_ && lines.size() > 1) {
    std::string joined;
    for (const auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
    lines = {joined};
  }
  Vec2 block{0, 0};
  for (const auto& l : lines) {
    Vec2 s = m.measure(l, font_, size, style_, spacingX_);
    block.x = std::max(block.x, s.x);
    block.y += s.y;
  }
  if (lines.size() > 1) block.y += spacingY_ * static_cast<float>(lines.size() - 1);
  if (out) *out = std::move(lines);
  return block;
}

void Label::fit() const {
  int version = root() ? root()->measurerVersion() : -1;
  if (!dirty_ && version == measuredWith_) return;
  dirty_ = false;
  measuredWith_ = version;
  float w = static_cast<float>(width()), h = static_cast<float>(height());
  effectiveSize_ = fontSize_;
  switch (overflow_) {
    case Overflow::ShrinkContent: {
      // The largest size not above the set one whose block fits; sizes fit monotonically, so a
      // binary search finds it.
      auto fits = [&](int s) {
        Vec2 b = measure(s, w, nullptr);
        return b.x <= w + 0.5f && b.y <= h + 0.5f;
      };
      if (!fits(fontSize_)) {
        int lo = 1, hi = fontSize_ - 1;
        while (lo < hi) {
          int mid = (lo + hi + 1) / 2;
          if (fits(mid))
            lo = mid;
          else
            hi = mid - 1;
        }
        effectiveSize_ = lo;
      }
      printed_ = measure(effectiveSize_, w, &lines_);
      break;
    }
    case Overflow::ClampContent:
      printed_ = measure(fontSize_, w, &lines_);
      break;
    case Overflow::ResizeFreely:
      printed_ = measure(fontSize_, 0, &lines_);
      break;
    case Overflow::ResizeHeight:
      printed_ = measure(fontSize_, w, &lines_);
      break;
  }
}

void Label::layoutContent() {
  fit();
  // Whole pixels that hold the text; float noise just above a whole number does not add one.
  auto px = [](float v) { return static_cast<int>(std::ceil(v - 0.01f)); };
  if (overflow_ == Overflow::ResizeFreely) {
    setSize(px(printed_.x), px(printed_.y));
    dirty_ = false;  // the new size came from this very text
  } else if (overflow_ == Overflow::ResizeHeight) {
    setHeight(px(printed_.y));
    dirty_ = false;
  }
}

int Label::effectiveFontSize() const {
  fit();
  return effectiveSize_;
}

Vec2 Label::printedSize() const {
  fit();
  return printed_;
}

std::vector<std::string> Label::lines() const {
  fit();
  return lines_;
}

void Label::emit(std::vector<DrawItem>& out) const {
  if (text_.empty()) return;
  DrawItem item = baseItem(DrawKind::Label);
  item.text = text_;
  item.font = font_;
  item.fontSize = effectiveFontSize();
  item.fontStyle = style_;
  item.spacingX = spacingX_;
  item.align = align_;
  item.multiline = multiLine_;
  item.lineWidth = (overflow_ == Overflow::ResizeFreely || !multiLine_) ? 0 : static_cast<float>(width());
  if (overflow_ == Overflow::ShrinkContent && multiLine_) {
    // The fit chose the lines with the layout's metrics; the renderer draws at the window's
    // scale, where a word can come out a pixel or two wider than its line and would be broken
    // inside ("RANDO / M"). Handing over the lines themselves, unwrapped, keeps every word whole.
    fit();
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (i > 0) text += '\n';
      text += lines_[i];
    }
    item.text = std::move(text);
    item.lineWidth = 0;
  }
  out.push_back(std::move(item));
}

}  // namespace qv::ui
