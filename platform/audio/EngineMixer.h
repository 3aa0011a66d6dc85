// The audio mixer: a tree of named groups under "Master", each with an ordered chain of effect
// units, and parameters exposed under names of their own ("Cut", "Pitch", ...) that are set
// with one call. Structure changes (new groups, new units) are sent to the audio thread as a
// whole new MixGraph at the end of the frame; parameter changes as commands, ramped by the
// units across the next block.
// Main thread only. Owned by AudioEngine (engine.mixer()).
#pragma once

#include "platform/audio/AudioSettings.h"
#include "platform/dsp/EffectKind.h"
#include "platform/dsp/EffectUnit.h"
#include "platform/audio/MixGraph.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace audio {
class CommandQueue;
class RetireList;
}  // namespace audio

namespace audio {

class EngineMixer {
 public:
  using GroupId = int;
  static constexpr GroupId kMaster = 0;
  static constexpr GroupId kNoGroup = -1;
  // The unit index that addresses a group's own fader in exposeParameter; its one parameter
  // is "volume" in dB (-80..20, 0 = unchanged; -80 is silent).
  static constexpr int kGroupFader = -1;

  EngineMixer(const AudioSettings& settings, audio::CommandQueue& queue, audio::RetireList& retire);
  ~EngineMixer();

  GroupId master() const { return kMaster; }
  // A new group under parent; kNoGroup (with a log line) for an empty or taken name, an
  // unknown parent or more than 64 groups.
  GroupId addGroup(std::string name, GroupId parent = kMaster);
  GroupId findGroup(std::string_view name) const;
  bool hasGroup(GroupId group) const;
  std::string groupName(GroupId group) const;
  GroupId parentOf(GroupId group) const;
  int groupCount() const { return int(groups_.size()); }

  // Appends a unit of the given kind to a group's chain; returns it (nullptr on failure).
  EffectUnit* addEffect(GroupId group, EffectKind kind);
  EffectUnit* unit(GroupId group, int index) const;
  int unitCount(GroupId group) const;

  // Makes a unit's parameter settable under exposedName. False for a taken name, an unknown
  // group, unit or parameter.
  [[nodiscard]] bool exposeParameter(std::string exposedName, GroupId group, int unitIndex, std::string_view parameter);
  // Sets an exposed parameter; the value is clamped to the unit's range. False for an
  // unknown name.
  bool setParameter(std::string_view exposedName, float value);
  // The value last set (or the default), or nothing for an unknown name.
  std::optional<float> parameter(std::string_view exposedName) const;
  std::vector<std::string> exposedParameters() const;

  // Direct access without exposing: group, unit index (or kGroupFader), parameter name.
  bool setUnitParameter(GroupId group, int unitIndex, std::string_view parameter, float value);
  std::optional<float> unitParameter(GroupId group, int unitIndex, std::string_view parameter) const;

  // The most any path from a group to the output is delayed by its units now, in frames (the
  // pitch shifter's delay while it shifts); add it to AudioEngine::outputLatencyFrames() to
  // know when a clock value is heard.
  double latencyFrames() const;

  // AudioEngine: the graph the audio thread starts with, and (each endFrame) a new graph when
  // the structure changed since the last one. Returns nullptr when unchanged.
  MixGraph* initialGraph() { return current_.get(); }
  void publishStructure();

 private:
  struct Group {
    std::string name;
    GroupId parent;
    std::vector<std::shared_ptr<EffectUnit>> units;
    std::vector<std::vector<float>> values;  // main-thread copy of each unit's parameters
    float volumeDb = 0.0f;
  };
  struct Exposed {
    std::string name;
    GroupId group;
    int unitIndex;
    int param;
  };

  const Exposed* findExposed(std::string_view name) const;
  int resolveParam(GroupId group, int unitIndex, std::string_view parameter) const;
  [[nodiscard]] bool write(GroupId group, int unitIndex, int param, float value);
  float read(GroupId group, int unitIndex, int param) const;
  std::unique_ptr<MixGraph> buildGraph() const;

  AudioSettings settings_;
  audio::CommandQueue& queue_;
  audio::RetireList& retire_;
  std::vector<Group> groups_;  // index = GroupId
  std::vector<Exposed> exposed_;
  std::shared_ptr<MixGraph> current_;
  bool dirty_ = false;
};

}  // namespace audio
}  // namespace qv
