// Where the regions of the main screen go in a given window: the portrait plan of Layout.h for
// a window taller than wide, the landscape plan below for one wider than tall. The screen is
// built once at the portrait boxes of Layout.h; a region is a band of that portrait screen
// (the preset bar, the pads, the effects view, ...) and a plan says, for the current virtual
// screen, which box each region's band lands in and at what scale. Everything in a region
// moves and scales with it, so names, tags, words and state are the same in both plans.
// Plain values; any thread.
#pragma once

#include <algorithm>
#include <array>

#include "scenes/ios/Layout.h"

namespace qv::scenes::layout {

// The regions, each a band of the portrait screen.
enum class Region {
  TopBar,     // the preset bar (with follow-us, settings and quantize)
  Transport,  // the transport row and the recording note under it
  Tabs,       // the view tabs
  Pads,       // the pad rows and the per-pad knob rows over them
  Effects,    // the effects view: XY pad, its switches, tempo and transpose (and KEY LOCK)
  Sliders,    // the group sliders
  Shots,      // the one-shots
  Piano,      // the piano view (a view over the pads in portrait, beside them in landscape)
  OwnSounds,  // the own-sounds row
  Meter,      // the level meter
  Tools,      // the tools bar
  Footer,     // the hint line (and the no-sound banner's place)
  Settings,   // the settings area that unfolds under the preset bar
  Dialogs,    // full-screen panels: recordings, the file browser, message box, Quit dialog
  Count
};
constexpr int kRegionCount = static_cast<int>(Region::Count);

// The band each region covers on the portrait screen.
constexpr Box portraitBand(Region r) {
  switch (r) {
    case Region::TopBar: return {0, 0, kScreenW, 140};
    case Region::Transport: return {0, 140, kScreenW, 130};
    case Region::Tabs: return {0, 270, kScreenW, 96};
    case Region::Pads:
    case Region::Effects:
    case Region::Sliders:
    case Region::Shots:
    case Region::Piano: return {0, kViewCover.y, kScreenW, kOwnSoundsRow.y - 6 - kViewCover.y};
    case Region::OwnSounds: return {0, kOwnSoundsRow.y - 6, kScreenW, kMeterBand.y - 4 - (kOwnSoundsRow.y - 6)};
    case Region::Meter: return {0, kMeterBand.y - 4, kScreenW, kToolsBar.y - (kMeterBand.y - 4)};
    case Region::Tools: return {0, kToolsBar.y, kScreenW, kFooter.y - kToolsBar.y};
    case Region::Footer: return kFooter;
    case Region::Settings: return kSettingsPanel;
    case Region::Dialogs:
    case Region::Count: break;
  }
  return {0, 0, kScreenW, kScreenH};
}

// A region's place: the box its band lands in (virtual-screen pixels) and the scale from the
// band's pixels to the box's (the same on both axes unless the portrait pad band is squeezed).
struct Placement {
  Box box;
  float sx = 1, sy = 1;
};

struct Plan {
  bool landscape = false;
  float width = kScreenW, height = kScreenH;  // the virtual screen
  // Landscape: whether the effects view and the sliders or one-shots stand side by side (wide
  // windows), or the right column shows one view at a time, chosen by the view tabs.
  bool twoViewColumns = false;
  std::array<Placement, kRegionCount> regions{};
  const Placement& operator[](Region r) const { return regions[static_cast<size_t>(r)]; }
  Placement& operator[](Region r) { return regions[static_cast<size_t>(r)]; }
};

// The virtual screen is as tall as the portrait one is wide in landscape (1080), and 1080 wide
// in portrait; its other side follows the window's shape within these bounds (4:3 to 21:9 and
// 3:4 to 9:16); outside them the picture letterboxes.
constexpr float kWideHeight = 1080;
constexpr float kWideMinWidth = 1440, kWideMaxWidth = 2520;
constexpr float kTallMinHeight = 1440, kTallMaxHeight = kScreenH;

// Landscape: the preset bar and the tools bar share the top row, the transport and the view
// tabs the second; the pad rows and the own-sounds row fill the left column down to the
// footer; the effects view with the meter under it fills the right column, and beside it the
// sliders or the one-shots where the window is wide enough for both at half a portrait pixel.
constexpr float kWideTopScaleMax = 0.75f;
constexpr float kWideMinViewScale = 0.5f;

inline Placement place(Region r, float x, float y, float s) {
  const Box band = portraitBand(r);
  return {{x, y, band.w * s, band.h * s}, s, s};
}

inline Plan planFor(int windowWidth, int windowHeight) {
  Plan p;
  if (windowWidth <= 0 || windowHeight <= 0) windowWidth = windowHeight = 1;
  const float aspect = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
  p.landscape = windowWidth > windowHeight;
  if (!p.landscape) {
    // Portrait: the bars keep their portrait boxes at the top and the bottom; a window less
    // tall than 9:16 squeezes the pad band (and the views over it) in height only.
    p.width = kScreenW;
    p.height = std::clamp(kScreenW / aspect, kTallMinHeight, kTallMaxHeight);
    const float lift = kScreenH - p.height;  // how much higher the bottom bars sit
    for (int i = 0; i < kRegionCount; ++i) {
      const Region r = static_cast<Region>(i);
      Box band = portraitBand(r);
      p.regions[static_cast<size_t>(i)] = {band, 1, 1};
    }
    const Box padBand = portraitBand(Region::Pads);
    const float sy = (padBand.h - lift) / padBand.h;
    for (Region r : {Region::Pads, Region::Effects, Region::Sliders, Region::Shots, Region::Piano})
      p[r] = {{padBand.x, padBand.y, padBand.w, padBand.h * sy}, 1, sy};
    for (Region r : {Region::OwnSounds, Region::Meter, Region::Tools, Region::Footer}) {
      Box band = portraitBand(r);
      p[r] = {{band.x, band.y - lift, band.w, band.h}, 1, 1};
    }
    const float ds = std::min(1.0f, p.height / kScreenH);
    p[Region::Dialogs] = {{(p.width - kScreenW * ds) / 2, 0, kScreenW * ds, kScreenH * ds}, ds, ds};
    return p;
  }

  p.height = kWideHeight;
  p.width = std::clamp(kWideHeight * aspect, kWideMinWidth, kWideMaxWidth);
  const float W = p.width, H = p.height, m = kMargin, g = kGap;
  // Top rows: two bands of the portrait width side by side.
  const float st = std::min(kWideTopScaleMax, (W - g) / (2 * kScreenW));
  const float rightX = W - kScreenW * st;
  p[Region::TopBar] = place(Region::TopBar, 0, 0, st);
  p[Region::Tools] = place(Region::Tools, rightX, 0, st);
  const float row2 = portraitBand(Region::TopBar).h * st;
  p[Region::Transport] = place(Region::Transport, 0, row2, st);
  p[Region::Tabs] = place(Region::Tabs, rightX, row2 + (portraitBand(Region::Transport).h - portraitBand(Region::Tabs).h) * st / 2, st);
  const float top = row2 + portraitBand(Region::Transport).h * st;
  p[Region::Settings] = place(Region::Settings, 0, row2, st);

  // Left column: the pads and the own-sounds row, down to the footer.
  const float footerH = portraitBand(Region::Footer).h * st;
  const Box pads = portraitBand(Region::Pads), own = portraitBand(Region::OwnSounds);
  const float leftS = std::min((H - top - footerH) / (pads.h + own.h), (W * 0.5f) / kScreenW);
  p[Region::Pads] = place(Region::Pads, 0, top, leftS);
  p[Region::OwnSounds] = place(Region::OwnSounds, 0, top + pads.h * leftS, leftS);
  // The hint line runs under both columns, as wide as the window.
  p[Region::Footer] = {{0, H - footerH, W, footerH}, W / kScreenW, st};
  const float leftW = kScreenW * leftS;

  // Right column: the views, the meter under them.
  const float rx = leftW + g, rw = W - rx - m;
  const Box meter = portraitBand(Region::Meter);
  const float rh = H - top - footerH - g;
  const float twoS = std::min((rw - g) / 2 / kScreenW, rh / (pads.h + meter.h));
  p.twoViewColumns = twoS >= kWideMinViewScale;
  const float vs = p.twoViewColumns ? twoS : std::min(rw / kScreenW, rh / (pads.h + meter.h));
  const float viewsW = kScreenW * vs * (p.twoViewColumns ? 2 : 1) + (p.twoViewColumns ? g : 0);
  const float vx = rx + (rw - viewsW) / 2;  // centred in what is left
  p[Region::Effects] = place(Region::Effects, vx, top, vs);
  const float second = p.twoViewColumns ? vx + kScreenW * vs + g : vx;
  p[Region::Sliders] = place(Region::Sliders, second, top, vs);
  p[Region::Shots] = place(Region::Shots, second, top, vs);
  p[Region::Piano] = place(Region::Piano, second, top, vs);
  const float meterS = viewsW / kScreenW;
  p[Region::Meter] = {{vx, top + pads.h * vs, viewsW, meter.h * std::min(meterS, 1.0f)}, meterS,
                      std::min(meterS, 1.0f)};

  // Dialogs: the portrait screen's full height, centred.
  const float ds = H / kScreenH;
  p[Region::Dialogs] = {{(W - kScreenW * ds) / 2, 0, kScreenW * ds, H}, ds, ds};
  return p;
}

}  // namespace qv::scenes::layout
