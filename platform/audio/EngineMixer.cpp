/*
 * Keeps the main thread's model of the mixer, a flat list of groups whose ids are their indices,
 * and turns changes to it into audio commands. Adding a group or unit only marks the model dirty;
 * publishStructure() later builds one new graph from the whole model, queues a swap to it and
 * retires the old one. Parameter changes skip the graph: names are resolved to indices, then
 * write() stores the clamped value and queues a command at once. Reads are answered from the
 * stored values, without asking the audio thread.
 */
#include "platform/audio/EngineMixer.h"

#include "platform/audio/CommandQueue.h"
#include "platform/audio/RetireList.h"
#include "platform/log/Log.h"

#include <cassert>
#include <algorithm>
#include <cmath>

namespace qv::audio {
namespace {

constexpr EffectParamInfo kFaderParam{"volume", -80.0f, 20.0f, 0.0f};

// Decibels to linear gain: 0 gives 1, 20 gives 10, -20 gives 0.1. The bottom of the fader is cut
// to exactly 0, where the formula alone would still leave 0.0001.
float faderGain(float dB) { return dB <= -80.0f ? 0.0f : std::pow(10.0f, dB / 20.0f); }

}  // namespace

EngineMixer::EngineMixer(const AudioSettings& settings, audio::CommandQueue& queue, audio::RetireList& retire)
    : settings_(settings), queue_(queue), retire_(retire) {
  // Pushed directly because addGroup() would refuse a group without a parent. It must come before
  // buildGraph(), which reads groups_. dirty_ stays false, as this first graph is handed over by
  // initialGraph() and needs no swap.
  groups_.push_back(Group{"Master", kNoGroup, {}, {}, 0.0f});
  current_ = buildGraph();
}

EngineMixer::~EngineMixer() = default;

EngineMixer::GroupId EngineMixer::addGroup(std::string name, GroupId parent) {
  if (name.empty() || findGroup(name) != kNoGroup) {
    log::error("Mixer: cannot add group \"" + name + "\": the name is empty or taken");
    return kNoGroup;
  }
  // An existing parent has a lower id than the new group, so the tree can hold no cycle and parent
  // walks end at the master.
  if (!hasGroup(parent)) {
    log::error("Mixer: cannot add group \"" + name + "\": unknown parent group");
    return kNoGroup;
  }
  // The master counts towards the limit, which also bounds the index buildGraph() uses into the
  // graph's groups.
  if (int(groups_.size()) >= audio::kMaxGroups) {
    log::error("Mixer: cannot add group \"" + name + "\": 64 groups is the limit");
    return kNoGroup;
  }
  groups_.push_back(Group{std::move(name), parent, {}, {}, 0.0f});
  dirty_ = true;
  return GroupId(groups_.size() - 1);
}

EngineMixer::GroupId EngineMixer::findGroup(std::string_view name) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return GroupId(i);
  return kNoGroup;
}

bool EngineMixer::hasGroup(GroupId group) const { return group >= 0 && group < int(groups_.size()); }

std::string EngineMixer::groupName(GroupId group) const {
  return hasGroup(group) ? groups_[size_t(group)].name : std::string();
}

EngineMixer::GroupId EngineMixer::parentOf(GroupId group) const {
  return hasGroup(group) ? groups_[size_t(group)].parent : kNoGroup;
}

EffectUnit* EngineMixer::addEffect(GroupId group, EffectKind kind) {
  if (!hasGroup(group)) {
    log::error("Mixer: cannot add an effect to an unknown group");
    return nullptr;
  }
  Group& g = groups_[size_t(group)];
  if (int(g.units.size()) >= audio::kMaxUnitsPerGroup) {
    log::error("Mixer: group \"" + g.name + "\" already has 8 effect units");
    return nullptr;
  }
  // Every value reaches the audio thread through write(), which prepares the unit for it.
  std::shared_ptr<EffectUnit> unit = makeEffectUnit(kind, settings_.sampleRate, settings_.blockFrames, true);
  // Kept parallel to units: values[u][p] is parameter p of unit u, so both vectors must grow
  // together.
  std::vector<float> values;
  for (const EffectParamInfo& p : unit->parameters()) values.push_back(p.defaultValue);
  g.units.push_back(unit);
  g.values.push_back(std::move(values));
  dirty_ = true;
  // The group keeps ownership. The pointer survives growth of groups_, since only the shared_ptr
  // moves, not the unit.
  return unit.get();
}

EffectUnit* EngineMixer::unit(GroupId group, int index) const {
  if (!hasGroup(group)) return nullptr;
  const Group& g = groups_[size_t(group)];
  return index >= 0 && index < int(g.units.size()) ? g.units[size_t(index)].get() : nullptr;
}

int EngineMixer::unitCount(GroupId group) const {
  return hasGroup(group) ? int(groups_[size_t(group)].units.size()) : 0;
}

int EngineMixer::resolveParam(GroupId group, int unitIndex, std::string_view parameter) const {
  if (!hasGroup(group)) return -1;
  // Tested before the unit lookup, because kGroupFader is -1 and unit() would reject it as out of
  // range.
  if (unitIndex == kGroupFader) return parameter == kFaderParam.name ? 0 : -1;
  const EffectUnit* u = unit(group, unitIndex);
  return u ? u->parameterIndex(parameter) : -1;
}

