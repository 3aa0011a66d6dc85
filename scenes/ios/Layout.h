// The main screen's layout: every region and control of the app on the 1080 x 1920 virtual
// screen (pixels, origin top left, y down), in one block. Boxes marked "room" are kept for
// controls that come with later features; filling one is a one-line change where the scene
// builds that feature. scenes/ios/README.md shows the same plan as a table. These are the
// portrait boxes the screen is built at; WideLayout.h says where each region goes in a window of
// another shape (landscape among them). Main thread (read while the scene is built).
#pragma once

#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes::layout {

constexpr float kScreenW = 1080, kScreenH = 1920;
constexpr float kMargin = 24, kGap = 12;

// A box in a row of `count` equal slots between the margins.
constexpr Box slot(float y, float h, int count, int index) {
  const float w = (kScreenW - 2 * kMargin - kGap * static_cast<float>(count - 1)) / static_cast<float>(count);
  return {kMargin + static_cast<float>(index) * (w + kGap), y, w, h};
}

// --- Preset bar ----------------------------------------------------------------------------
constexpr Box kTopBar{0, 0, kScreenW, 140};
constexpr Box kFollowUs{24, 20, 100, 100};  // the follow-us button
constexpr Box kPrevArrow{140, 20, 100, 100};
constexpr Box kPresetCaption{252, 18, 576, 30};
constexpr Box kPresetName{252, 44, 576, 64};
constexpr Box kPresetInfo{252, 108, 576, 28};  // "PresetInfo": the tempo played and the key
constexpr Box kNextArrow{840, 20, 100, 100};
constexpr Box kSettingsButton{956, 20, 100, 100};  // "SettingsButton": shows and hides the settings area
// The settings area "SettingsPanel" unfolds under the preset bar, over the transport and the
// view tabs; one row a setting.
constexpr Box kSettingsPanel{0, 140, kScreenW, 730};  // down to the fourth pad row
constexpr Box kSettingsTitle{kMargin + 16, 150, 700, 60};
constexpr Box kSettingsTourRow{kMargin, 220, kScreenW - 2 * kMargin, 110};  // the guided tour's restart
constexpr Box kTourButton{kScreenW - kMargin - 16 - 300, 230, 300, 90};     // "TourButton"
constexpr Box kSettingsLinkRow{kMargin, 340, kScreenW - 2 * kMargin, 110};  // room: Ableton Link
constexpr Box kSettingsMidiRow{kMargin, 460, kScreenW - 2 * kMargin, 190};  // MIDI ports and learn (MidiView.cpp)
constexpr Box kSettingsAudioRow{kMargin, 660, kScreenW - 2 * kMargin, 190};  // output and buffer (AudioView.cpp)
constexpr Box kQuantizeButton{668, 12, 160, 36};  // "QuantizeButton": launch quantize, right of the caption

// --- Transport row -------------------------------------------------------------------------
constexpr Box kTransport{0, 152, kScreenW, 112};
constexpr float kTransportY = 158, kTransportH = 100;
constexpr Box kRandomButton = slot(kTransportY, kTransportH, 6, 0);
constexpr Box kResetButton = slot(kTransportY, kTransportH, 6, 1);
constexpr Box kStopButton = slot(kTransportY, kTransportH, 6, 2);
constexpr Box kRecordButton = slot(kTransportY, kTransportH, 6, 3);      // "RecButton_Rec" + its time
constexpr Box kRecordingsButton = slot(kTransportY, kTransportH, 6, 4);  // "RecButton_Open"
constexpr Box kHelpButton = slot(kTransportY, kTransportH, 6, 5);

// --- View tabs: the "b" buttons that pick what the pad area shows ----------------------------
constexpr float kTabsY = 278, kTabsH = 80;
constexpr Box kTabReverse = slot(kTabsY, kTabsH, 4, 0);  // "MainPanel": pads, reverse mode
constexpr Box kTabEffects = slot(kTabsY, kTabsH, 4, 1);  // "FX_panel"
constexpr Box kTabShots = slot(kTabsY, kTabsH, 4, 2);    // "OneShots"
constexpr Box kTabSliders = slot(kTabsY, kTabsH, 4, 3);  // "SlidersPanel"

