#include "platform/ui/UiRoot.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <typeinfo>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Collider.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

namespace qv::ui {

namespace {

// What the layout walk does with a component. Anchor, Panel, Widget and Collider each derive
// from Component alone, so once the kind is known a static_cast is exact.
enum class WalkKind : uint8_t { Other, Anchor, Panel, Widget, Collider };

// The walk meets the same few component classes thousands of times a frame; a dynamic_cast
// chain per component was most of its cost. Each class is classified once (by the same
// casts, in the same order) and remembered by its type_info. Main thread only, like the walk.
WalkKind walkKindOf(Component* c) {
  struct Entry {
    const std::type_info* type;
    WalkKind kind;
  };
  constexpr size_t kSlots = 128;
  static Entry table[kSlots]{};
  const std::type_info* type = &typeid(*c);
  size_t slot = (std::hash<const void*>{}(type) >> 4) % kSlots;
  for (size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
    if (table[slot].type == type) return table[slot].kind;
    if (!table[slot].type) break;
  }
  WalkKind kind = WalkKind::Other;
  if (dynamic_cast<Anchor*>(c))
    kind = WalkKind::Anchor;
  else if (dynamic_cast<Panel*>(c))
    kind = WalkKind::Panel;
  else if (dynamic_cast<Widget*>(c))
    kind = WalkKind::Widget;
  else if (dynamic_cast<Collider*>(c))
    kind = WalkKind::Collider;
  // A full table (more than a hundred classes) just means classifying again next time.
  if (!table[slot].type) table[slot] = {type, kind};
  return kind;
}

// The input stage has no removal, so it is added once per runtime and finds the current root
// through the services each frame. This marker service records that it was added.
struct InputStageMarker {};
InputStageMarker gMarker;

const EstimatedTextMeasurer gEstimate;

// The root whose layout pass is running (main thread only; passes do not nest across roots).
UiRoot* gWalking = nullptr;

ClipRect toVirtualClip(const UiRoot& root, bool clipped, const Rect& world) {
  ClipRect c;
  if (!clipped) return c;
  Vec2 tl = root.worldToVirtual({world.left, world.top});
  c.enabled = true;
  c.x = tl.x;
  c.y = tl.y;
  c.w = world.width();
  c.h = world.height();
  return c;
}

}  // namespace

UiRoot::UiRoot(int w, int h)
    : vw_(w > 0 ? w : kVirtualWidth), vh_(h > 0 ? h : kVirtualHeight), events_(*this) {}

UiRoot::~UiRoot() = default;

UiRoot* UiRoot::find(Runtime& runtime) { return runtime.service<UiRoot>(); }

void UiRoot::setVirtualSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    log::error("interface root: virtual size must be positive, got " + std::to_string(width) + " x " +
               std::to_string(height));
    return;
  }
  vw_ = width;
  vh_ = height;
  markInterfaceChanged();
}

float UiRoot::scale() const {
  const Input& in = runtime().input();
  if (in.screenWidth() <= 0 || in.screenHeight() <= 0) return 1;
  return std::min(static_cast<float>(in.screenWidth()) / vw_, static_cast<float>(in.screenHeight()) / vh_);
}

Vec2 UiRoot::screenOffset() const {
  const Input& in = runtime().input();
  float s = scale();
  return {(in.screenWidth() - vw_ * s) * 0.5f, (in.screenHeight() - vh_ * s) * 0.5f};
}

Vec2 UiRoot::screenToVirtual(Vec2 p) const {
  Vec2 o = screenOffset();
  float s = scale();
  return {(p.x - o.x) / s, (p.y - o.y) / s};
}

Vec2 UiRoot::virtualToScreen(Vec2 v) const {
  Vec2 o = screenOffset();
  float s = scale();
  return {o.x + v.x * s, o.y + v.y * s};
}

Vec2 UiRoot::virtualToWorld(Vec2 v) const {
  Vec2 origin = object().worldPosition().xy();
  return {origin.x + v.x - vw_ * 0.5f, origin.y + vh_ * 0.5f - v.y};
}

Vec2 UiRoot::worldToVirtual(Vec2 w) const {
  Vec2 origin = object().worldPosition().xy();
  return {w.x - origin.x + vw_ * 0.5f, vh_ * 0.5f - (w.y - origin.y)};
}

Vec3 UiRoot::screenToWorld(Vec2 screen) const {
  Vec2 w = virtualToWorld(screenToVirtual(screen));
  return {w.x, w.y, 0};
}

Vec2 UiRoot::worldToScreen(Vec3 world) const { return virtualToScreen(worldToVirtual(world.xy())); }

