/*
 * Rearranges a screen built for portrait to suit the window's shape. adopt() records the root's
 * children with their built boxes and regions; after that, each frame compares the window size
 * with the last one seen, and a change makes apply() compute a new plan and move and scale every
 * recorded child from its built box. hold() then runs on every frame and decides from the panels'
 * alpha which views show in landscape. adopt() moves nothing itself, so it has to run before the
 * size change that should place its children.
 */
#include "scenes/ios/ScreenLayout.h"

#include <cstring>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::scenes {
namespace {

using layout::Region;

// Ties a root child's name to its region; a match overrides what bandOf() finds from the box.
struct Named {
  const char* name;
  Region region;
};
// The root children whose region is not simply the band their box lies in.
constexpr Named kRegions[] = {
    {"TopPanel", Region::TopBar},       {"FollowUsButton", Region::TopBar},
    {"Transport", Region::Transport},   {"RecNote", Region::Transport},
    {"ViewTabs", Region::Tabs},         {"MainPanel", Region::Pads},
    {"KnobRows", Region::Pads},         {"FX_panel", Region::Effects},
    {"SlidersPanel", Region::Sliders},  {"OneShots", Region::Shots},
    {"OwnSounds", Region::OwnSounds},   {"Visualizer", Region::Meter},
    {"ToolsBar", Region::Tools},        {"Footer", Region::Footer},
    {"PackMessage", Region::Tools},     {"SettingsPanel", Region::Settings},
    {"ModalPanel", Region::Dialogs},    {"RecPanel", Region::Dialogs},
    {"NoSound", Region::Footer},
    {"Piano", Region::Piano},       {"QuitDialog", Region::Dialogs},
};

// Picks the band that holds the box's vertical centre. The lower edge is excluded, so a centre on
// the border of two touching bands belongs to the lower one. A box of full screen height, or one
// in no band, counts as a dialog. Effects, sliders, one-shots, piano and settings are not tried
// here, which is why their objects are listed by name above.
Region bandOf(Box b) {
  if (b.h >= layout::kScreenH - 1) return Region::Dialogs;
  const float cy = b.y + b.h / 2;
  for (Region r : {Region::TopBar, Region::Transport, Region::Tabs, Region::Pads, Region::OwnSounds, Region::Meter,
                   Region::Tools, Region::Footer}) {
    const Box band = layout::portraitBand(r);
    if (cy >= band.y && cy < band.y + band.h) return r;
  }
  return Region::Dialogs;
}

qv::ui::Panel* panelOf(qv::Object* o) { return o ? o->getComponent<qv::ui::Panel>() : nullptr; }

// A view in the middle of a fade counts as open from half alpha on. An object that is null or has
// no panel is closed.
bool open(qv::Object* o) {
  auto* p = panelOf(o);
  return p && p->alpha() >= 0.5f;
}

}  // namespace

// Starts afresh on each call. Children added to the root later are not placed until it is called
// again.
void ScreenLayout::adopt(const ScreenBuilder& builder) {
  entries_.clear();
  for (qv::Object* child : object().children()) {
    const Box built = builder.boxOf(child);
    Region region = bandOf(built);
    for (const Named& n : kRegions)
      if (child->name() == n.name) region = n.region;
    // The last value marks children that are stretched to the screen instead of scaled with a
    // region.
    entries_.push_back({child, built, region, child->name() == "Background" || child->name() == "Tour"});
  }
}

// A child that was not adopted is treated as a dialog.
layout::Region ScreenLayout::regionOf(const qv::Object* child) const {
  for (const Entry& e : entries_)
    if (e.object == child) return e.region;
  return Region::Dialogs;
}

// Goes by the bands alone, without the name table; for a box in a view such as the effects, pass
// the region explicitly.
Box ScreenLayout::mapped(Box portrait) const { return mapped(portrait, bandOf(portrait)); }

// Keeps the box's relative place within its band. For a band starting at y 200 that is placed at y
// 100 with sy 0.5, a box at y 240 of height 80 lands at 100 + 40 * 0.5 = 120 with height 40.
Box ScreenLayout::mapped(Box b, Region region) const {
  const Box band = layout::portraitBand(region);
  const layout::Placement& at = plan_[region];
  return {at.box.x + (b.x - band.x) * at.sx, at.box.y + (b.y - band.y) * at.sy, b.w * at.sx, b.h * at.sy};
}

void ScreenLayout::onStart() { onFrame(); }

void ScreenLayout::onFrame() {
  const qv::Input& in = runtime().input();
  if (in.screenWidth() != seenWidth_ || in.screenHeight() != seenHeight_) {
    // Remembered even when zero, so restoring a minimised window counts as a change and places
    // everything again.
    seenWidth_ = in.screenWidth();
    seenHeight_ = in.screenHeight();
    // A minimised window has no shape; the screen keeps the plan it had.
    if (seenWidth_ > 0 && seenHeight_ > 0) apply(seenWidth_, seenHeight_);
  }
  // Needed on every frame, not only after a resize, since the views' alpha changes as they open
  // and close.
  hold();
}

