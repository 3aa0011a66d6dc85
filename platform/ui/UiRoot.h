// The interface root: the component on the "UI Root" object under which the widget tree hangs.
// It fixes the virtual screen (1080 x 1920 portrait by default), maps screen pixels to virtual
// pixels (uniform scale, letterboxed and centred) and to world space, lays the tree out, runs
// the event dispatcher in the engine's input stage and collects the draw list for the
// renderer. It registers itself as the runtime's UiRoot service while it exists. Main thread.
//
// Spaces: world = virtual pixels with the origin at the centre of the virtual screen (the root
// object's position) and y up; virtual-screen pixels have the origin at the top left and y
// down (the draw list and input scripts use them); screen pixels are the window's.
//
// Draw order: widgets are drawn back to front by panel depth, then widget depth, then
// hierarchy order (depth first, child order). Widgets whose final alpha is 0 are not drawn, and
// touch areas whose widget (or, without one, whose enclosing widget or panel) is fully
// transparent are not hit: a panel hidden by alpha 0 takes no taps.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/DrawItem.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/LayoutEntry.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SpriteCatalog.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/UiTypes.h"

namespace qv {
class Runtime;
class Object;
}  // namespace qv

namespace qv::ui {

class Widget;
class Anchor;
class Collider;

class UiRoot : public Component {
 public:
  static constexpr int kVirtualWidth = 1080;
  static constexpr int kVirtualHeight = 1920;

  UiRoot(int virtualWidth = kVirtualWidth, int virtualHeight = kVirtualHeight);
  ~UiRoot() override;

  // The runtime's interface root, or nullptr.
  static UiRoot* find(Runtime& runtime);

  int virtualWidth() const { return vw_; }
  int virtualHeight() const { return vh_; }
  void setVirtualSize(int width, int height);  // lays out again at the next chance

  // --- Screen mapping (screen size from the runtime's input) ----------------------------------
  // Screen pixels per virtual pixel.
  float scale() const;
  // The letterbox offset: the virtual screen's top-left corner in screen pixels.
  Vec2 screenOffset() const;
  Vec2 screenToVirtual(Vec2 screen) const;
  Vec2 virtualToScreen(Vec2 virt) const;
  Vec2 virtualToWorld(Vec2 virt) const;
  Vec2 worldToVirtual(Vec2 world) const;
  // The main camera's conversion: screen pixels to world space (z = 0), and back.
  Vec3 screenToWorld(Vec2 screen) const;
  Vec2 worldToScreen(Vec3 world) const;
  // The virtual screen as a rectangle in world space.
  Rect worldScreenRect() const;
  // The rectangle an anchor sees on `target`: its widget, the root's screen, a clipping
  // panel's region, or else the point at its position.
  static Rect worldRectOf(const Object& target);
  // worldRectOf for an anchor of `reader` being evaluated: during a layout pass the rectangle is
  // noted, so the pass can tell whether a target moved after a widget had read it (then the next
  // layout is not skipped, and a chain of anchors settles as it always did, a pass at a time),
  // and a later pass knows who follows whom.
  static Rect anchorRectOf(const Object& target, const Object& reader);

  // --- Layout, drawing, hit tests ---------------------------------------------------------------
  // A full layout pass, always.
  void layout();
  // A layout pass unless nothing it depends on changed since the last one (the runtime's
  // interface revision, anchors written directly, the screen and virtual sizes, the text
  // measurer); true when it ran. The frame's input stage and the draw list use it, so a frame
  // lays out once, and again only when something moved after that.
  //
  // When every change since the last pass was a change of single objects (a transform, a
  // widget's colour or size, a label's text) and nothing outside those objects' subtrees read
  // their rectangles in the last pass, only those subtrees are laid out again; the result is
  // the full pass's. Anything else (objects, children, components or active flags changing,
  // draw order changing, a change of the screen) lays out the whole tree.
  bool layoutIfChanged();
  // Full layout passes run so far (for tests and benchmarks).
  uint64_t layoutPasses() const { return passes_; }
  // Passes that laid out only the changed parts of the tree.
  uint64_t partialLayoutPasses() const { return partialPasses_; }
  // Lays out if needed, then appends the frame's draw items back to front (see the order above).
  void collectDrawList(std::vector<DrawItem>& out);
  // The object whose collider is on top at a virtual-screen point, or nullptr. Uses the last
  // layout.
  Object* hitTest(Vec2 virtualPoint) const;
  // Installing a measurer makes every label fit its text again.
  void setTextMeasurer(const TextMeasurer* m) {
    if (m == measurer_) return;
    measurer_ = m;
    ++measurerVersion_;
  }
  // The smallest text a label is drawn at, in screen pixels: a label whose size would come out
  // smaller is drawn at this size, and shrinking to fit stops there (0 = no floor).
  void setMinimumTextPixels(float px) {
    if (px == minTextPixels_) return;
    minTextPixels_ = px;
    ++measurerVersion_;
  }
  float minimumTextPixels() const { return minTextPixels_; }
  // The measurer set here, else a TextMeasurer service of the runtime, else an estimate.
  const TextMeasurer& textMeasurer() const;
  int measurerVersion() const { return measurerVersion_; }
  void setSpriteCatalog(const SpriteCatalog* c) { catalog_ = c; }
  // The catalog set here, else a SpriteCatalog service of the runtime (which also serves
  // sprites made while a scene is being built, before the root exists), else nullptr.
  const SpriteCatalog* spriteCatalog() const;
  static const SpriteCatalog* spriteCatalog(Runtime& runtime);

