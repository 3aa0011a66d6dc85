#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/LineBreaks.h"
#include "platform/ui/UiRoot.h"

namespace qv::ui {

namespace {
const EstimatedTextMeasurer gFallback;
}

void Label::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  dirty_ = true;
  uncappedDirty_ = true;
  markInterfaceChanged();
}
void Label::setFont(const std::string& f) {
  font_ = f;
  dirty_ = true;
  uncappedDirty_ = true;
  markInterfaceChanged();
}
void Label::setFontSize(int s) {
  fontSize_ = std::max(1, s);
  dirty_ = true;
  uncappedDirty_ = true;
  markInterfaceChanged();
}
void Label::setFontStyle(FontStyle s) {
  style_ = s;
  dirty_ = true;
  uncappedDirty_ = true;
  markInterfaceChanged();
}
void Label::setSpacingX(float px) {
  spacingX_ = px;
  dirty_ = true;
  uncappedDirty_ = true;
  markInterfaceChanged();
}
void Label::setSpacingY(float px) {
  spacingY_ = px;
  dirty_ = true;
  uncappedDirty_ = true;
  markInterfaceChanged();
}
void Label::setOverflow(Overflow o) {
  overflow_ = o;
  dirty_ = true;
  uncappedDirty_ = true;
  markInterfaceChanged();
}
void Label::setSizeCap(int cap) {
  cap = std::max(0, cap);
  if (cap == sizeCap_) return;
  sizeCap_ = cap;
  dirty_ = true;
  markInterfaceChanged();
}
void Label::setMultiLine(bool m) {
  multiLine_ = m;
  dirty_ = true;
  uncappedDirty_ = true;
  markInterfaceChanged();
}

float Label::worldFontScale() const {
  const float s = std::abs(object().worldScale().y);
  return s > 0 ? s : 1.0f;
}

float Label::pixelScale() const {
  const float screen = root() ? root()->scale() : 1.0f;
  const float k = worldFontScale() * screen;
  return k > 0 && std::isfinite(k) ? k : 1.0f;
}

Vec2 Label::measure(int size, float wrapWidth, float pixels, std::vector<std::string>* out) const {
  // Before the first layout pass (a label made while a scene is built) the root may not be
  // known yet; a registered measurer still serves.
  const TextMeasurer* service = root() ? nullptr : runtime().service<TextMeasurer>();
  const TextMeasurer& m = root() ? root()->textMeasurer() : (service ? *service : gFallback);
  // The font is opened at the size the renderer draws (screen pixels), and the result taken
  // back to the label's own pixels: the hinted widths of the drawn glyphs are the ones fitted.
  const int drawn = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * pixels)));
  auto width = [&](std::string_view t) {
    return m.measure(std::string(t), font_, drawn, style_, spacingX_ * pixels).x / pixels;
  };
  std::vector<std::string> lines;
  size_t start = 0;
  // Paragraphs are split at line breaks; each is wrapped greedily where the Unicode rules
  // allow a break (between words, between CJK characters), never inside a word.
  while (start <= text_.size()) {
    size_t nl = text_.find('\n', start);
    std::string_view para = std::string_view(text_).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth <= 0 || !multiLine_) {
      lines.emplace_back(para);
    } else {
      std::string line;
      for (std::string_view piece : LineBreaks::pieces(para)) {
        std::string candidate = line + std::string(piece);
        if (!line.empty() && width(LineBreaks::trimEnd(candidate)) > wrapWidth) {
          lines.emplace_back(LineBreaks::trimEnd(line));
          line = std::string(piece);
        } else {
          line = std::move(candidate);
        }
      }
      lines.emplace_back(LineBreaks::trimEnd(line));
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
    Vec2 s = m.measure(l, font_, drawn, style_, spacingX_ * pixels);
    block.x = std::max(block.x, s.x / pixels);
    block.y += s.y / pixels;
  }
  if (lines.size() > 1) block.y += spacingY_ * static_cast<float>(lines.size() - 1);
  if (out) *out = std::move(lines);
  return block;
}

