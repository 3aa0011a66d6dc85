// libFuzzer target: the MIDI map file (midi-map.json in the data folder, written by people as
// well as by learn mode). A map that reads must write back as the same map.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/midi/MidiMap.h"
#include "platform/midi/MidiMessage.h"

using namespace qv::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;
  std::string error;
  auto map = midimap::MidiMap::fromJson(doc, error);
  if (!map) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  auto again = midimap::MidiMap::fromJson(map->toJson(), error);
  if (!again || again->bindings != map->bindings || again->palette != map->palette) __builtin_trap();
  for (int n = 0; n < 128; ++n) map->find(qv::midi::MidiMessage::noteOn(n % 16, n, 1));
  return 0;
}
