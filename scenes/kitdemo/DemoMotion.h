// The moving parts of the kit demo: a knob on a round touch area (drag up or down to turn it,
// double click to centre it) and a row of tweens (position, scale, alpha, colour, and a value
// tween). Main thread, while the scene is built.
#pragma once

#include "platform/engine/Math.h"
#include "scenes/kitdemo/DemoBuilder.h"

namespace qv::scenes {

void addDemoKnob(DemoBuilder& b, Vec2 center);
void buildTweens(DemoBuilder& b, float left, float top, float w, float h);

}  // namespace qv::scenes
