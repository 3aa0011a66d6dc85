/*
 * Checks how a MIDI message finds the name of the control it works, and which light messages go
 * back to the grid. A map comes from defaults() or fromJson(), is changed with bind(), and find()
 * then picks the binding for a message. The file tests work in a temporary folder and look at what
 * load() and save() leave on disk. The PadLights test passes several updates to one object,
 * because what goes out depends on what was shown before.
 */
#include <signal.h>
#include <sys/resource.h>

#include "app/midi/MidiMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/midi/MidiMapFile.h"
#include "app/midi/PadLights.h"
#include "platform/midi/MidiMessage.h"
#include "tests/harness/TempDir.h"

using namespace qv::app;

namespace {

using midimap::Binding;
using midimap::Light;
using midimap::MidiMap;
using midimap::Source;
using qv::midi::MidiMessage;

// An unbound message gives an empty string, so tests can compare names without checking for null
// first.
std::string targetOf(const MidiMap& map, const MidiMessage& m) {
  const Binding* b = map.find(m);
  return b ? b->target : "";
}

TEST(MidiMap, TheDefaultGridPlaysEveryPadAndOneShotFromANoteOfItsOwn) {
  const MidiMap map = MidiMap::defaults();
  std::set<std::string> targets;
  std::set<int> notes;
  for (const Binding& b : map.bindings) {
    // Notes and control changes are numbered separately: 48 is Bass1 as a note and volume0 as a
    // control. Counting both kinds here would report false duplicates.
    if (b.source != Source::Note) continue;
    EXPECT_TRUE(notes.insert(b.number).second) << "note " << b.number << " twice";
    EXPECT_TRUE(targets.insert(b.target).second) << b.target << " twice";
    EXPECT_LT(b.number, 64);
  }
  // Seven rows of six pads and the twelve one-shots below make 54 names, each of which needs a
  // note.
  for (const char* row : {"Beat", "Bass", "Lead", "Pad", "Fx", "Perc", "Vox"})
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(targets.count(row + std::to_string(i))) << row << i;
  for (int i = 1; i <= 12; ++i) EXPECT_TRUE(targets.count("Shot" + std::to_string(i))) << "Shot" << i;

  // The corners and edges of the grid, as README's table shows them.
  const std::map<int, std::string> notesTable = {{56, "Beat1"}, {61, "Beat6"}, {48, "Bass1"}, {24, "Fx1"},
                                                 {8, "Vox1"},   {0, "Shot1"},  {7, "Shot8"},  {62, "Shot9"},
                                                 {55, "Shot12"}};
  // Channel 5 is arbitrary: the default bindings answer on any channel. Rows lie eight notes apart
  // from 56 downwards, so Fx, the fifth row, starts at 56 - 4 * 8 = 24.
  for (const auto& [note, target] : notesTable) EXPECT_EQ(targetOf(map, MidiMessage::noteOn(5, note, 1)), target);
  const std::map<int, std::string> controls = {{48, "volume0"}, {54, "volume6"}, {55, "tempo"},
                                               {56, "transpose"}, {57, "xy-x"},  {58, "xy-y"}};
  for (const auto& [cc, target] : controls) EXPECT_EQ(targetOf(map, MidiMessage::controlChange(0, cc, 9)), target);
  // Note 70 lies above the grid's highest possible note, 63, so nothing is found.
  EXPECT_EQ(targetOf(map, MidiMessage::noteOn(0, 70, 1)), "");
}

TEST(MidiMap, AChannelBindingComesBeforeAnAnyChannelOneAndReplacesOnlyItsOwnSource) {
  MidiMap map = MidiMap::defaults();
  // The fields are source, channel, number and target, with channels counted from 0 in memory. The
  // any-channel binding of note 56 to Beat1 stays beside this one and still answers on channel 3.
  map.bind({Source::Note, 2, 56, "Bass3"});
  EXPECT_EQ(targetOf(map, MidiMessage::noteOn(2, 56, 90)), "Bass3");
  EXPECT_EQ(targetOf(map, MidiMessage::noteOn(3, 56, 90)), "Beat1");
  // Velocity 0 is the release of the same note; a control change with its number is not.
  EXPECT_EQ(targetOf(map, MidiMessage::make(0x92, 56, 0)), "Bass3");
  EXPECT_EQ(targetOf(map, MidiMessage::noteOff(2, 56)), "Bass3");
  EXPECT_EQ(targetOf(map, MidiMessage::controlChange(2, 56, 90)), "transpose");
  const size_t count = map.bindings.size();
  // Source, channel and number are the same as in the earlier bind, so the target is replaced and
  // the count stays as it was.
  map.bind({Source::Note, 2, 56, "Lead1"});
  EXPECT_EQ(map.bindings.size(), count);
  EXPECT_EQ(targetOf(map, MidiMessage::noteOn(2, 56, 90)), "Lead1");
  // The first data byte is 0, which is also Shot1's note number, so a lookup by number alone would
  // wrongly find a pad.
  EXPECT_EQ(targetOf(map, MidiMessage::make(0xE0, 0, 64)), "");  // pitch bend: nothing
}

TEST(MidiMap, TheFileFormKeepsBindingsChannelsAndThePalette) {
  MidiMap map = MidiMap::defaults();
  // Channel 15 is the highest there is, and the file writes it as 16. The check on the last
  // binding below relies on bind() adding a new one at the end.
  map.bind({Source::Control, 15, 20, "Beat2"});
  map.palette[3] = {1, 2, 3};
  std::string error;
  // Going through dump() and parse() tests the text form, as a file would hold it, and not just
  // the JSON object in memory.
  auto back = MidiMap::fromJson(nlohmann::json::parse(map.toJson().dump()), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->bindings, map.bindings);
  EXPECT_EQ(back->palette, map.palette);
  EXPECT_EQ(map.toJson()["bindings"].back()["channel"], 16);  // channels are counted from 1 in the file
  // A palette row holds lit, pending and playing in that order, so {1, 2, 3} gives 3 for playing.
  // Off has no entry in the row and is velocity 0.
  EXPECT_EQ(back->velocity(3, Light::Playing), 3);
  EXPECT_EQ(back->velocity(3, Light::Off), 0);
}

TEST(MidiMap, AMapThatIsWrongSaysWhereAndIsNotTaken) {
  // Each case pairs a text with a fragment its error must contain. Bindings are counted from 1 in
  // messages, so the bad note 128 in the second entry is reported as binding 2. A fraction such as
  // 2.5 is refused, not rounded.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([1, 2])", "not a JSON object"},
      {R"({"lights": {}})", "\"bindings\""},
      {R"({"bindings": [{"note": 3, "target": "Beat1"}, {"note": 128, "target": "Beat2"}]})", "binding 2"},
      {R"({"bindings": [{"note": 3, "cc": 4, "target": "Beat1"}]})", "exactly one"},
      {R"({"bindings": [{"target": "Beat1"}]})", "exactly one"},
      {R"({"bindings": [{"note": 3, "channel": 0, "target": "Beat1"}]})", "\"channel\""},
      {R"({"bindings": [{"note": 3, "target": ""}]})", "\"target\""},
      {R"({"bindings": [{"note": 2.5, "target": "Beat1"}]})", "\"note\""},
      {R"({"bindings": [], "lights": {"beat": {"lit": 300}}})", "lights.beat"},
  };
  for (const auto& [text, fragment] : cases) {
    std::string error;
    EXPECT_FALSE(MidiMap::fromJson(nlohmann::json::parse(text), error)) << text;
    EXPECT_NE(error.find(fragment), std::string::npos) << text << " -> " << error;
  }
  // Colours and states a palette leaves out keep their defaults.
  std::string error;
  auto partial = MidiMap::fromJson(nlohmann::json::parse(R"({"bindings": [], "lights": {"vox": {"lit": 1}}})"), error);
  ASSERT_TRUE(partial) << error;
  // Vox is row 6 of the palette, counted from 0. Its lit velocity comes from the file and its
  // playing one, at index 2, from the default.
  EXPECT_EQ(partial->velocity(6, Light::Lit), 1);
  EXPECT_EQ(partial->velocity(6, Light::Playing), MidiMap::defaultPalette()[6][2]);
}

