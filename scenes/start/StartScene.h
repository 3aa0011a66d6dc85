// The first scene ("start", build index 0): keeps a few objects alive and, half a second
// after its start hook, loads the main scene "ios".
#pragma once

namespace qv {
class Runtime;
}

namespace qv::scenes {

void buildStart(qv::Runtime& rt);

}  // namespace qv::scenes
