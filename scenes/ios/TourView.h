// Builds the guided tour over the main screen and the tour button that restarts it, and puts
// the screen-shape components on the scene. Main thread, while a scene is being built.
//
//   "Tour"          a panel in front of the whole screen (below the follow-us column)
//   "Tutorial"      the dimming overlay (tutorialDJ, the only touch area of the tour)
//   "TourLoops" ... one stage per area, each a frame around the area's controls and a card
//                   with the stage's text (localization keys "tour.loops" ...)
//   "TourHint"      "Tap anywhere to go on" (lblAndroid), "TourDots/Dot1".."Dot9", and
//                   "TourNext", the pulsing arrow (AnimationButton)
//   "TourButton"    the tour button in the preset bar (Texturer; its press runs RestartTutor)
#pragma once

#include "scenes/ios/ScreenBuilder.h"

namespace qv {
class Object;
}

namespace qv::scenes {

// Returns the overlay's object ("Tutorial").
qv::Object* buildTour(ScreenBuilder& b, qv::Object* uiRoot);

}  // namespace qv::scenes
