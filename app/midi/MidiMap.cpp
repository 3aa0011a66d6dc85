/*
 * Holds the table from MIDI notes and controllers to named targets, with the velocities that
 * colour the pads, and converts both to and from JSON. bind() keeps one binding per source, and
 * fromJson() adds through it, so a loaded map follows the same rule as a learned one. find() is
 * the lookup for incoming messages and velocity() the one for outgoing lights. Channels are 0 to
 * 15 in memory with -1 for any, but 1 to 16 in JSON.
 */
#include "app/midi/MidiMap.h"

#include <nlohmann/json.hpp>

#include "platform/midi/MidiMessage.h"

namespace qv::app::midimap {
namespace {

using nlohmann::json;

// In order of the pad rows from the top; a column number is appended to form a target such as
// "Beat1".
constexpr const char* kPadNames[7] = {"Beat", "Bass", "Lead", "Pad", "Fx", "Perc", "Vox"};

// The target is left out of the comparison. Any channel (-1) equals only itself, so a binding for
// any channel and one for a fixed channel can share a note.
bool sameSource(const Binding& a, const Binding& b) {
  return a.source == b.source && a.channel == b.channel && a.number == b.number;
}

// Reads an integer field in [lo, hi]; false with `error` set when it is there but wrong.
bool readInt(const json& o, const char* key, int lo, int hi, std::optional<int>& out, std::string& error,
             const std::string& where) {
  auto it = o.find(key);
  // A missing key is no error: out stays empty, and the caller decides whether it was needed.
  if (it == o.end()) return true;
  // The type is tested before the value is read, so 1.5 or "5" gives an error text instead of an
  // exception. The range is checked in 64 bits, before narrowing to int.
  if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
    error = where + ": \"" + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi);
    return false;
  }
  out = it->get<int>();
  return true;
}

}  // namespace

std::string volumeTarget(int group) { return "volume" + std::to_string(group); }

// Accepts exactly one digit from 0 to 6: "volume3" gives 3, while "volume7" and "volume10" give
// -1.
int volumeGroup(const std::string& target) {
  if (target.size() != 7 || target.compare(0, 6, "volume") != 0) return -1;
  const char d = target[6];
  return d >= '0' && d <= '6' ? d - '0' : -1;
}

bool isContinuous(const std::string& t) {
  return t == kTempo || t == kTranspose || t == kXyX || t == kXyY || volumeGroup(t) >= 0;
}

Palette MidiMap::defaultPalette() {
  // Velocity = 16 x colour + brightness: 4 lit, 8 pending, 12 playing.
  Palette p{};
  // Colour 2 gets 36, 40 and 44. The order lit, pending, playing is also the index order that
  // toJson() and fromJson() rely on.
  for (int c = 0; c < kColours; ++c) p[size_t(c)] = {16 * c + 4, 16 * c + 8, 16 * c + 12};
  return p;
}

MidiMap MidiMap::defaults() {
  MidiMap map;
  auto note = [&map](int n, std::string target) { map.bindings.push_back({Source::Note, -1, n, std::move(target)}); };
  for (int row = 0; row < 7; ++row) {
    // Notes rise by 8 per row from the bottom: row 0 starts at 56 and row 6 at 8. The six columns
    // of row 0 are notes 56 to 61.
    const int base = 8 * (7 - row);  // beat is the top row
    for (int col = 0; col < 6; ++col) note(base + col, kPadNames[row] + std::to_string(col + 1));
  }
  // Notes 0 to 7 lie below the lowest pad row. The four shots after them use the last two columns
  // of the top two rows, which the six-column loop leaves free.
  for (int i = 0; i < 8; ++i) note(i, "Shot" + std::to_string(i + 1));
  note(62, "Shot9");
  note(63, "Shot10");
  note(54, "Shot11");
  note(55, "Shot12");
  auto control = [&map](int n, std::string target) {
    map.bindings.push_back({Source::Control, -1, n, std::move(target)});
  };
  // Controllers 48 to 54 take the seven group volumes, and the next four follow on without a gap.
  for (int g = 0; g < 7; ++g) control(48 + g, volumeTarget(g));
  control(55, kTempo);
  control(56, kTranspose);
  control(57, kXyX);
  control(58, kXyY);
  return map;
}