// --- Pad area: one of the four views ---------------------------------------------------------
constexpr Box kPadArea{0, 372, kScreenW, 1162};
constexpr float kRowsTop = kPadArea.y;
constexpr float kPadW = 160, kPadH = 150, kPadGapX = 14, kPadGapY = 16;
constexpr float kRowPitch = kPadH + kPadGapY;
constexpr Box kKnobRows = kPadArea;  // the per-pad knob rows ("Volumes"), over the pads

// One-shots view: four rows of three.
constexpr int kShotColumns = 3;
constexpr float kShotsTop = kPadArea.y + 24;
constexpr float kShotH = 262, kShotGapY = 16;
// The views cover the pad area and the gap above it, where the top row's glow reaches.
constexpr Box kViewCover{0, kPadArea.y - 14, kScreenW, kPadArea.h + 14};

// Effects view ("FX_panel"): the XY pad, the four effect switches, tempo and transpose.
constexpr Box kXYPad{180, 396, 720, 720};
constexpr float kMarkerSize = 128;
constexpr float kSwitchesY = 1140, kSwitchesH = 104;
constexpr Box kTempo{24, 1268, 400, 250};
constexpr Box kTranspose{656, 1268, 400, 250};
// Room: the KEY LOCK switch ("KeyLock") between the tempo and the transpose steppers, level
// with their buttons.
constexpr Box kKeyLock{436, 1324, 208, 132};
constexpr float kStepperTitleH = 40, kStepperButton = 132;

// Group sliders view ("SlidersPanel"): the whole pad area.
constexpr Box kSlidersArea = kPadArea;
// Room: the piano view ("PianoView"), a fifth view over the pad area; in landscape it takes
// the sliders' place in the right column.
constexpr Box kPianoView = kPadArea;

// --- Below the pad area ----------------------------------------------------------------------
constexpr Box kOwnSoundsRow{0, 1546, kScreenW, 124};  // microphone, sample and import pads (OwnSoundsRow)
constexpr Box kMeterBand{24, 1680, kScreenW - 48, 40};  // the level meter "Visualizer"
constexpr float kToolsY = 1732, kToolsH = 112;
constexpr Box kToolsBar{0, 1726, kScreenW, 124};
constexpr Box kToolVolume = slot(kToolsY, kToolsH, 5, 0);  // "VolumeButton"
constexpr Box kToolPitch = slot(kToolsY, kToolsH, 5, 1);   // "PitchButton"
constexpr Box kToolPan = slot(kToolsY, kToolsH, 5, 2);     // "PanButton"
constexpr Box kToolPiano = slot(kToolsY, kToolsH, 5, 3);   // "PianoButton"
constexpr Box kToolEffects = slot(kToolsY, kToolsH, 5, 4);  // "FXbtnsprt" (the effects view)
constexpr Box kFooter{0, 1856, kScreenW, 64};
// Shown over the tools bar and the footer when the sounds did not load as asked.
constexpr Box kPackBanner{0, 1726, kScreenW, 194};

// --- Over everything -------------------------------------------------------------------------
constexpr Box kTourOverlay{0, 0, kScreenW, kScreenH};  // the guided tour "Tour"
constexpr Box kModalPanel{0, 0, kScreenW, kScreenH};   // "RecPanel" (recordings), the file browser and message box
constexpr Box kFileBrowser{40, 200, kScreenW - 80, 1420};  // the import's file browser, over kModalPanel
constexpr Box kMessageBox{140, 760, kScreenW - 280, 300};  // the import's message box, over kModalPanel
// Room: the Quit dialog ("QuitDialog": its question, QUIT and CANCEL), in the middle of the
// screen over everything.
constexpr Box kQuitDialog{190, 760, kScreenW - 380, 340};
// The no-sound banner ("NoSound"): over the footer's hint when no audio device could be opened.
constexpr Box kNoSoundBanner{0, 1856, kScreenW, 64};

constexpr int kDepthBackground = 0, kDepthPanel = 2, kDepthPad = 10, kDepthText = 20;
// Panel depths: the views over the pads draw (and take touches) above them.
constexpr int kPanelPads = 0, kPanelViews = 1;

}  // namespace qv::scenes::layout
