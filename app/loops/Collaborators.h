// Calls from the loop engine into components of other subsystems (import pad, microphone
// pads, progress fills, group knobs, tool panels, effect switches, recordings list), gathered
// in one place. Those subsystems are not built yet, so each call does nothing for now; when
// one lands, its calls here are the ones to wire to its component.
//
// Main thread only.
#pragma once

#include <array>
#include <string>

namespace qv {
class Object;
class Runtime;
}  // namespace qv

class AllAudioRecorder;

namespace collab {

void importPlay(qv::Object& group, const std::string& clipName);
void importBrowse(qv::Object& group, int number);
void importPressState(qv::Object& group, bool pressed);
void importPadDown(qv::Object& group, int number, double now);

void micPause(qv::Object& pad, bool pause);

void fillerAwake(qv::Object* filler);

void groupKnobsReset(AllAudioRecorder& controller);
void groupKnobsApply(AllAudioRecorder& controller);
void recordingsListRebuild(qv::Object* list);

void closeToolPanels(qv::Runtime& runtime);
void effectsOff(qv::Runtime& runtime, const std::array<qv::Object*, 4>& switches);

}  // namespace collab