int Label::floorSize(float pixels) const {
  // The smallest legible size on this screen: a label set smaller is drawn at it, and
  // shrinking stops there (a text that still does not fit wraps or overhangs instead).
  const float floorPixels = root() ? root()->minimumTextPixels() : 0.0f;
  return floorPixels > 0 ? std::max(1, static_cast<int>(std::ceil(floorPixels / pixels - 0.01f))) : 1;
}

float Label::wrapWidth() const {
  // A label stretched more across than up (a region scaled to a wide strip) has that much more
  // room for its text, which is sized by the height's scale.
  const Vec3 s = object().worldScale();
  const float ratio = s.y != 0 ? std::abs(s.x / s.y) : 1.0f;
  return static_cast<float>(width()) * (ratio > 0 && std::isfinite(ratio) ? ratio : 1.0f);
}

int Label::shrunkSize(int setSize, int floorSize, float pixels) const {
  const float w = wrapWidth(), h = static_cast<float>(height());
  // The largest size not above the set one whose block fits; sizes fit monotonically, so a
  // binary search finds it.
  auto fits = [&](int s) {
    Vec2 b = measure(s, w, pixels, nullptr);
    return b.x <= w + 0.5f && b.y <= h + 0.5f;
  };
  if (fits(setSize)) return setSize;
  int lo = std::max(1, std::min(floorSize, setSize)), hi = setSize - 1;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return std::max(lo, 1);
}

int Label::uncappedSize() const {
  const float pixels = pixelScale();
  const int floor = floorSize(pixels);
  const int setSize = std::max(fontSize_, floor);
  if (overflow_ != Overflow::ShrinkContent) return setSize;
  // The text roles ask every member again whenever the tree changes, and the search measures
  // the text at several sizes: the answer is kept while nothing it depends on moved (the
  // label's own properties mark it stale; its box, scale and the root's fonts are compared).
  const UiRoot* r = root();
  const UncappedKey key{r ? static_cast<const void*>(r) : static_cast<const void*>(runtime().service<TextMeasurer>()),
                        r ? r->measurerVersion() : -1, pixels, floor, wrapWidth(), static_cast<float>(height())};
  if (!uncappedDirty_ && key == uncappedKey_) return uncappedSize_;
  uncappedSize_ = shrunkSize(setSize, floor, pixels);
  uncappedKey_ = key;
  uncappedDirty_ = false;
  return uncappedSize_;
}

void Label::fit() const {
  int version = root() ? root()->measurerVersion() : -1;
  const float pixels = pixelScale();
  if (!dirty_ && version == measuredWith_ && pixels == measuredAt_) return;
  dirty_ = false;
  measuredWith_ = version;
  measuredAt_ = pixels;
  const float w = wrapWidth();
  const int floor = floorSize(pixels);
  int setSize = std::max(fontSize_, floor);
  if (sizeCap_ > 0) setSize = std::max(std::min(setSize, sizeCap_), floor);
  effectiveSize_ = setSize;
  switch (overflow_) {
    case Overflow::ShrinkContent:
      effectiveSize_ = shrunkSize(setSize, floor, pixels);
      printed_ = measure(effectiveSize_, w, pixels, &lines_);
      break;
    case Overflow::ClampContent:
      printed_ = measure(setSize, w, pixels, &lines_);
      break;
    case Overflow::ResizeFreely:
      printed_ = measure(setSize, 0, pixels, &lines_);
      break;
    case Overflow::ResizeHeight:
      printed_ = measure(setSize, w, pixels, &lines_);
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
  item.font = font_;
  // The size on the virtual screen: the label's own times the scale of the objects it sits in,
  // so text scales with its region like everything else there.
  const float scale = worldFontScale();
  item.fontSize = static_cast<float>(effectiveFontSize()) * scale;
  item.fontStyle = style_;
  item.spacingX = spacingX_ * scale;
  item.align = align_;
  item.multiline = multiLine_;
  // The fit chose the lines with the metrics the renderer draws with; handing over the lines
  // themselves, unwrapped, keeps every word whole and every break where the layout put it.
  fit();
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines_[i];
  }
  item.text = std::move(text);
  item.lineWidth = 0;
  out.push_back(std::move(item));
}

}  // namespace qv::ui
