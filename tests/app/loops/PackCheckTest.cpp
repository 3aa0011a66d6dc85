// Checking a sound pack: positions in the manifest, every problem of a pack listed at once,
// and the decode limits read from the clips' headers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/loops/JsonLocator.h"
#include "app/loops/PackCheck.h"
#include "app/loops/Preset.h"
#include "platform/engine/Object.h"
#include "platform/resources/Resources.h"
#include "tests/app/loops/PackFixture.h"
#include "tests/harness/World.h"

using namespace qv::app;

using pack_test::PackFixture;

namespace {

TEST(JsonLocator, FindsTheFirstCharacterOfAValueByItsPointer) {
  const std::string text =
      "{\n"
      "  \"presets\": [\n"
      "    {\"name\": \"A \\\"quoted\\\" one\", \"groups\": 5},\n"
      "    {\"groups\": [{\"clips\": [\"a\", \"b,]\"]}, {\"x\": {}}]}\n"
      "  ]\n"
      "}\n";
  struct Case {
    const char* pointer;
    int line, column;
  } cases[] = {
      {"", 1, 1},
      {"/presets", 2, 14},
      {"/presets/0/groups", 3, 44},
      {"/presets/1/groups/0/clips/1", 4, 33},
      {"/presets/1/groups/1/x", 4, 48},
      {"/presets/0/missing", 3, 5},  // stops at the deepest value that exists
      {"/presets/7", 2, 14},
  };
  JsonLocator locate(text);
  for (const Case& c : cases) {
    TextPosition p = locate.find(c.pointer);
    EXPECT_EQ(p.line, c.line) << c.pointer;
    EXPECT_EQ(p.column, c.column) << c.pointer;
  }
}

// True when a single problem has the words, the file and the kind of place asked for. withLine
// tells the two kinds apart: problems in the manifest carry a line above 0, problems of a clip
// file carry none, and a mismatch either way fails.
bool mentions(const PackReport& r, const std::string& file, const std::string& words, bool withLine) {
  for (const PackProblem& p : r.problems()) {
    if (p.text().find(words) != std::string::npos && p.file == file && (p.line > 0) == withLine) return true;
  }
  return false;
}

// Puts each problem on a line of its own, for failure messages and for searching the whole report
// at once.
std::string listing(const PackReport& r) {
  std::string out;
  for (const PackProblem& p : r.problems()) out += p.text() + "\n";
  return out;
}

TEST(PackCheck, AGoodPackHasNoProblems) {
  PackFixture pack;
  // Both depths must find nothing and count the same presets and clips; Decode may not report more
  // on a good pack than Headers does.
  for (auto depth : {PackCheck::Depth::Headers, PackCheck::Depth::Decode}) {
    PackReport r = PackCheck::run(pack.folder(), depth);
    EXPECT_TRUE(r.problems().empty()) << listing(r);
    EXPECT_EQ(r.presets, 1);
    EXPECT_EQ(r.clips, 44);
  }
}

TEST(PackCheck, ListsEveryProblemOfAPackWithItsFileAndPlace) {
  PackFixture pack;
  // A reference into pack.manifest: the edits below change only the object in memory, and reach
  // the disk with pack.write().
  auto& preset = pack.manifest["presets"][0];
  preset["bpm"] = "fast";
  // Takes the last of six pads away, so the group is left with 6 clips and 5 pads.
  preset["groups"][1]["pads"].erase(5);
  preset["groups"][2]["clips"][0] = "Audio/none.flac";
  preset["groups"][3]["clips"][1] = "../outside.flac";
  preset["groups"][6]["group"] = "drums";
  preset["shots"][1] = 12;
  preset["shots"].push_back("Audio/shot3.wav");
  pack.write();
  // Clips spoilt on disk: cut short, not audio, a loop shorter than the master loop.
  std::filesystem::resize_file(pack.file("Audio/lead2.flac"), std::filesystem::file_size(pack.file("Audio/lead2.flac")) / 2);
  // The temporary stream closes at the end of the statement, so the new content is on disk before
  // the check runs.
  std::ofstream(pack.file("Audio/pad3.flac"), std::ios::trunc) << "not a FLAC file at all";
  // The loop keeps a valid format and is only too short: 1000 frames less than the master loop,
  // the 15000 frames the message names.
  pack.writeClip("Audio/perc1.flac", pack_test::kLoopFrames - 1000);
  pack.writeClip("Audio/shot3.wav", 4000);
  // 4000 frames take at least 4000 bytes even at one byte each, so at 3000 bytes the file ends
  // before the data its header announces.
  std::filesystem::resize_file(pack.file("Audio/shot3.wav"), 3000);

  const std::string manifest = pack.file("presets.json").string();
  for (auto depth : {PackCheck::Depth::Headers, PackCheck::Depth::Decode}) {
    PackReport r = PackCheck::run(pack.folder(), depth);
    SCOPED_TRACE(listing(r));
    EXPECT_TRUE(mentions(r, manifest, "\"bpm\" must be a tempo of 20 to 999 BPM, not \"fast\"", true));
    EXPECT_TRUE(mentions(r, manifest, "has 6 clips and 5 pads", true));
    EXPECT_TRUE(mentions(r, manifest, "no such file in the pack: Audio/none.flac", true));
    EXPECT_TRUE(mentions(r, manifest, "must stay inside the pack folder", true));
    EXPECT_TRUE(mentions(r, manifest, "unknown group \"drums\"", true));
    EXPECT_TRUE(mentions(r, manifest, "entries of \"shots\" must be non-empty strings, not a number", true));
    EXPECT_TRUE(mentions(r, pack.file("Audio/pad3.flac").string(), "error:", false));
    EXPECT_TRUE(mentions(r, pack.file("Audio/perc1.flac").string(), "is 15000 frames long, the master loop", false));
    // The same damage is worded differently by depth: Headers says "cut short", while Decode gives
    // a message with "Truncated".
    const std::string cut = depth == PackCheck::Depth::Headers ? "cut short" : "Truncated";
    EXPECT_TRUE(mentions(r, pack.file("Audio/lead2.flac").string(), cut, false));
    EXPECT_TRUE(mentions(r, pack.file("Audio/shot3.wav").string(), cut, false));
    // Six problems in the manifest and four in clip files. The exact count matters because
    // mentions() cannot see surplus entries: one slip must not bring further errors with it, nor
    // hide another.
    EXPECT_EQ(r.errors(), 10);
    EXPECT_FALSE(r.loadable());
  }
}

// Manifests and folders made to hurt: numbers no double holds, tempos that overflow a frame
// count, clips that lead out of the pack or to a pipe, a manifest too large to read whole, too
// many presets. Each is refused with a message naming what is wrong, and nothing outside the
// pack is opened.
TEST(PackCheck, HostileManifestsAndFoldersAreRefusedNamingTheValue) {
  namespace fs = std::filesystem;
  // The good manifest's text with one value's text replaced (numbers JSON allows but no
  // double holds cannot be made through the library).
  auto replaced = [](PackFixture& pack, const std::string& from, const std::string& to) {
    // An indent of 2 makes the library write a space after each colon, which the searched texts
    // such as "bpm": 120 rely on; the compact form has none. The changed text goes straight to the
    // file, and pack.manifest keeps the good values.
    std::string text = pack.manifest.dump(2);
    const size_t at = text.find(from);
    // Stops the lambda if the fixture's text no longer has the value; otherwise the pack would
    // stay good and the case would fail for an unclear reason.
    ASSERT_NE(at, std::string::npos) << from;
    pack.writeText(text.replace(at, from.size(), to));
  };
  // spoil gets a fresh pack and damages it; says is a text that must then appear somewhere in the
  // report.
  struct Case {
    const char* name;
    std::function<void(PackFixture&)> spoil;
    std::string says;
  };
  // The limits are tried one step past the edge: 65 bars where 64 are allowed, kClipSamples + 1
  // frames, 257 presets for 256. 1e-300 and 1e308 do fit a double, so they must be refused by the
  // tempo range, whereas 1e999 and -1e400 do not fit and are reported with the text as written.
  const Case cases[] = {
      {"a tempo past any double", [&](PackFixture& p) { replaced(p, "\"bpm\": 120", "\"bpm\": 1e999"); },
       "\"bpm\": 1e999 is out of range"},
      {"a frame count below any double",
       [&](PackFixture& p) { replaced(p, "\"bars\": 1", "\"bars\": 1, \"frames\": -1e400"); },
       "\"frames\": -1e400 is out of range"},
      {"a tempo near zero", [](PackFixture& p) { p.manifest["presets"][0]["bpm"] = 1e-300; p.write(); },
       "\"bpm\" must be a tempo of 20 to 999 BPM, not 1e-300"},
      {"a huge tempo", [](PackFixture& p) { p.manifest["presets"][0]["bpm"] = 1e308; p.write(); },
       "\"bpm\" must be a tempo of 20 to 999 BPM, not 1e+308"},
      {"too many bars", [](PackFixture& p) { p.manifest["presets"][0]["bars"] = 65; p.write(); },
       "\"bars\" must be a whole number of bars (1 to 64), not 65"},
      {"a frame count past the decode cap",
       [](PackFixture& p) { p.manifest["presets"][0]["frames"] = Preset::kClipSamples + 1; p.write(); },
       "\"frames\" must be a whole number of frames (1 to " + std::to_string(Preset::kClipSamples)},
      {"a clip linked to a file outside the pack",
       [](PackFixture& p) {
         // The target lies beside the pack folder and bears its name as a prefix, so packs in
         // different folders do not share it. Being outside the pack, it is removed separately at
         // the end of the loop.
         std::ofstream(p.folder().parent_path() / (p.folder().filename().string() + "-outside.flac")) << "x";
         // The link cannot be created while a file of that name exists.
         fs::remove(p.file("Audio/bass2.flac"));
         fs::create_symlink(p.folder().parent_path() / (p.folder().filename().string() + "-outside.flac"),
                            p.file("Audio/bass2.flac"));
       },
       "the clip Audio/bass2.flac leads outside the pack folder"},
      {"a clip linked into /etc",
       [](PackFixture& p) {
         fs::remove(p.file("Audio/shot1.flac"));
         // The link leads to a file that exists, so the refusal has to come from where it leads;
         // the message names the target.
         fs::create_symlink("/etc/passwd", p.file("Audio/shot1.flac"));
       },
       "the clip Audio/shot1.flac leads outside the pack folder (to /etc/passwd)"},
      {"a clip that is a named pipe",
       [](PackFixture& p) {
         fs::remove(p.file("Audio/vox3.flac"));
         // Opening a pipe for reading waits until someone writes to it, and nobody does here. A
         // check that opened the clip before looking at its type would hang the test.
         ASSERT_EQ(::mkfifo(p.file("Audio/vox3.flac").c_str(), 0600), 0);
       },
       "the clip Audio/vox3.flac is a named pipe, not a regular file"},
      {"a manifest over 4 MiB",
       [](PackFixture& p) { p.manifest["padding"] = std::string(size_t{4} << 20, ' '); p.write(); },
       "a manifest may take at most 4 MiB"},
      {"257 presets",
       [](PackFixture& p) {
         // Copies of the one good preset, so that their number is all that is wrong with the
         // manifest.
         auto& presets = p.manifest["presets"];
         while (presets.size() < 257) presets.push_back(presets[0]);
         p.write();
       },
       "has 257 presets; a pack may hold at most 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pack for each case keeps the damage of one from showing up in the next; the two depths
    // share it.
    PackFixture pack;
    c.spoil(pack);
    for (auto depth : {PackCheck::Depth::Headers, PackCheck::Depth::Decode}) {
      PackReport r = PackCheck::run(pack.folder(), depth);
      EXPECT_FALSE(r.loadable()) << listing(r);
      const PackProblem* first = r.firstError();
      // An ASSERT, since a pack that is not loadable must have an error to show. The words are
      // then looked for in the whole listing, as they need not be in the first error.
      ASSERT_NE(first, nullptr);
      EXPECT_NE(listing(r).find(c.says), std::string::npos) << listing(r);
    }
    // Most cases make no such file, and remove then just returns false. The error_code form keeps
    // other failures from throwing.
    std::error_code ec;
    fs::remove(pack.folder().parent_path() / (pack.folder().filename().string() + "-outside.flac"), ec);
  }
}

TEST(PackCheck, KeysSamplesNeedAClipInThePackAndARootNote) {
  PackFixture pack;
  pack.writeClip("Audio/key60.flac", 4000);
  pack.writeClip("Audio/key72.flac", 4000);
  auto& preset = pack.manifest["presets"][0];
  preset["keys"] = nlohmann::json::array({{{"clip", "Audio/key60.flac"}, {"root", 60}},
                                           {{"clip", "Audio/key72.flac"}, {"root", 72}}});
  pack.write();
  // The good entries are checked first, at the deeper level, so the errors below can only come
  // from the entries added next.
  EXPECT_TRUE(PackCheck::run(pack.folder(), PackCheck::Depth::Decode).problems().empty());

  // Four bad entries, one fault each: a clip that was not written, a root of 128 where 127 is the
  // highest note, an entry without a clip, and a plain string instead of an object.
  preset["keys"].push_back({{"clip", "Audio/key84.flac"}, {"root", 84}});
  preset["keys"].push_back({{"clip", "Audio/key60.flac"}, {"root", 128}});
  preset["keys"].push_back({{"root", 48}});
  preset["keys"].push_back("Audio/key72.flac");
  pack.write();
  const std::string manifest = pack.file("presets.json").string();
  PackReport r = PackCheck::run(pack.folder(), PackCheck::Depth::Headers);
  SCOPED_TRACE(listing(r));
  EXPECT_TRUE(mentions(r, manifest, "no such file in the pack: Audio/key84.flac", true));
  EXPECT_TRUE(mentions(r, manifest, "\"root\" must be the MIDI note of the sample, 0 to 127", true));
  EXPECT_TRUE(mentions(r, manifest, "\"clip\" must be the path of the sample", true));
  EXPECT_TRUE(mentions(r, manifest, "a keys entry must be an object", true));
  // One error for each bad entry; the two good ones in front of them stay unreported.
  EXPECT_EQ(r.errors(), 4);
}

TEST(PackCheck, ClipsAndPresetsThatPassTheDecodeLimitsAreRefusedFromTheirHeaders) {
  PackFixture pack;
  auto& shots = pack.manifest["presets"][0]["shots"];
  // 40 minutes of silence: a few hundred kilobytes, 73 MiB decoded, over the clip limit.
  pack.writeClip("Audio/long.flac", int64_t(40) * 60 * pack_test::kRate, true);
  shots.push_back("Audio/long.flac");
  pack.write();
  // Headers depth is enough here: the decoded size has to come from what the header announces. The
  // problem is placed at the clip file, without a line.
  PackReport r = PackCheck::run(pack.folder(), PackCheck::Depth::Headers);
  EXPECT_TRUE(mentions(r, pack.file("Audio/long.flac").string(), "decodes to 73 MiB, more than the 64 MiB a clip may take", false))
      << listing(r);

  // Nine clips under the clip limit that pass the preset's 512 MiB together.
  shots = {"Audio/shot1.flac"};
  // One second of frames below the limit of a single clip, so none of the nine is refused by
  // itself. Together they come to just under 9 x 64 = 576 MiB, past the 512 MiB of a preset.
  const int64_t frames = Preset::kClipSamples - pack_test::kRate;
  for (int i = 0; i < 9; ++i) {
    pack.writeClip("Audio/big" + std::to_string(i) + ".flac", frames, true);
    shots.push_back("Audio/big" + std::to_string(i) + ".flac");
  }
  pack.write();
  r = PackCheck::run(pack.folder(), PackCheck::Depth::Headers);
  // Just the error of the whole preset, placed in the manifest. The list of shots was replaced
  // above, so the 40-minute clip, though still in the folder, no longer counts.
  EXPECT_EQ(r.errors(), 1) << listing(r);
  EXPECT_TRUE(mentions(r, pack.file("presets.json").string(), "more than the 512 MiB a preset may take", true))
      << listing(r);
}

TEST(PackCheck, APresetRefusesAClipPastTheLimitWithALogLineNamingTheFile) {
  // What a pack that skipped the check meets when the preset is loaded.
  PackFixture pack;
  pack.writeClip("Audio/long.flac", int64_t(40) * 60 * pack_test::kRate, true);
  qv::test::WorldOptions o;
  o.audio = false;
  qv::test::World w(o);
  Preset* preset = nullptr;
  w.build([&](qv::Runtime& rt) { preset = rt.createObject("P")->addComponent<Preset>(); });
  // The source and the file names must be set before load(), which reads the clips through them.
  preset->source = std::make_shared<const qv::Resources>(pack.folder());
  preset->shotFiles = {"Audio/shot1.flac", "Audio/long.flac"};
  EXPECT_FALSE(preset->load());
  // A refused clip keeps its place as an empty entry, so the other shots stay at the index of
  // their file name. The size is asserted because the next lines index into the list.
  ASSERT_EQ(preset->shots.size(), 2u);
  EXPECT_TRUE(preset->shots[0]);
  EXPECT_FALSE(preset->shots[1]);
  // 40 x 60 gives the 2400.0 s in the message, which also has the full path of the clip.
  EXPECT_TRUE(w.logged("cannot load clip " + pack.file("Audio/long.flac").string() +
                       ": Cannot decode audio data: its header gives 2400.0 s (73 MiB decoded), longer than the limit"));
}

}  // namespace
