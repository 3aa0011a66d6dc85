/*
 * Records the mixed output of a test world into a WAV folder and compares what lands on disk and
 * in the settings with what was rendered. RecorderWorld builds the scene with a looping tone; a
 * test then starts the recorder, steps the world so that audio blocks flow, stops, and reads the
 * file back. A finished recording is a 44-byte header with 16-bit samples, listed under numbered
 * settings keys. One more key marks a recording still open, and the next start uses it to repair a
 * file that was cut off.
 */
#include "app/recording/AudioListenerRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>

#include "platform/wav/WavFormat.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

namespace {

namespace fs = std::filesystem;
using qv::wav::WavInfo;

// A file that cannot be opened gives an empty vector, so the size checks of the callers fail
// before any byte is indexed.
std::vector<uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A world with the recorder on "Main Camera" and a looping tone, recordings going to
// `music` (the command line's --music-dir).
struct RecorderWorld {
  // The music folder is set before the scene is built, so the recorder finds it from its first
  // frame. A dataDir is passed when the settings must carry over from an earlier world.
  explicit RecorderWorld(const fs::path& music, const fs::path& dataDir = {}) {
    qv::test::WorldOptions options;
    options.dataDir = dataDir;
    world = std::make_unique<qv::test::World>(options);
    world->runtime().app().setMusicFolder(music);
    world->build([&](qv::Runtime& rt) {
      recorder = rt.createObject("Main Camera")->addComponent<AudioListenerRecorder>();
      // 4410 samples at 44100 Hz are 0.1 s, which holds exactly 44 cycles of 440 Hz, so the loop
      // joins without a click.
      auto clip = qv::Clip::create("tone", 4410, 1, 44100);
      std::vector<float> data(4410);
      for (size_t i = 0; i < data.size(); ++i) data[i] = 0.6f * std::sin(2 * 3.14159265f * 440 * float(i) / 44100);
      clip->setData(data, 0);
      auto* source = rt.createObject("Tone")->addComponent<qv::AudioSource>();
      source->setClip(clip);
      source->setLoop(true);
      source->play();
    });
    world->frame();
  }
  std::unique_ptr<qv::test::World> world;
  AudioListenerRecorder* recorder = nullptr;
};

TEST(AudioListenerRecorder, TheFileHoldsExactlyTheMixThatWasRendered) {
  qv::test::TempDir music;
  RecorderWorld w(music.path());
  // The tone plays for a while and takeAudio() throws that part away, so the audio taken after the
  // stop begins where the recording began.
  w.world->seconds(0.3);
  w.world->takeAudio();
  ASSERT_TRUE(w.recorder->StartRecording());
  EXPECT_TRUE(w.recorder->recOutput.load());
  w.world->seconds(1.5);
  w.recorder->StopRecording();
  const auto heard = w.world->takeAudio();
  // 44100 * 2 floats are one second of stereo. The 1.5 s recorded must exceed that, which keeps
  // the byte comparison below from passing on next to nothing.
  ASSERT_GT(heard.size(), 44100u * 2);

  const fs::path file = w.recorder->filepath;
  EXPECT_EQ(file.parent_path(), music.path());
  EXPECT_EQ(w.world->settings().getString("SavedSamplePath_0"), file.string());
  EXPECT_EQ(w.world->settings().getString("SavedSampleName_0"), w.recorder->filename);
  EXPECT_EQ(w.world->settings().getInt("SavedSampleNum"), 1);
  // The key is gone once a recording has been stopped in order; if it stayed, the next start would
  // take the file for an interrupted one.
  EXPECT_FALSE(w.world->settings().hasKey(AudioListenerRecorder::kOpenRecordingKey));

  const auto bytes = readAll(file);
  // Each float becomes two bytes. The expected bytes come from the same converter, so the
  // comparison can be exact instead of within a tolerance.
  std::vector<uint8_t> expected(heard.size() * 2);
  qv::wav::convertToPcm16(heard.data(), heard.size(), expected.data());
  ASSERT_EQ(bytes.size(), 44 + expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + 44));
}

TEST(AudioListenerRecorder, AStopBeforeAnyBlockLeavesAValidEmptyFile) {
  qv::test::TempDir music;
  RecorderWorld w(music.path());
  // No frame is stepped between start and stop, so no audio block reaches the file.
  ASSERT_TRUE(w.recorder->StartRecording());
  w.recorder->StopRecording();
  const auto bytes = readAll(w.recorder->filepath);
  ASSERT_EQ(bytes.size(), 44u);
  WavInfo info;
  ASSERT_TRUE(qv::wav::readWavHeader(w.recorder->filepath, info));
  EXPECT_EQ(info.dataBytes, 0u);
  // Byte 4 is the low byte of the RIFF size field, which counts the 36 header bytes after it plus
  // the data, here 36 + 0.
  EXPECT_EQ(bytes[4], 36);
  EXPECT_EQ(info.sampleRate, 44100);
}

