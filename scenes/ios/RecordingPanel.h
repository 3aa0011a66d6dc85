// The mix recording's part of the main screen: the record button ("RecButton_Rec", with its
// time display) and the recordings button ("RecButton_Open") in the transport row, the
// recorder on the main camera, and the modal recordings panel ("RecPanel") with its list, info
// view and delete dialog. Main thread, while the scene is built.
#pragma once

namespace qv {
class Object;
}
class AllAudioRecorder;

namespace qv::scenes {

class ScreenBuilder;

void buildRecording(ScreenBuilder& b, qv::Object* uiRoot, qv::Object* transport, AllAudioRecorder* controller);

}  // namespace qv::scenes