Rect UiRoot::worldScreenRect() const {
  Vec2 o = object().worldPosition().xy();
  return {o.x - vw_ * 0.5f, o.y - vh_ * 0.5f, o.x + vw_ * 0.5f, o.y + vh_ * 0.5f};
}

Rect UiRoot::worldRectOf(const Object& target) {
  if (const Widget* w = target.getComponent<Widget>()) return w->worldRect();
  if (const UiRoot* r = target.getComponent<UiRoot>()) return r->worldScreenRect();
  if (const Panel* p = target.getComponent<Panel>(); p && p->clipping() != Panel::Clipping::None) {
    return p->worldClipRect();
  }
  Vec2 c = target.worldPosition().xy();
  return {c.x, c.y, c.x, c.y};
}

Rect UiRoot::anchorRectOf(const Object& target, const Object& reader) {
  Rect r = worldRectOf(target);
  if (gWalking) gWalking->anchorReads_.push_back({&target, &reader, r});
  return r;
}

const TextMeasurer& UiRoot::textMeasurer() const {
  if (measurer_) return *measurer_;
  if (const TextMeasurer* m = runtime().service<TextMeasurer>()) return *m;
  return gEstimate;
}

const SpriteCatalog* UiRoot::spriteCatalog() const {
  return catalog_ ? catalog_ : runtime().service<SpriteCatalog>();
}

const SpriteCatalog* UiRoot::spriteCatalog(Runtime& runtime) {
  if (UiRoot* r = find(runtime)) return r->spriteCatalog();
  return runtime.service<SpriteCatalog>();
}

UiRoot::LayoutKey UiRoot::layoutKey() const {
  const Input& in = runtime().input();
  return {in.screenWidth(), in.screenHeight(), vw_, vh_, measurerVersion_, &textMeasurer(),
          object().activeInHierarchy()};
}

bool UiRoot::anchorsEdited() const {
  // Anchor sides are plain fields that callers may write directly. Only the widgets the last
  // pass laid out count: one that was not laid out waits for its object to become active, and
  // that is a change of its own.
  for (const Widget* w : drawn_) {
    if (w->anchorsEditedSinceLayout()) return true;
  }
  return false;
}

void UiRoot::layout() {
  ++passes_;
  drawn_.clear();
  hits_.clear();
  anchorReads_.clear();
  order_ = 0;
  drawnSorted_ = false;
  laidOutKey_ = layoutKey();
  if (laidOutKey_.active) {
    UiRoot* outer = gWalking;
    gWalking = this;
    walk(object(), 1.0f, 0, false, Rect{});
    gWalking = outer;
  }
  finishPass(true);
}

void UiRoot::finishPass(bool full) {
  // The pass's own moves are part of its result, unless one came after a widget had read the
  // moved rectangle: then that widget is behind and the next chance lays out again.
  bool settled = true;
  for (const AnchorRead& read : anchorReads_) {
    const Rect now = worldRectOf(*read.target);
    if (now.left != read.rect.left || now.right != read.rect.right || now.bottom != read.rect.bottom ||
        now.top != read.rect.top) {
      settled = false;
      break;
    }
  }
  // A later partial pass must know what the anchors outside its parts read. Partial passes
  // read the same rectangles again and again, so their additions are folded now and then.
  if (full) followers_.clear();
  for (const AnchorRead& read : anchorReads_) followers_.push_back({read.target, read.reader});
  if (full) {
    followersAfterFull_ = followers_.size();
  } else if (followers_.size() > 2 * followersAfterFull_ + 64) {
    std::sort(followers_.begin(), followers_.end());
    followers_.erase(std::unique(followers_.begin(), followers_.end()), followers_.end());
    followersAfterFull_ = followers_.size();
  }
  anchorReads_.clear();
  laidOutAt_ = settled ? runtime().interfaceRevision() : 0;
}

bool UiRoot::layoutIfChanged() {
  const bool keyCurrent = laidOutAt_ != 0 && laidOutKey_ == layoutKey();
  if (keyCurrent && !anchorsEdited()) {
    if (laidOutAt_ == runtime().interfaceRevision()) return false;
    if (laidOutKey_.active && layoutChangedParts()) return true;
  }
  layout();
  return true;
}