  // --- Events and localization -----------------------------------------------------------------
  EventDispatcher& events() { return events_; }
  const EventDispatcher& events() const { return events_; }
  // The kit's text localization (also registered as the runtime's Localization service unless
  // another one is registered first).
  Localization& localization() { return localization_; }

  // --- Bookkeeping for widgets and anchors (they call these themselves) ------------------------
  void registerWidget(Widget* w);
  void unregisterWidget(Widget* w);
  void registerAnchor(Anchor* a);
  void unregisterAnchor(Anchor* a);
  size_t widgetCount() const { return widgets_.size(); }

  void onCreate() override;
  void onDestroy() override;

 private:
  struct HitEntry {
    Collider* collider;
    int panelDepth;
    size_t order;
    bool clipped;
    Rect clip;
    float alpha;  // the final alpha of the collider's widget, or of its enclosing widget or panel
  };
  // What a layout depends on besides the runtime's revision.
  struct LayoutKey {
    int screenWidth = -1, screenHeight = -1, virtualWidth = 0, virtualHeight = 0;
    int measurerVersion = 0;
    const TextMeasurer* measurer = nullptr;
    bool active = false;
    bool operator==(const LayoutKey&) const = default;
  };
  struct AnchorRead {
    const Object* target;
    const Object* reader;
    Rect rect;
  };
  struct Follower {
    const Object* target;
    const Object* reader;
    bool operator<(const Follower& o) const { return target != o.target ? target < o.target : reader < o.reader; }
    bool operator==(const Follower&) const = default;
  };
  // An object whose own part of the tree is laid out again, from where the last walk entered it.
  struct Part {
    Object* object;
    LayoutEntry entry;
  };
  LayoutKey layoutKey() const;
  bool anchorsEdited() const;
  // Lays out only the parts of the tree that changed; false (having changed nothing, or only
  // what a full pass redoes) when the changes need a full pass.
  bool layoutChangedParts();
  bool findChangedParts();
  // Whether the anchors read in the pass settled, and what they read.
  void finishPass(bool full);
  void walk(Object& o, float alpha, int panelDepth, bool clipped, const Rect& clip);
  void forgetTarget(const Object* target);
  void processInput();

  int vw_, vh_;
  const TextMeasurer* measurer_ = nullptr;
  int measurerVersion_ = 0;
  float minTextPixels_ = 0;
  const SpriteCatalog* catalog_ = nullptr;
  EventDispatcher events_;
  Localization localization_;
  std::vector<Widget*> widgets_;
  std::vector<Anchor*> anchors_;
  std::vector<Widget*> drawn_;
  std::vector<HitEntry> hits_;
  size_t order_ = 0;
  bool drawnSorted_ = false;
  // The revision and key the last pass left the layout consistent with; 0 = lay out again.
  uint64_t laidOutAt_ = 0;
  LayoutKey laidOutKey_;
  uint64_t passes_ = 0;
  uint64_t partialPasses_ = 0;
  std::vector<AnchorRead> anchorReads_;
  // Which objects' anchors read which rectangles since the last full pass.
  std::vector<Follower> followers_;
  size_t followersAfterFull_ = 0;
  // A partial pass: it writes into the lists the last full pass made instead of making them.
  bool refreshing_ = false;
  bool refreshFailed_ = false;  // the draw order or the touch areas came out different
  size_t hitCursor_ = 0;
  std::vector<Object*> changed_;
  std::vector<Part> parts_;
};

}  // namespace qv::ui