// A note off is looked up as a note, so a release finds the same binding as its press. The pointer
// leads into bindings and is good only until that list changes.
const Binding* MidiMap::find(const qv::midi::MidiMessage& m) const {
  Source source;
  if (m.isNoteOn() || m.isNoteOff()) {
    source = Source::Note;
  } else if (m.isControlChange()) {
    source = Source::Control;
  } else {
    return nullptr;
  }
  const Binding* any = nullptr;
  for (const Binding& b : bindings) {
    if (b.source != source || b.number != m.data1()) continue;
    // An exact channel wins wherever it stands in the list, so the search goes on after an
    // any-channel match. Among several of those the first is kept.
    if (b.channel == m.channel()) return &b;
    if (b.channel < 0 && !any) any = &b;
  }
  return any;
}

// A source already bound gets the new target in its old place. Other sources bound to that target
// stay, so several controls may share one.
void MidiMap::bind(Binding b) {
  for (Binding& have : bindings) {
    if (sameSource(have, b)) {
      have = std::move(b);
      return;
    }
  }
  bindings.push_back(std::move(b));
}

int MidiMap::velocity(int colour, Light light) const {
  // Velocity 0 stands for no light, and a colour outside the palette gets it too.
  if (light == Light::Off || colour < 0 || colour >= kColours) return 0;
  return palette[size_t(colour)][size_t(light)];
}

json MidiMap::toJson() const {
  json list = json::array();
  for (const Binding& b : bindings) {
    json o;
    o[b.source == Source::Note ? "note" : "cc"] = b.number;
    // An any-channel binding is written without the field, which fromJson() reads back as -1.
    if (b.channel >= 0) o["channel"] = b.channel + 1;  // people count channels from 1
    o["target"] = b.target;
    list.push_back(std::move(o));
  }
  json lights = json::object();
  for (int c = 0; c < kColours; ++c) {
    const auto& v = palette[size_t(c)];
    lights[kColourNames[size_t(c)]] = {{"lit", v[0]}, {"pending", v[1]}, {"playing", v[2]}};
  }
  return {{"version", 1}, {"bindings", std::move(list)}, {"lights", std::move(lights)}};
}

// Stops at the first problem and returns nothing, with error saying where it was; a partly read
// map is never handed out.
std::optional<MidiMap> MidiMap::fromJson(const json& j, std::string& error) {
  if (!j.is_object()) {
    error = "the map is not a JSON object";
    return std::nullopt;
  }
  MidiMap map;
  auto list = j.find("bindings");
  if (list == j.end() || !list->is_array()) {
    error = "\"bindings\" is missing or not a list";
    return std::nullopt;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const json& o = (*list)[i];
    const std::string where = "binding " + std::to_string(i + 1);
    if (!o.is_object()) {
      error = where + " is not an object";
      return std::nullopt;
    }
    std::optional<int> note, cc, channel;
    if (!readInt(o, "note", 0, 127, note, error, where) || !readInt(o, "cc", 0, 127, cc, error, where) ||
        !readInt(o, "channel", 1, 16, channel, error, where))
      return std::nullopt;
    // Equal here means both are given or neither is.
    if (note.has_value() == cc.has_value()) {
      error = where + ": needs exactly one of \"note\" and \"cc\"";
      return std::nullopt;
    }
    auto target = o.find("target");
    if (target == o.end() || !target->is_string() || target->get<std::string>().empty()) {
      error = where + ": \"target\" must be a control's name";
      return std::nullopt;
    }
    // If the file lists the same source twice, the later target replaces the earlier one. Channel
    // 1 in the file becomes 0 here.
    map.bind({note ? Source::Note : Source::Control, channel ? *channel - 1 : -1, note ? *note : *cc,
              target->get<std::string>()});
  }
  // The palette is optional; colours and states it leaves out keep their defaults.
  if (auto lights = j.find("lights"); lights != j.end()) {
    if (!lights->is_object()) {
      error = "\"lights\" is not an object";
      return std::nullopt;
    }
    for (int c = 0; c < kColours; ++c) {
      auto colour = lights->find(kColourNames[size_t(c)]);
      if (colour == lights->end()) continue;
      const std::string where = std::string("lights.") + kColourNames[size_t(c)];
      if (!colour->is_object()) {
        error = where + " is not an object";
        return std::nullopt;
      }
      const char* states[3] = {"lit", "pending", "playing"};
      for (size_t s = 0; s < 3; ++s) {
        std::optional<int> v;
        if (!readInt(*colour, states[s], 0, 127, v, error, where)) return std::nullopt;
        // Each state is set by itself: a colour that holds only "lit" changes index 0 and leaves
        // the other two.
        if (v) map.palette[size_t(c)][s] = *v;
      }
    }
  }
  return map;
}

}  // namespace qv::app::midimap