bool UiRoot::findChangedParts() {
  changed_.clear();
  parts_.clear();
  if (!runtime().localInterfaceChangesSince(laidOutAt_, changed_)) return false;
  std::sort(changed_.begin(), changed_.end());
  changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
  for (Object* o : changed_) {
    // A change inside another changed object's subtree is laid out with it.
    bool inner = false;
    for (const Object* p = o->parent(); p && !inner; p = p->parent()) {
      inner = std::binary_search(changed_.begin(), changed_.end(), p);
    }
    if (inner) continue;
    if (o == &object() || object().isDescendantOf(o)) return false;
    // Whatever read this part's rectangles from outside it must be laid out as well.
    auto inPart = [o](const Object* x) { return x == o || x->isDescendantOf(o); };
    for (const Follower& f : followers_) {
      if (inPart(f.target) && !inPart(f.reader)) return false;
    }
    if (!o->isDescendantOf(&object())) continue;  // not in this interface
    // The walk left its entry in the first widget it laid out there, or else in the panel.
    const LayoutEntry* entry = nullptr;
    for (const auto& cp : o->components()) {
      Component* c = cp.get();
      if (c->destroyed() || !c->enabled() || c->kindTag() == 0) continue;
      const auto kind = static_cast<WalkKind>(c->kindTag() - 1);
      if (kind == WalkKind::Widget) {
        entry = &static_cast<Widget*>(c)->entry_;
        break;
      }
      if (kind == WalkKind::Panel && !entry) entry = &static_cast<Panel*>(c)->entry_;
    }
    if (!entry) return false;
    if (entry->pass != passes_) continue;  // not laid out: hidden, or on its way out
    parts_.push_back({o, *entry});
  }
  return true;
}

bool UiRoot::layoutChangedParts() {
  if (!findChangedParts()) return false;
  refreshing_ = true;
  refreshFailed_ = false;
  anchorReads_.clear();
  UiRoot* outer = gWalking;
  gWalking = this;
  for (const Part& part : parts_) {
    hitCursor_ = part.entry.firstHit;
    walk(*part.object, part.entry.alpha, part.entry.panelDepth, part.entry.clipped, part.entry.clip);
  }
  gWalking = outer;
  refreshing_ = false;
  if (refreshFailed_) return false;
  ++partialPasses_;
  finishPass(false);
  return true;
}

void UiRoot::walk(Object& o, float alpha, int panelDepth, bool clipped, const Rect& clip) {
  // One pass over the components sorts them by kind; anchors move the object first, then the
  // panel sets the group's alpha, depth and clip, then the widgets lay themselves out.
  Panel* panel = nullptr;
  Widget* widgets[4];
  int widgetCount = 0;
  Collider* colliders[4];
  int colliderCount = 0;
  for (const auto& cp : o.components()) {
    Component* c = cp.get();
    if (c->destroyed() || !c->enabled()) continue;
    uint8_t tag = c->kindTag();
    if (tag == 0) {
      tag = static_cast<uint8_t>(static_cast<uint8_t>(walkKindOf(c)) + 1);
      c->setKindTag(tag);
    }
    switch (static_cast<WalkKind>(tag - 1)) {
      case WalkKind::Anchor:
        static_cast<Anchor*>(c)->layoutPass();
        break;
      case WalkKind::Panel:
        if (!panel) panel = static_cast<Panel*>(c);
        break;
      case WalkKind::Widget:
        if (widgetCount < 4) widgets[widgetCount++] = static_cast<Widget*>(c);
        break;
      case WalkKind::Collider:
        if (colliderCount < 4) colliders[colliderCount++] = static_cast<Collider*>(c);
        break;
      case WalkKind::Other:
        break;
    }
  }
  // Where this walk entered the object, for a later partial pass that starts here.
  LayoutEntry* entry = widgetCount > 0 ? &widgets[0]->entry_ : panel ? &panel->entry_ : nullptr;
  if (entry) *entry = {passes_, alpha, panelDepth, clipped, clip, refreshing_ ? hitCursor_ : hits_.size()};
  Rect childClip = clip;
  if (panel) {
    alpha *= panel->shownAlpha();
    panel->finalAlpha_ = alpha;
    panelDepth = panel->depth();
    if (panel->clipping() != Panel::Clipping::None) {
      Rect r = panel->worldClipRect();
      childClip = clipped ? Rect::intersect(clip, r) : r;
      clipped = true;
    }
  }
  float childAlpha = alpha;
  for (int i = 0; i < widgetCount; ++i) {
    Widget* w = widgets[i];
    w->root_ = this;
    w->layoutPass();
    w->finalAlpha_ = alpha * w->alpha();
    if (refreshing_) {
      // The draw order stays the full pass's only while no depth in it changed.
      if (w->panelDepth_ != panelDepth || w->laidOutDepth_ != w->depth()) refreshFailed_ = true;
    } else {
      drawn_.push_back(w);
    }
    w->panelDepth_ = panelDepth;
    w->laidOutDepth_ = w->depth();
    w->clip_ = toVirtualClip(*this, clipped, childClip);
    if (i == 0) childAlpha = w->finalAlpha_;
  }
  float hitAlpha = widgetCount > 0 ? widgets[0]->finalAlpha_ : alpha;
  for (int i = 0; i < colliderCount; ++i) {
    if (!refreshing_) {
      hits_.push_back({colliders[i], panelDepth, order_++, clipped, childClip, hitAlpha});
    } else if (hitCursor_ < hits_.size() && hits_[hitCursor_].collider == colliders[i]) {
      HitEntry& h = hits_[hitCursor_++];
      h.panelDepth = panelDepth;
      h.clipped = clipped;
      h.clip = childClip;
      h.alpha = hitAlpha;
    } else {
      refreshFailed_ = true;
    }
  }
  // A handler of an earlier frame may have re-parented children; copy the list before walking.
  const std::vector<Object*>& children = o.children();
  for (size_t i = 0; i < children.size(); ++i) {
    Object* ch = children[i];
    if (ch->activeSelf() && !ch->destroyPending()) walk(*ch, childAlpha, panelDepth, clipped, childClip);
  }
}

