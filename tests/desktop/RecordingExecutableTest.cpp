// Mix recordings made through the real executable: a headless scripted session records into
// --music-dir what the offline render writes; a recording cut off by SIGKILL is repaired and
// listed at the next start; SIGTERM (like Ctrl-C) finishes the recording before the app quits.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/wav/WavFormat.h"
#include "platform/storage/Settings.h"
#include "tests/desktop/ChildProcess.h"
#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
constexpr int kBytesPerSecond = 44100 * 4;

fs::path writeScript(const fs::path& dir, const std::string& text) {
  const fs::path file = dir / "session.txt";
  std::ofstream(file) << text;
  return file;
}

std::vector<fs::path> recordingsIn(const fs::path& dir) {
  std::vector<fs::path> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".wav") out.push_back(e.path());
  return out;
}

std::vector<int16_t> samplesOf(const fs::path& file) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<int16_t> s(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(f, s.data(), info.frames);
  sf_close(f);
  return s;
}

TEST(RecordingExecutable, AScriptedHeadlessRecordingHoldsTheOfflineRenderFrameForFrame) {
  TempDir dir;
  const fs::path music = dir.path() / "music";
  const fs::path script = writeScript(dir.path(), "0.8 tap Beat1\n0.9 tap Bass2\n1.5 tap RecButton_Rec\n"
                                                   "3.5 tap RecButton_Rec\n4.0 tap RecClose\n");
  const fs::path mix = dir.path() / "mix.wav";
  auto r = runProgram({quorvelPath(), "--headless", "--script", script.string(), "--seconds", "5", "--out",
                       mix.string(), "--music-dir", music.string(), "--data-dir", (dir.path() / "data").string(),
                       "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto files = recordingsIn(music);
  ASSERT_EQ(files.size(), 1u) << r.output;
  wav::WavInfo info;
  ASSERT_TRUE(wav::readWavHeader(files[0], info));
  EXPECT_EQ(info.dataBytes + 44, fs::file_size(files[0]));

  const auto rec = samplesOf(files[0]);
  const auto out = samplesOf(mix);
  // Two seconds between the presses, give or take a frame of the app and a block.
  ASSERT_NEAR(static_cast<double>(rec.size()) / 2 / 44100, 2.0, 0.03);
  // The recording is a stretch of the render. Both are made from the same floats, by two
  // conversions: the recorder truncates f * 32767 toward zero, the render's file is written at
  // full scale (rounded at 2^31, then floored to 16 bits), which puts its negative samples
  // one or two steps lower (measured: positive samples differ by 0 or 1 step, negative ones
  // by 1 or 2). Any other difference, a lost or doubled block or a shifted frame, breaks the
  // match.
  auto sameFloat = [](int16_t recorded, int16_t rendered) {
    const int d = int(recorded) - int(rendered);
    return rendered >= 0 ? (d == 0 || d == -1) : (d == 1 || d == 2 || (rendered > -4 && d == 0));
  };
  auto matchesAt = [&](size_t frame) {
    if ((frame + rec.size() / 2) * 2 > out.size()) return false;
    for (size_t i = 0; i < rec.size(); ++i)
      if (!sameFloat(rec[i], out[frame * 2 + i])) return false;
    return true;
  };
  size_t found = SIZE_MAX;
  for (size_t frame = 0; frame * 2 < out.size() && found == SIZE_MAX; ++frame)
    if (matchesAt(frame)) found = frame;
  ASSERT_NE(found, SIZE_MAX) << "the recording is not a stretch of the render";
  EXPECT_NEAR(static_cast<double>(found) / 44100, 1.5, 0.03) << "it starts at the first press";
  int loud = 0;
  for (int16_t s : rec) loud += std::abs(s) > 1000;
  EXPECT_GT(loud, 1000) << "the beat is in it";
}

TEST(RecordingExecutable, TheHeaderCarriesTheOutputRate) {
  TempDir dir;
  const fs::path script = writeScript(dir.path(), "0.8 tap RecButton_Rec\n1.3 tap RecButton_Rec\n");
  auto r = runProgram({quorvelPath(), "--headless", "--script", script.string(), "--seconds", "1.5", "--out",
                       (dir.path() / "mix.wav").string(), "--rate", "48000", "--music-dir",
                       (dir.path() / "music").string(), "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto files = recordingsIn(dir.path() / "music");
  ASSERT_EQ(files.size(), 1u);
  wav::WavInfo info;
  ASSERT_TRUE(wav::readWavHeader(files[0], info));
  EXPECT_EQ(info.sampleRate, 48000);
  EXPECT_NEAR(double(info.dataBytes) / (48000 * 4), 0.5, 0.03);
}

TEST(RecordingExecutable, AFullDiskEndsTheRecordingWithAValidListedFileAndAMessage) {
  TempDir dir;
  const fs::path script = writeScript(dir.path(), "0.7 tap Beat1\n0.8 tap RecButton_Rec\n");
  const fs::path music = dir.path() / "music";
  // A file size limit stands in for a full disk: 1000 blocks, of 512 bytes in dash and of 1024
  // in bash (2.9 or 5.8 s of audio). It also bounds the interface dump, which stays well under.
  std::string command = "ulimit -f 1000 && exec";
  for (const std::string& a :
       {quorvelPath(), std::string("--headless"), std::string("--script"), script.string(), std::string("--seconds"),
        std::string("7"), std::string("--no-probe"), std::string("--dump-ui"), (dir.path() / "ui.json").string(),
        std::string("--music-dir"),
        music.string(), std::string("--data-dir"), (dir.path() / "data").string()})
    command += " '" + a + "'";
  auto r = runProgram({"sh", "-c", command});
  const auto files = recordingsIn(music);
  ASSERT_EQ(files.size(), 1u) << r.output;
  EXPECT_NE(r.output.find("Recording stopped early"), std::string::npos) << r.output;
  wav::WavInfo info;
  ASSERT_TRUE(wav::readWavHeader(files[0], info));
  EXPECT_EQ(uintmax_t(info.dataBytes) + 44, fs::file_size(files[0]));
  EXPECT_GT(info.dataBytes, uint32_t(kBytesPerSecond / 2));
  EXPECT_LE(fs::file_size(files[0]), 1000u * 1024);
  Settings settings(Settings::fileIn(dir.path() / "data"));
  EXPECT_EQ(settings.getString("SavedSamplePath_0"), files[0].string());
  // The screen says so, and the record button is idle again.
  std::string note, display;
  const auto tree = nlohmann::json::parse(std::ifstream(dir.path() / "ui.json"));
  for (const auto& o : tree["objects"]) {
    if (o["path"] == "UI Root/RecNote" && o.value("active", false)) note = o.value("text", "");
    if (o["path"] == "UI Root/Transport/RecButton_Rec/Display") display = o.value("text", "");
  }
  EXPECT_NE(note.find("stopped early"), std::string::npos) << note;
  EXPECT_EQ(display, "REC");
}

// A real-time headless run that records from 1 s on, started in `dir`.
std::vector<std::string> recordingRun(const fs::path& dir) {
  const fs::path script = writeScript(dir, "0.7 tap Beat1\n1.0 tap RecButton_Rec\n");
  return {quorvelPath(), "--headless", "--script", script.string(), "--seconds", "60", "--music-dir",
          (dir / "music").string(), "--data-dir", (dir / "data").string(), "--no-probe"};
}

// Waits for the running recording's file to hold `bytes` of audio (the test waits for the
// app's progress, not for a time of its own).
fs::path awaitRecording(const fs::path& music, uintmax_t bytes, ChildProcess& app) {
  for (int i = 0; i < 3000; ++i) {
    const auto files = recordingsIn(music);
    std::error_code ec;
    if (files.size() == 1 && fs::file_size(files[0], ec) >= 44 + bytes) return files[0];
    if (app.wait(std::chrono::milliseconds(10))) break;
  }
  return {};
}

TEST(RecordingExecutable, AKilledRecordingIsRepairedAndListedAtTheNextStart) {
  TempDir dir;
  fs::path file;
  uintmax_t sizeAtKill = 0;
  wav::WavInfo before;
  {
    ChildProcess app(recordingRun(dir.path()), {});
    ASSERT_TRUE(app.started()) << app.startError();
    file = awaitRecording(dir.path() / "music", 3 * kBytesPerSecond, app);
    ASSERT_FALSE(file.empty()) << app.output();
    ::kill(app.pid(), SIGKILL);
    app.stop();
    sizeAtKill = fs::file_size(file);
    ASSERT_TRUE(wav::readWavHeader(file, before));
  }
  // The header the writer refreshed about once a second already makes a playable file with
  // all but the last second.
  EXPECT_GE(uintmax_t(before.dataBytes) + kBytesPerSecond + 44, sizeAtKill);
  EXPECT_GT(before.dataBytes, 0u);
  std::printf("killed: %.2f s on disk, %.2f s in the header before the repair\n",
              double(sizeAtKill - 44) / kBytesPerSecond, double(before.dataBytes) / kBytesPerSecond);

  auto again = runProgram({quorvelPath(), "--headless", "--seconds", "1.5", "--music-dir",
                           (dir.path() / "music").string(), "--data-dir", (dir.path() / "data").string()});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("repaired the interrupted recording"), std::string::npos) << again.output;
  wav::WavInfo after;
  ASSERT_TRUE(wav::readWavHeader(file, after));
  EXPECT_EQ(uintmax_t(after.dataBytes) + 44, fs::file_size(file));
  EXPECT_GE(after.dataBytes, before.dataBytes);
  Settings settings(Settings::fileIn(dir.path() / "data"));
  EXPECT_EQ(settings.getString("SavedSamplePath_0"), file.string());
  EXPECT_FALSE(settings.hasKey("SavedSampleName_1"));
}

// A relative --music-dir used to be stored as given: started from another folder, Play said the
// recording "is not there any more" and Delete dropped the entry but left the file.
TEST(RecordingExecutable, ARecordingMadeWithARelativeFolderPlaysAndDeletesFromAnotherFolder) {
  TempDir dir;
  const fs::path here = dir.path() / "here", elsewhere = dir.path() / "elsewhere";
  fs::create_directories(here);
  fs::create_directories(elsewhere);
  const std::string data = (dir.path() / "data").string();
  auto runIn = [&](const fs::path& cwd, const std::string& musicDir, const std::string& script) {
    const fs::path file = writeScript(dir.path(), script);
    std::string command = "cd '" + cwd.string() + "' && exec '" + quorvelPath() + "' --headless --seconds 3 --out '" +
                          (dir.path() / "mix.wav").string() + "' --script '" + file.string() + "' --music-dir '" +
                          musicDir + "' --data-dir '" + data + "'";
    return runProgram({"/bin/sh", "-c", command});
  };
  auto made = runIn(here, "rec", "0.8 tap Beat1\n1.0 tap RecButton_Rec\n2.0 tap RecButton_Rec\n2.5 tap RecClose\n");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const auto files = recordingsIn(here / "rec");
  ASSERT_EQ(files.size(), 1u) << made.output;
  EXPECT_EQ(Settings(Settings::fileIn(data)).getString("SavedSamplePath_0"), files[0].string());

  auto played = runIn(elsewhere, (here / "rec").string(), "0.5 tap RecButton_Open\n1.0 tap Rec0/PlayButton\n");
  ASSERT_EQ(played.exitCode, 0) << played.output;
  EXPECT_EQ(played.output.find("is not there any more"), std::string::npos) << played.output;

  auto deleted = runIn(elsewhere, (here / "rec").string(), "0.5 tap RecButton_Open\n1.0 tap Rec0/Delete\n1.5 tap DeleteOk\n");
  ASSERT_EQ(deleted.exitCode, 0) << deleted.output;
  EXPECT_FALSE(fs::exists(files[0])) << deleted.output;
  EXPECT_NE(deleted.output.find("Recording: deleted " + files[0].string()), std::string::npos) << deleted.output;
  EXPECT_FALSE(Settings(Settings::fileIn(data)).hasKey("SavedSampleName_0"));
}

// SIGTERM, and SIGHUP from a terminal that was closed (which used to end the app at once, exit
// 129, the header stale until the next start).
TEST(RecordingExecutable, SigtermAndSighupFinishTheRecordingBeforeTheAppQuits) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    ChildProcess app(recordingRun(dir.path()), {});
    ASSERT_TRUE(app.started()) << app.startError();
    const fs::path file = awaitRecording(dir.path() / "music", 2 * kBytesPerSecond, app);
    ASSERT_FALSE(file.empty()) << app.output();
    const uintmax_t seen = fs::file_size(file);
    ASSERT_EQ(::kill(app.pid(), signal), 0);
    EXPECT_EQ(app.wait(std::chrono::seconds(20)), std::optional<int>(0)) << app.output();
    app.stop();
    EXPECT_NE(app.output().find("quitting on signal " + std::to_string(signal)), std::string::npos) << app.output();
    wav::WavInfo info;
    ASSERT_TRUE(wav::readWavHeader(file, info));
    EXPECT_EQ(uintmax_t(info.dataBytes) + 44, fs::file_size(file)) << "the header counts every sample";
    EXPECT_GE(fs::file_size(file), seen);
    Settings settings(Settings::fileIn(dir.path() / "data"));
    EXPECT_EQ(settings.getString("SavedSamplePath_0"), file.string());
    EXPECT_FALSE(settings.hasKey("RecordingInProgress"));
  }
}

}  // namespace
}  // namespace qv::test