TEST(AudioListenerRecorder, FileNamesFollowTheTwelveHourClock) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 6 mean July 2024. Hour 14 becomes 02,
  // and hour 0 becomes 12, not 00.
  t.tm_year = 124, t.tm_mon = 6, t.tm_mday = 3, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 9;
  EXPECT_EQ(AudioListenerRecorder::fileNameFor(t), "Quorvel_07-03-24_02-05-09.wav");
  t.tm_hour = 0;
  EXPECT_EQ(AudioListenerRecorder::fileNameFor(t), "Quorvel_07-03-24_12-05-09.wav");
}

TEST(AudioListenerRecorder, TakenNamesGetANumberAndOnlyAHundredSlotsAreListed) {
  qv::test::TempDir music;
  RecorderWorld w(music.path());
  std::set<std::string> names;
  for (int i = 0; i < 101; ++i) {
    // StartWriting is called directly to force the same name each round. That goes around
    // StartRecording, so the flag it leaves set is set here by hand before the stop.
    ASSERT_TRUE(w.recorder->StartWriting("Quorvel_same.wav"));
    w.recorder->recOutput.store(true);
    w.recorder->StopRecording();
    names.insert(w.recorder->filename);
  }
  EXPECT_EQ(names.size(), 101u);
  EXPECT_TRUE(names.count("Quorvel_same.wav"));
  EXPECT_TRUE(names.count("Quorvel_same_2.wav"));
  auto& s = w.world->settings();
  // Slots run from 0 to 99. The first file has no number and the second gets _2, so slot 99 holds
  // _100.
  EXPECT_EQ(s.getInt("SavedSampleNum"), 100);
  EXPECT_EQ(s.getString("SavedSampleName_99"), "Quorvel_same_100.wav");
  EXPECT_FALSE(s.hasKey("SavedSampleName_100"));
  EXPECT_TRUE(fs::exists(music.path() / "Quorvel_same_101.wav")) << "the 101st stays on disk, unlisted";
}

TEST(AudioListenerRecorder, AnInterruptedRecordingIsRepairedAndListedAtTheNextStart) {
  qv::test::TempDir music;
  qv::test::TempDir data;
  const fs::path file = music.path() / "Quorvel_cut.wav";
  {
    std::ofstream out(file, std::ios::binary);
    // The header claims no data, as in a file whose writer ended early. One second of stereo
    // frames (176400 bytes) and half a frame of 2 bytes follow; the repair must count the whole
    // frames and leave out the half.
    const auto h = qv::wav::wavHeader(44100, 0);
    out.write(reinterpret_cast<const char*>(h.data()), h.size());
    const std::vector<char> samples(4 * 44100 + 2, 3);
    out.write(samples.data(), static_cast<std::streamsize>(samples.size()));
  }
  {
    // This world ends with its block, before RecorderWorld opens the same data folder, so the key
    // has to travel through the stored settings.
    qv::test::WorldOptions options;
    options.dataDir = data.path();
    qv::test::World first(options);
    first.settings().setString(AudioListenerRecorder::kOpenRecordingKey, file.string());
  }
  RecorderWorld w(music.path(), data.path());
  auto& s = w.world->settings();
  EXPECT_EQ(s.getString("SavedSamplePath_0"), file.string());
  EXPECT_EQ(s.getString("SavedSampleName_0"), "Quorvel_cut.wav");
  EXPECT_FALSE(s.hasKey(AudioListenerRecorder::kOpenRecordingKey));
  WavInfo info;
  ASSERT_TRUE(qv::wav::readWavHeader(file, info));
  EXPECT_EQ(info.dataBytes, 4u * 44100);
  EXPECT_TRUE(w.world->logged("repaired the interrupted recording"));
}

TEST(AudioListenerRecorder, AMusicFolderThatCannotBeMadeFallsBackToTheDataFolder) {
  qv::test::TempDir music;
  { std::ofstream(music.path() / "file") << "x"; }
  // A plain file stands where a parent folder is needed, so making "below" fails whatever rights
  // the account has.
  RecorderWorld w(music.path() / "file" / "below");
  ASSERT_TRUE(w.recorder->StartRecording());
  w.recorder->StopRecording();
  EXPECT_EQ(fs::path(w.recorder->filepath).parent_path(), w.world->dataDir());
  EXPECT_TRUE(w.world->logged("cannot use the music folder"));
}

}  // namespace