void UiRoot::collectDrawList(std::vector<DrawItem>& out) {
  layoutIfChanged();
  if (!drawnSorted_) {
    std::stable_sort(drawn_.begin(), drawn_.end(), [](const Widget* a, const Widget* b) {
      if (a->panelDepth_ != b->panelDepth_) return a->panelDepth_ < b->panelDepth_;
      return a->depth() < b->depth();
    });
    drawnSorted_ = true;
  }
  for (const Widget* w : drawn_) {
    if (w->finalAlpha_ > 0.001f) w->emit(out);
  }
}

Object* UiRoot::hitTest(Vec2 virtualPoint) const {
  Vec2 world = virtualToWorld(virtualPoint);
  const HitEntry* best = nullptr;
  int bestDepth = 0;
  for (const HitEntry& h : hits_) {
    const Collider* c = h.collider;
    if (!c->isActiveAndEnabled() || c->object().destroyPending() || h.alpha < 0.001f) continue;
    if (h.clipped && !h.clip.contains(world)) continue;
    if (!c->containsWorld(world)) continue;
    // The depth of a touch area is its widget's, or the highest of the widgets below it.
    int depth = 0;
    if (const Widget* w = c->object().getComponent<Widget>()) {
      depth = w->depth();
    } else {
      bool any = false;
      for (const Widget* w2 : c->object().getComponentsInChildren<Widget>()) {
        depth = any ? std::max(depth, w2->depth()) : w2->depth();
        any = true;
      }
    }
    bool better =
        !best || h.panelDepth > best->panelDepth || (h.panelDepth == best->panelDepth && depth >= bestDepth);
    if (better) {
      best = &h;
      bestDepth = depth;
    }
  }
  return best ? &best->collider->object() : nullptr;
}

void UiRoot::registerWidget(Widget* w) {
  if (std::find(widgets_.begin(), widgets_.end(), w) == widgets_.end()) widgets_.push_back(w);
}

void UiRoot::unregisterWidget(Widget* w) {
  std::erase(widgets_, w);
  std::erase(drawn_, w);
  forgetTarget(&w->object());
}

void UiRoot::registerAnchor(Anchor* a) {
  if (std::find(anchors_.begin(), anchors_.end(), a) == anchors_.end()) anchors_.push_back(a);
}

void UiRoot::unregisterAnchor(Anchor* a) { std::erase(anchors_, a); }

void UiRoot::forgetTarget(const Object* target) {
  // Other widgets may still be anchored to an object that goes away; they let go of it.
  if (target->getComponents<Widget>().size() > 1) return;  // another widget keeps the rectangle
  for (Widget* w : widgets_) w->dropAnchorTarget(target);
  for (Anchor* a : anchors_) a->dropContainer(target);
}

void UiRoot::processInput() {
  if (!isActiveAndEnabled()) return;
  layoutIfChanged();
  events_.dispatch(runtime().input().pointerEvents());
}

void UiRoot::onCreate() {
  Runtime& rt = runtime();
  if (rt.service<UiRoot>() && rt.service<UiRoot>() != this) {
    log::warning("a second interface root on " + object().name() + " replaces the one in use");
  }
  rt.services().set<UiRoot>(this);
  if (!rt.service<Localization>()) rt.services().set<Localization>(&localization_);
  if (!rt.service<InputStageMarker>()) {
    rt.services().set<InputStageMarker>(&gMarker);
    rt.addStage(Runtime::Stage::Input, [&rt] {
      if (UiRoot* r = rt.service<UiRoot>()) r->processInput();
    });
  }
}

void UiRoot::onDestroy() {
  Runtime& rt = runtime();
  if (rt.service<UiRoot>() == this) rt.services().set<UiRoot>(nullptr);
  if (rt.service<Localization>() == &localization_) rt.services().set<Localization>(nullptr);
}

}  // namespace qv::ui