// Binary mode keeps the bytes as they are, which the comparison with a kept file needs. A file
// that cannot be opened reads as empty.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MidiMapFile, AMissingFileGetsTheDefaultAndALearnedBindingIsThereNextTime) {
  qv::test::TempDir dir;
  midimap::MidiMapFile file(midimap::MidiMapFile::in(dir.path()));
  MidiMap map = file.load();
  EXPECT_EQ(map.bindings, MidiMap::defaults().bindings);
  ASSERT_TRUE(std::filesystem::exists(file.file()));
  map.bind({Source::Control, 0, 21, "tempo"});
  ASSERT_TRUE(file.save(map));
  // A new MidiMapFile on the same path has to get the learned binding from disk, not from the
  // first object's memory.
  EXPECT_EQ(midimap::MidiMapFile(file.file()).load().bindings, map.bindings);
  EXPECT_FALSE(std::filesystem::exists(file.file().string() + ".tmp"));
}

// A full disk (here: a file size limit of nothing) fails the save and leaves no temporary file.
TEST(MidiMapFile, ASaveThatCannotBeWrittenLeavesNothingBehind) {
  qv::test::TempDir dir;
  midimap::MidiMapFile file(midimap::MidiMapFile::in(dir.path()));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that save() can report.
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit none = saved;
  // Only the soft limit drops, so the process may raise it again without special rights.
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  const bool stored = file.save(MidiMap::defaults());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  // The checks wait until the limit and the handler are back, as both apply to the whole test
  // process.
  EXPECT_FALSE(stored);
  EXPECT_FALSE(std::filesystem::exists(file.file().string() + ".tmp"));
  EXPECT_FALSE(std::filesystem::exists(file.file()));
  // One left behind by an earlier run goes at the next load.
  std::ofstream(file.file().string() + ".tmp");
  file.load();
  EXPECT_FALSE(std::filesystem::exists(file.file().string() + ".tmp"));
}

