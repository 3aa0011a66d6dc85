// The main scene ("ios", build index 1), built in code: the seven pad rows with their groups,
// the preset manager with the presets of the sound library's manifest, the one-shot pads, the
// top bar and the transport, and "UI Root" with the start-up components. Also registers the
// app's two scenes on a runtime.
#pragma once

namespace qv {
class Runtime;
}

namespace qv::scenes {

void buildIos(qv::Runtime& rt);

// "start" = build index 0, "ios" = build index 1.
void registerAppScenes(qv::Runtime& rt);

}  // namespace qv::scenes