bool EngineMixer::exposeParameter(std::string exposedName, GroupId group, int unitIndex,
                            std::string_view parameter) {
  if (exposedName.empty() || findExposed(exposedName)) {
    log::error("Mixer: cannot expose \"" + exposedName + "\": the name is empty or taken");
    return false;
  }
  const int param = resolveParam(group, unitIndex, parameter);
  if (param < 0) {
    log::error("Mixer: cannot expose \"" + exposedName + "\": no parameter \"" + std::string(parameter) +
               "\" on that group and unit");
    return false;
  }
  // Stores indices, not names, so later sets skip the parameter lookup. They stay right because
  // groups and units are only ever appended; removing or reordering either would redirect exposed
  // names.
  exposed_.push_back(Exposed{std::move(exposedName), group, unitIndex, param});
  return true;
}

// The result points into exposed_, so it is good only until the next exposeParameter().
const EngineMixer::Exposed* EngineMixer::findExposed(std::string_view name) const {
  for (const Exposed& e : exposed_)
    if (e.name == name) return &e;
  return nullptr;
}

// Expects indices that resolveParam() has accepted; param itself is not checked here.
bool EngineMixer::write(GroupId group, int unitIndex, int param, float value) {
  assert(group >= 0 && size_t(group) < groups_.size());
  Group& g = groups_[size_t(group)];
  assert(unitIndex == kGroupFader || (unitIndex >= 0 && size_t(unitIndex) < g.units.size()));
  audio::Command c;
  if (unitIndex == kGroupFader) {
    // value != value is true only for NaN, which std::clamp would let through; it becomes 0 dB.
    g.volumeDb = value != value ? 0.0f : std::clamp(value, kFaderParam.minValue, kFaderParam.maxValue);
    c.type = audio::CommandType::SetGroupGain;
    c.index = group;
    // The model keeps decibels while the command carries linear gain: a request for -100 is stored
    // as -80 and sent as 0.
    c.a = faderGain(g.volumeDb);
  } else {
    EffectUnit* u = g.units[size_t(unitIndex)].get();
    const float v = u->clampParameter(param, value);
    u->prepare(param, v);
    g.values[size_t(unitIndex)][size_t(param)] = v;
    c.type = audio::CommandType::SetParam;
    c.unit = u;
    c.index = param;
    c.a = v;
  }
  queue_.push(c);
  return true;
}

// Returns the stored target after clamping, not where a ramp on the audio thread has got to.
// Indices must come from resolveParam(), as nothing is checked here.
float EngineMixer::read(GroupId group, int unitIndex, int param) const {
  const Group& g = groups_[size_t(group)];
  if (unitIndex == kGroupFader) return g.volumeDb;
  return g.values[size_t(unitIndex)][size_t(param)];
}

bool EngineMixer::setParameter(std::string_view exposedName, float value) {
  const Exposed* e = findExposed(exposedName);
  if (!e) return false;
  return write(e->group, e->unitIndex, e->param, value);
}

std::optional<float> EngineMixer::parameter(std::string_view exposedName) const {
  const Exposed* e = findExposed(exposedName);
  if (!e) return std::nullopt;
  return read(e->group, e->unitIndex, e->param);
}

std::vector<std::string> EngineMixer::exposedParameters() const {
  std::vector<std::string> names;
  for (const Exposed& e : exposed_) names.push_back(e.name);
  return names;
}

bool EngineMixer::setUnitParameter(GroupId group, int unitIndex, std::string_view parameter, float value) {
  const int param = resolveParam(group, unitIndex, parameter);
  if (param < 0) return false;
  return write(group, unitIndex, param, value);
}

std::optional<float> EngineMixer::unitParameter(GroupId group, int unitIndex, std::string_view parameter) const {
  const int param = resolveParam(group, unitIndex, parameter);
  if (param < 0) return std::nullopt;
  return read(group, unitIndex, param);
}

double EngineMixer::latencyFrames() const {
  // A group's path runs through its own chain and every parent's up to the master.
  double most = 0.0;
  // Takes the longest path, not the sum of all groups: units delaying 100 frames in a group, 50 in
  // its parent and 10 in the master give 160.
  for (size_t i = 0; i < groups_.size(); ++i) {
    double path = 0.0;
    for (GroupId g = GroupId(i); g != kNoGroup; g = groups_[size_t(g)].parent)
      for (const auto& unit : groups_[size_t(g)].units) path += unit->latencyFrames();
    most = std::max(most, path);
  }
  return most;
}

std::unique_ptr<MixGraph> EngineMixer::buildGraph() const {
  auto graph = std::make_unique<MixGraph>();
  for (size_t i = 0; i < groups_.size(); ++i) {
    MixGroupNode& node = graph->groups[i];
    node.present = true;
    node.parent = groups_[i].parent;
    node.unitCount = int(groups_[i].units.size());
    // The graph holds bare pointers; the units are owned by groups_ and must outlive every graph
    // that names them.
    for (size_t u = 0; u < groups_[i].units.size(); ++u) node.units[u] = groups_[i].units[u].get();
  }
  // A group is always added after its parent, so walking the groups newest first processes
  // every child before its parent and the master last.
  for (int i = int(groups_.size()) - 1; i >= 0; --i) graph->order[graph->orderCount++] = i;
  return graph;
}

void EngineMixer::publishStructure() {
  if (!dirty_) return;
  dirty_ = false;
  std::shared_ptr<MixGraph> next = buildGraph();
  audio::Command c;
  c.type = audio::CommandType::SwapGraph;
  // The command does not own the graph; current_ does, from the end of this function.
  c.graph = next.get();
  queue_.push(c);
  // The audio thread reads the old graph until it applies this batch.
  retire_.add(std::move(current_), queue_.pendingBatch());
  // Comes after the retire list has taken the old graph, tagged with the id of the batch that
  // carries the swap. Overwriting current_ first would drop this owner while the audio thread may
  // still be reading.
  current_ = std::move(next);
}

}  // namespace qv::audio
