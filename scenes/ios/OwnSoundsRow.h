// The main screen's own sounds: the row of the two microphone pads "M1" and "M2", the sample
// pads "Sample1" and "Sample2" (with the shared sample recorder "LAFM") and the import group
// "I" with its pads "I1" ... "I3"; the message box of the imports and the file browser's
// template, both over the whole screen; the back key. Main thread (while the scene is built).
#pragma once

namespace qv {
class Object;
}

namespace qv::scenes {

class ScreenBuilder;

void buildOwnSounds(ScreenBuilder& b, qv::Object* uiRoot);

}  // namespace qv::scenes