void ScreenLayout::apply(int windowWidth, int windowHeight) {
  const bool wasLandscape = plan_.landscape;
  plan_ = layout::planFor(windowWidth, windowHeight);
  // Without a UiRoot the new plan is kept, but nothing is moved.
  auto* root = object().getComponent<qv::ui::UiRoot>();
  if (!root) return;
  const int vw = static_cast<int>(plan_.width + 0.5f), vh = static_cast<int>(plan_.height + 0.5f);
  root->setVirtualSize(vw, vh);
  root->setMinimumTextPixels(kMinimumTextPixels * runtime().input().pixelScale());
  for (const Entry& e : entries_) {
    qv::Object* o = e.object;
    // Only the widget's size changes here; the scale stays 1, so the children of such an object
    // are not distorted.
    if (e.fill) {
      o->transform().localPosition = {0, 0, 0};
      o->transform().localScale = {1, 1, 1};
      if (auto* w = o->getComponent<qv::ui::Widget>()) w->setSize(vw, vh);
      continue;
    }
    // Starts from the built box each time, never from the current position, so repeated resizes do
    // not add up.
    const Box to = mapped(e.built, e.region);
    const layout::Placement& at = plan_[e.region];
    // World space is centred on the virtual screen with y up; boxes run from the top left.
    o->transform().localPosition = {to.x + to.w / 2 - static_cast<float>(vw) / 2,
                                    static_cast<float>(vh) / 2 - (to.y + to.h / 2), 0};
    o->transform().localScale = {at.sx, at.sy, 1};
    // A region's shade covers the whole screen around it, whatever the region's box.
    if (qv::Object* shade = o->findChild("Shade")) {
      // The shade inherits the region's scale, so size and offset are divided by it. On a screen
      // 1920 wide with sx 0.5 the shade is made 3840 wide; if the region's centre is at x 1440,
      // its offset is (960 - 1440) / 0.5 = -960, which scales back to the -480 needed to reach the
      // screen's centre.
      const float w = static_cast<float>(vw) / at.sx, h = static_cast<float>(vh) / at.sy;
      shade->transform().localPosition = {(static_cast<float>(vw) / 2 - (to.x + to.w / 2)) / at.sx,
                                          ((to.y + to.h / 2) - static_cast<float>(vh) / 2) / at.sy, 0};
      // One pixel extra, so that cutting to whole pixels leaves no uncovered strip at the edge.
      if (auto* widget = shade->getComponent<qv::ui::Widget>())
        widget->setSize(static_cast<int>(w + 1), static_cast<int>(h + 1));
      if (auto* touch = shade->getComponent<qv::ui::BoxCollider>()) touch->setSize({w + 1, h + 1});
    }
  }
  ++placements_;
  // Logs the first placement and each change of orientation, so dragging the window's edge does
  // not fill the log.
  if (wasLandscape != plan_.landscape || !logged_) {
    logged_ = true;
    qv::log::info(std::string("screen layout: ") + (plan_.landscape ? "landscape" : "portrait") + ", " +
                  std::to_string(vw) + " x " + std::to_string(vh) +
                  (plan_.landscape && plan_.twoViewColumns ? ", views side by side" : ""));
  }
}

void ScreenLayout::hold() {
  using Presence = qv::ui::Panel::Presence;
  qv::Object* pads = nullptr;
  qv::Object* effects = nullptr;
  qv::Object* sliders = nullptr;
  qv::Object* shots = nullptr;
  qv::Object* piano = nullptr;
  for (const Entry& e : entries_) {
    // The name is checked as well, because other root children share the pads' region.
    if (e.region == Region::Pads && e.object->name() == "MainPanel") pads = e.object;
    if (e.region == Region::Effects) effects = e.object;
    if (e.region == Region::Sliders) sliders = e.object;
    if (e.region == Region::Shots) shots = e.object;
    if (e.region == Region::Piano) piano = e.object;
  }
  auto set = [](qv::Object* o, Presence p) {
    if (auto* panel = panelOf(o)) panel->setPresence(p);
  };
  // In portrait the panels' own alpha decides again, which undoes whatever landscape forced.
  if (!plan_.landscape) {
    for (qv::Object* o : {pads, effects, sliders, shots}) set(o, Presence::ByAlpha);
    return;
  }
  // The pads always show. Beside them the effects view, and the sliders or the one-shots in a
  // second column where there is room; in one column the open view shows, the effects view
  // when none is open. The piano, while it is open, takes the second column (or the one).
  set(pads, Presence::Shown);
  const bool shotsOpen = open(shots), slidersOpen = open(sliders), pianoOpen = open(piano);
  // With one-shots and piano both open, both the one-shots and the sliders are hidden; with
  // neither open, the sliders fill the second column.
  if (plan_.twoViewColumns) {
    set(effects, Presence::Shown);
    set(shots, shotsOpen && !pianoOpen ? Presence::Shown : Presence::Hidden);
    set(sliders, shotsOpen || pianoOpen ? Presence::Hidden : Presence::Shown);
  } else {
    // The order settles overlaps: while effects and one-shots are both at least half visible, the
    // effects view wins.
    const bool effectsOpen = open(effects);
    qv::Object* shown = pianoOpen     ? piano
                        : effectsOpen ? effects
                        : shotsOpen   ? shots
                        : slidersOpen ? sliders
                                      : effects;
    // When the piano is chosen none of these three matches, so all are hidden; the piano's own
    // presence is not set here.
    for (qv::Object* o : {effects, sliders, shots}) set(o, o == shown ? Presence::Shown : Presence::Hidden);
  }
}

}  // namespace qv::scenes
