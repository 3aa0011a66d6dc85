// Builds the follow-us panel of a screen: the show-list button "FollowUsButton" at `box`
// (the round logo) and the column "FollowUsContainer" that unfolds above it, on a panel of
// its own in front of the rest of the screen. Main thread, while a scene is being built.
#pragma once

#include "scenes/ios/ScreenBuilder.h"

namespace qv {
class Object;
}

namespace qv::scenes {

// Returns the show-list button's object.
qv::Object* buildFollowUs(ScreenBuilder& b, qv::Object* parent, Box box);

}  // namespace qv::scenes