TEST(MidiMapFile, AnUnusableFileIsKeptAsideByteForByteAndTheDefaultTakesItsPlace) {
  qv::test::TempDir dir;
  const auto path = midimap::MidiMapFile::in(dir.path());
  // The first text breaks off and does not parse; the second is valid JSON with a note out of
  // range. Both must lead to the same recovery.
  const std::vector<std::string> bad = {"{\"bindings\": [ {\"note\": 3", R"({"bindings": [{"note": 999, "target": "x"}]})"};
  for (size_t i = 0; i < bad.size(); ++i) {
    { std::ofstream(path, std::ios::binary) << bad[i]; }
    midimap::MidiMapFile file(path);
    EXPECT_EQ(file.load().bindings, MidiMap::defaults().bindings);
    // The first bad file takes the name ending in .bad, so the second has to move on to .bad-2.
    const std::string aside = path.string() + (i == 0 ? ".bad" : ".bad-2");
    EXPECT_EQ(file.movedAside().string(), aside);
    EXPECT_EQ(read(aside), bad[i]) << "the user's file is kept as it was";
    std::string error;
    EXPECT_TRUE(MidiMap::fromJson(nlohmann::json::parse(read(path)), error)) << "the default is written: " << error;
  }
  EXPECT_EQ(read(path.string() + ".bad"), bad[0]) << "an earlier bad file is never overwritten";
}

TEST(PadLights, OnlyChangesGoOutAndAFullRefreshSendsAllAndDarkensWhatIsGone) {
  midimap::PadLights lights;
  std::vector<MidiMessage> out;
  // Each light is a channel, a note and a velocity, and the flag asks for a full refresh. Clearing
  // the list between calls makes each check see one update's messages.
  lights.update({{0, 56, 4}, {0, 57, 4}, {1, 0, 12}}, true, out);
  EXPECT_EQ(out.size(), 3u);
  out.clear();
  lights.update({{0, 56, 4}, {0, 57, 12}, {1, 0, 12}}, false, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], MidiMessage::noteOn(0, 57, 12));
  out.clear();
  lights.update({{0, 56, 4}, {0, 57, 12}, {1, 0, 12}}, false, out);
  EXPECT_TRUE(out.empty());
  // A new output (or preset): everything shown again; note 57 is no longer a pad and goes dark.
  lights.update({{0, 56, 4}, {1, 0, 12}}, true, out);
  // The lights still shown come first, in the order given, and the dropped note follows as a
  // note-on with velocity 0.
  EXPECT_EQ(out, (std::vector<MidiMessage>{MidiMessage::noteOn(0, 56, 4), MidiMessage::noteOn(1, 0, 12),
                                           MidiMessage::noteOn(0, 57, 0)}));
}

}  // namespace
