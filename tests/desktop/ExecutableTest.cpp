/*
 * Runs the built program as a separate process and judges it from outside, by its exit code, its
 * printed output and the files it leaves behind. Each test gives the program a temporary data
 * folder, so stored settings do not leak from one test to the next. Time within a run is set with
 * --seconds, and input comes from small script files of timed actions. What the program writes is
 * read back with other means: libsndfile for the mix, a JSON parser for the interface dump and the
 * raw header bytes for the picture. Most checks print the whole output when they fail.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/app/loops/PackFixture.h"
#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/harness/TestPaths.h"

namespace qv::test {
namespace {

// The base case for the tests below: a run with no window that ends by itself and reports success.
TEST(Executable, HeadlessRunQuitsAfterTheGivenSeconds) {
  TempDir data;
  auto r = runProgram({quorvelPath(), "--headless", "--seconds", "0.5", "--data-dir", data.path().string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Ctrl+Q quits as the desktop's programs do, in a headless run as in a window, however long
// the run was meant to last.
TEST(Executable, CtrlQQuits) {
  TempDir data;
  auto script = data.path() / "quit.txt";
  // Ctrl is never let go in the script, so it is still held when Q goes down a tenth of a second
  // later. That makes the two keys a combination.
  std::ofstream(script) << "0.6 key Ctrl down\n0.7 key Q down\n";
  const auto started = std::chrono::steady_clock::now();
  auto r = runProgram({quorvelPath(), "--headless", "--seconds", "60", "--script", script.string(), "--data-dir",
                       data.path().string()});
  // The script asks to quit at 0.7 s and the run would last 60 s. A limit of 30 s lies far from
  // both, so a slow machine does not fail the test.
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("quitting on Ctrl+Q"), std::string::npos) << r.output;
  EXPECT_LT(spent, 30) << "the run went on to its --seconds";
}

// The start scene's wait decodes the stored preset; the main screen says once when its first
// preset is in place, and how long after launch.
TEST(Executable, TheStartDecodesTheFirstPresetAndTheMainScreenSaysWhenItPlays) {
  TempDir data;
  // --verbose is needed because the decoding line belongs to the trace, which is not printed by
  // default.
  auto r = runProgram(
      {quorvelPath(), "--headless", "--seconds", "1", "--verbose", "--data-dir", data.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const size_t ahead = r.output.find("decoding preset 0 ahead (");
  const size_t ready = r.output.find("first preset ready ");
  ASSERT_NE(ahead, std::string::npos) << r.output;
  ASSERT_NE(ready, std::string::npos) << r.output;
  // The decoding has to be announced before the preset is reported ready. The other order would
  // mean that the start scene's wait did not do the work ahead.
  EXPECT_LT(ahead, ready);
  EXPECT_NE(r.output.find(" s after launch: ", ready), std::string::npos) << r.output;
  // Searching from one character past the first hit finds only a second message.
  EXPECT_EQ(r.output.find("first preset ready ", ready + 1), std::string::npos) << "said twice";
}

// stderr: milestones, warnings and errors by default; the components' trace only with
// --verbose; nothing with --quiet.
TEST(Executable, TheTraceReachesStderrOnlyWithVerbose) {
  TempDir data;
  // Runs the same one-second session each time, so the extra options are the only difference on
  // the command line. The three runs share one data folder.
  auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> argv = {quorvelPath(), "--headless", "--seconds", "1", "--data-dir", data.path().string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return runProgram(argv);
  };
  // Without options the info milestones appear, but neither the debug tag nor the text of a known
  // trace line does.
  auto plain = run({});
  ASSERT_EQ(plain.exitCode, 0) << plain.output;
  EXPECT_NE(plain.output.find("[info] first preset ready "), std::string::npos) << plain.output;
  EXPECT_EQ(plain.output.find("[debug]"), std::string::npos) << plain.output;
  EXPECT_EQ(plain.output.find("decoding preset"), std::string::npos) << plain.output;

  auto verbose = run({"--verbose"});
  ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("[debug] decoding preset 0 ahead ("), std::string::npos) << verbose.output;
  EXPECT_NE(verbose.output.find("[info] first preset ready "), std::string::npos) << verbose.output;

  // Both options are given on purpose: --quiet wins over --verbose.
  auto quiet = run({"--quiet", "--verbose"});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("[debug]"), std::string::npos) << quiet.output;
  EXPECT_EQ(quiet.output.find("[info]"), std::string::npos) << quiet.output;
}

TEST(Executable, AHeadlessRunProbesTheInternetOnlyWhenAskedTo) {
  TempDir data;
  // A server on this machine stands in for the internet and counts requests, so the test needs no
  // network and can tell whether a probe was sent.
  LoopbackServer server;
  auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> args{quorvelPath(), "--headless", "--seconds", "1", "--data-dir", data.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = runProgram(args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  };
  // Without a probe address a headless run leaves the probe off and says so in its trace.
  EXPECT_NE(run({"--verbose"}).find("internet probe: off"), std::string::npos);
  // --no-probe wins even when an address is given, so the server must have seen nothing by now.
  run({"--probe-url", server.url("/hello"), "--no-probe"});
  EXPECT_EQ(server.requestsServed(), 0);
  run({"--probe-url", server.url("/hello")});
  // At least one request, not exactly one: how often the program probes within a second is not
  // settled here.
  EXPECT_GE(server.requestsServed(), 1);
}

TEST(Executable, OfflineRenderWritesTheMixAndReportsItsSpeed) {
  TempDir data;
  auto wav = data.path() / "mix.wav";
  // With --out the sound is rendered to a file instead of being played. The report at the end is
  // printed even under --quiet.
  auto r = runProgram({quorvelPath(), "--headless", "--seconds", "3", "--out", wav.string(), "--data-dir",
                       data.path().string(), "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The last line says how much was rendered and how fast.
  std::string out = r.output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // Takes the text after the last line break, the trailing ones being gone already. If no break is
  // left, find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the last line.
  std::string last = out.substr(out.find_last_of('\n') + 1);
  // rfind with position 0 can match only at the very start, so this is a prefix check.
  EXPECT_EQ(last.rfind("rendered 3.0 s of audio in ", 0), 0u) << last;
  EXPECT_NE(last.find("x real time)"), std::string::npos) << last;
  SF_INFO info{};
  SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // Three seconds are 132300 frames. The tolerance of 256 frames, about 6 ms, leaves room for a
  // render that does not stop on the exact frame.
  EXPECT_NEAR(static_cast<double>(info.frames), 3 * 44100.0, 256);
  sf_close(f);
}

TEST(Executable, BadCommandLinesStopWithAMessage) {
  // One bad command line, the exit code it must give and a text its output must contain.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  TempDir data;
  auto badScript = data.path() / "bad.txt";
  std::ofstream(badScript) << "0.5 tap Beat1\n1 jump Beat1\n";
  for (const Case& c : {
           // The codes follow the kind of mistake. 109 is an option that does not exist, and 105
           // is a known option with a value it refuses. 1 is a command line that reads well but
           // cannot be carried out, such as --out without a length or a scene that is not there.
           Case{{"--help"}, 0, "--headless"},
           Case{{"--no-such-option"}, 109, "no-such-option"},
           Case{{"--headless", "--out", "/tmp/x.wav"}, 1, "--out needs --seconds"},
           Case{{"--headless", "--seconds", "1", "--scene", "nowhere"}, 1, "no scene named nowhere"},
           // What the audio engine takes, and each mistake in its own words.
           Case{{"--block", "8192"}, 105, "--block: takes 16 to 4096 frames"},
           Case{{"--block", "8"}, 105, "--block: takes 16 to 4096 frames"},
           Case{{"--block", "256k"}, 105, "--block: takes a whole number of frames, got \"256k\""},
           Case{{"--rate", "1000"}, 105, "--rate: takes 8000 to 192000 Hz"},
           Case{{"--seconds", "0"}, 105, "--seconds: must be above 0 seconds, got 0"},
           Case{{"--seconds", "-3"}, 105, "--seconds: must be above 0 seconds, got -3"},
           Case{{"--seconds", "soon"}, 105, "--seconds: takes a number of seconds, got \"soon\""},
           Case{{"--seed", "-1"}, 105, "--seed: takes a whole number"},
           Case{{"--window", "720"}, 105, "--window: takes WIDTHxHEIGHT"},
           Case{{"--quantize", "sometimes"}, 105, "--quantize: sometimes not in {off,beat,bar}"},
           Case{{"--keylock", "maybe"}, 105, "--keylock: maybe not in {on,off}"},
           Case{{"--link", "maybe"}, 105, "--link: maybe not in {on,off}"},
           Case{{"--headless", "--seconds", "1", "--script", badScript.string()}, 1, "line 2: unknown action"},
       }) {
    std::vector<std::string> argv{quorvelPath()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The data folder is added to every case, so even a run that got further than expected would
    // keep its files in the temporary folder.
    argv.insert(argv.end(), {"--data-dir", data.path().string()});
    auto r = runProgram(argv);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ": " << r.output;
    const size_t at = r.output.find(c.says);
    ASSERT_NE(at, std::string::npos) << r.output;
    // The help text may name an option several times, so it is left out of the check that a
    // message is printed once.
    if (c.args[0] != "--help") {
      EXPECT_EQ(r.output.find(c.says, at + 1), std::string::npos) << "printed twice: " << r.output;
    }
  }
}

// Mean square of the first channel of a 16-bit stereo WAV between two times.
double meanSquare(const std::filesystem::path& wav, double from, double to) {
  // Gives -1 when the file cannot be opened or the range holds no frames. A mean square is never
  // negative, so -1 cannot be mistaken for silence.
  SF_INFO info{};
  SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
  if (!f) return -1;
  // Times become frame numbers at the file's own rate. At 44100 Hz the range 1.0 to 2.5 starts at
  // frame 44100 and is 66150 frames long.
  const auto start = static_cast<sf_count_t>(from * info.samplerate);
  const auto n = static_cast<sf_count_t>((to - from) * info.samplerate);
  // The samples of all channels are interleaved, so the buffer needs frames times channels values.
  // sf_readf_float below counts in frames, not in values.
  std::vector<float> frames(static_cast<size_t>(n * info.channels));
  sf_seek(f, start, SEEK_SET);
  const sf_count_t got = sf_readf_float(f, frames.data(), n);
  sf_close(f);
  double sum = 0;
  // Stepping by the channel count picks the first channel. Only the frames really read are summed
  // and divided by, so a range that runs past the end of the file is not diluted with zeros.
  for (sf_count_t i = 0; i < got; ++i) sum += double(frames[size_t(i * info.channels)]) * frames[size_t(i * info.channels)];
  return got > 0 ? sum / double(got) : -1;
}

TEST(Executable, AMicFileIsTheMicrophoneOfAMicrophonePad) {
  TempDir data;
  const auto tone = data.path() / "voice.wav";
  // Makes three seconds of a 300 Hz tone, mono at 22050 Hz, so the file has another rate and
  // channel count than the mix. The sox program must be installed for this test.
  ASSERT_EQ(std::system(("sox -n -r 22050 -c 1 -b 16 " + tone.string() + " synth 3 sine 300 vol 0.5").c_str()), 0);
  const auto script = data.path() / "mic.txt";
  // A take from 3.5 s (half a second after the tap) to 5 s, then played back from 6 s.
  std::ofstream(script) << "3 tap M1\n5 tap M1\n6 tap M1\n";
  const auto wav = data.path() / "mix.wav";
  auto r = runProgram({quorvelPath(), "--headless", "--seconds", "8", "--verbose", "--out", wav.string(), "--mic-file",
                       tone.string(), "--script", script.string(), "--data-dir", data.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("microphone: " + tone.string()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Test input"), std::string::npos) << "the pad took the file's device";
  // This window closes before the first tap at 3 s, so it measures the mix without the take.
  const double quiet = meanSquare(wav, 1.0, 2.5);
  // The take lasts 1.5 s, from 3.5 to 5, so its playback from 6 s runs to about 7.5 s. The window
  // from 6.3 to 7.2 lies inside it and stays clear of both ends.
  const double playback = meanSquare(wav, 6.3, 7.2);
  // A sine at half volume has a mean square of 0.5 * 0.5 / 2 = 0.125. The limit of 0.005 is a 25th
  // of that, so the take may come back a good deal quieter. The comparison below then shows that
  // the level is not just the background.
  EXPECT_GT(playback, 0.005) << "the take plays back";
  EXPECT_GT(playback, 20 * quiet);

  // The script is a text file, so it exists but holds no sound. The run must stop and name the
  // option together with the file.
  auto bad = runProgram({quorvelPath(), "--headless", "--seconds", "1", "--mic-file", script.string(), "--data-dir",
                         data.path().string()});
  EXPECT_EQ(bad.exitCode, 1) << bad.output;
  EXPECT_NE(bad.output.find("--mic-file " + script.string() + ": "), std::string::npos) << bad.output;
}

TEST(Executable, CheckPackPassesTheBuiltInLibraryAndListsEveryProblemOfABadPack) {
  auto good = runProgram({quorvelPath(), "--check-pack", assetsDir().string()});
  EXPECT_EQ(good.exitCode, 0) << good.output;
  EXPECT_NE(good.output.find(" is good: 6 presets, 474 clips, 0 warnings"), std::string::npos) << good.output;

  pack_test::PackFixture pack;
  // Three separate faults go into one pack: a clip that is not there, a bar count given as a word
  // and, below, a sound file with unreadable contents. The check has to report all three in one go
  // instead of stopping at the first.
  pack.manifest["presets"][0]["groups"][0]["clips"][1] = "Audio/gone.flac";
  pack.manifest["presets"][0]["bars"] = "four";
  pack.write();
  // The truncating open leaves nothing of the file but this word, so the file is found but cannot
  // be decoded.
  std::ofstream(pack.file("Audio/vox2.flac"), std::ios::trunc) << "garbage";
  const std::string manifest = pack.file("presets.json").string();
  auto bad = runProgram({quorvelPath(), "--check-pack", pack.folder().string()});
  EXPECT_EQ(bad.exitCode, 1) << bad.output;
  for (const std::string& line : std::vector<std::string>{
           manifest + ":", "error: no such file in the pack: Audio/gone.flac\n",
        "error: \"bars\" must be a whole number of bars (1 to 64), not \"four\"\n", pack.file("Audio/vox2.flac").string() + ": error: ",
        "sound pack " + pack.folder().string() + ": 3 errors, 0 warnings\n"}) {
    EXPECT_NE(bad.output.find(line), std::string::npos) << line << " in\n" << bad.output;
  }
  // A number no double holds used to end both the check and the app on an uncaught exception.
  std::string text = pack.manifest.dump(2);
  // The number is patched into the text because a double ends near 1.8e308 and the JSON object
  // could not hold 1e999. The 14 is the length of the replaced piece, "bars": "four" with its
  // quotes and the space that dump(2) writes after the colon.
  text.replace(text.find("\"bars\": \"four\""), 14, "\"bars\": 1e999");
  pack.writeText(text);
  auto overflow = runProgram({quorvelPath(), "--check-pack", pack.folder().string()});
  EXPECT_EQ(overflow.exitCode, 1) << overflow.output;
  EXPECT_NE(overflow.output.find("error: not valid JSON: \"bars\": 1e999 is out of range"), std::string::npos)
      << overflow.output;
  TempDir data;
  // The same pack that fails the check with code 1 must not stop the app: it starts with the
  // built-in sounds and ends with 0.
  auto played = runProgram({quorvelPath(), "--headless", "--seconds", "1", "--data-dir", data.path().string(), "--pack",
                            pack.folder().string()});
  EXPECT_EQ(played.exitCode, 0) << played.output;
  EXPECT_NE(played.output.find("playing the built-in sounds"), std::string::npos) << played.output;
  auto missing = runProgram({quorvelPath(), "--check-pack", (pack.folder() / "nowhere").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("nowhere: error: no such folder"), std::string::npos) << missing.output;
}

TEST(Executable, PackOptionPlaysAGoodPackAndFallsBackFromABadOne) {
  pack_test::PackFixture pack;
  TempDir data;
  // The good and the missing pack are run with the same options and the same data folder, so only
  // the pack's folder differs.
  auto run = [&](const std::filesystem::path& folder) {
    return runProgram({quorvelPath(), "--headless", "--seconds", "1.5", "--data-dir", data.path().string(), "--pack",
                       folder.string()});
  };
  auto good = run(pack.folder());
  EXPECT_EQ(good.exitCode, 0) << good.output;
  EXPECT_NE(good.output.find("sound pack " + pack.folder().string() + ": 1 presets, 44 clips"), std::string::npos)
      << good.output;
  // The folder is missing, which counts as one error. The app reports the reason, names the
  // fallback and still ends with 0.
  auto bad = run(pack.folder() / "nowhere");
  EXPECT_EQ(bad.exitCode, 0) << bad.output;
  EXPECT_NE(bad.output.find("nowhere: error: no such folder"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("not loaded (1 error); playing the built-in sounds"), std::string::npos) << bad.output;
}

TEST(Executable, FilesThatCannotBeWrittenAtQuitFailTheRun) {
  TempDir data;
  // A folder that cannot be made, whoever runs the test: its parent is a file.
  const auto blocked = data.path() / "a-file";
  std::ofstream(blocked) << "not a folder";
  const std::string target = (blocked / "out").string();
  // Each option is tried in a run of its own, so each failed write must turn the exit code to 1 by
  // itself.
  for (const char* option : {"--screenshot", "--dump-ui"}) {
    auto r = runProgram({quorvelPath(), "--headless", "--seconds", "0.3", option, target, "--data-dir",
                         data.path().string()});
    EXPECT_EQ(r.exitCode, 1) << option << ": " << r.output;
    EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;
  }
}

// Failures that used to exit 0: a screenshot into a folder that is not there (root made the
// folder), an assets folder that is not there (thousands of word warnings instead), one that
// is not an assets folder. Each stops the start with one message and exit code 1.
TEST(Executable, AStartThatCannotWorkStopsWithOneMessage) {
  TempDir data;
  // Two different faults: this folder exists but has nothing in it, while "nowhere" is only a path
  // and is never made.
  const auto empty = data.path() / "empty";
  std::filesystem::create_directories(empty);
  const std::string nowhere = (data.path() / "nowhere").string();
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  for (const Case& c : {
           // The first case checks the full message with option, path and reason, and the second
           // only the reason. The last expects the missing files to be listed by name, so the
           // reader learns what an assets folder needs.
           Case{{"--screenshot", nowhere + "/x.png"}, "--screenshot " + nowhere + "/x.png: cannot write there: there is no folder " + nowhere},
           Case{{"--dump-ui", nowhere + "/ui.json"}, "there is no folder " + nowhere},
           Case{{"--assets", nowhere}, "the assets folder " + nowhere + " is not there"},
           Case{{"--assets", empty.string()}, "the assets folder " + empty.string() +
                                                  " is not usable: it has no presets.json, Languages.txt, "
                                                  "Languages/EN.txt, atlas/main.json"},
       }) {
    std::vector<std::string> argv{quorvelPath(), "--headless", "--seconds", "0.5", "--data-dir", data.path().string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = runProgram(argv);
    EXPECT_EQ(r.exitCode, 1) << c.args[0] << ": " << r.output;
    const size_t at = r.output.find(c.says);
    ASSERT_NE(at, std::string::npos) << r.output;
    // The same message must not come a second time, for example once from the check and once from
    // a later step that meets the same fault.
    EXPECT_EQ(r.output.find(c.says, at + 1), std::string::npos) << "said twice: " << r.output;
    // This text would mean that the program went on to look up words without any word file loaded.
    EXPECT_EQ(r.output.find("No Keys yet!"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(nowhere)) << "no folder is made for it";
  }
}

// The shipped assets with one spoilt word file: a line that is no "key: word" at its top.
TEST(Executable, ABadWordFileIsOneLineNamingItAndTheAppPlaysOn) {
  const char* assets = std::getenv("QUORVEL_ASSETS");
  ASSERT_NE(assets, nullptr);
  TempDir dir;
  const auto copy = dir.path() / "assets";
  std::filesystem::create_directories(copy / "Languages");
  // Everything but the word files is linked rather than copied, which is quick and leaves the
  // shipped assets untouched. Languages has to be a real folder, since one file in it will differ.
  for (const auto& e : std::filesystem::directory_iterator(assets)) {
    if (e.path().filename() != "Languages") std::filesystem::create_symlink(e.path(), copy / e.path().filename());
  }
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(assets) / "Languages")) {
    // EN.txt is left out here because it is written anew below. Opening a link to it for writing
    // would change the shipped file.
    if (e.path().filename() != "EN.txt") std::filesystem::create_symlink(e.path(), copy / "Languages" / e.path().filename());
  }
  {
    // The braces close both streams before the program starts, so the new file is complete on disk
    // when it is read.
    std::ifstream in(std::filesystem::path(assets) / "Languages" / "EN.txt", std::ios::binary);
    std::ofstream out(copy / "Languages" / "EN.txt", std::ios::binary);
    out << "this line has no colon\n" << in.rdbuf();
  }
  // Sets the locale for the run, so the tester's own language settings do not decide which word
  // file is read.
  auto r = runProgram({quorvelPath(), "--headless", "--seconds", "1", "--data-dir", (dir.path() / "data").string(),
                       "--assets", copy.string()},
                      {"LANG=C.UTF-8", "LANGUAGE="});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string line = "Incorrect file format! Languages/EN.txt line 1: \"this line has no colon\"";
  const size_t at = r.output.find(line);
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Incorrect file format", at + 1), std::string::npos) << "repeated: " << r.output;
  // The reader must skip the bad line and go on. If it gave up there, lookups of the keys below it
  // would fail with this message.
  EXPECT_EQ(r.output.find("Wrong Key!"), std::string::npos) << "the other keys are read: " << r.output;
}

// When no sound card opens, the window says so over the hint line; a run on the offline device
// (--out) has its sound and no banner.
TEST(Executable, ABannerSaysSoWhenNoAudioDeviceCouldBeOpened) {
  TempDir data;
  auto dump = data.path() / "ui.json";
  // SDL is told to use a driver that does not exist, so opening the sound output fails on any
  // machine. The English locale fixes the language the banner is compared in.
  auto r = runProgram({quorvelPath(), "--headless", "--seconds", "1.2", "--dump-ui", dump.string(), "--data-dir",
                       data.path().string(), "--no-probe"},
                      {"SDL_AUDIODRIVER=no-such-driver", "LC_ALL=en_US.UTF-8"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dump);
  const auto doc = nlohmann::json::parse(in);
  // Stays empty when the dump has no such object, so a missing banner fails the comparison just as
  // a wrong text does.
  std::string banner;
  for (const auto& o : doc["objects"])
    if (o["path"] == "UI Root/NoSound/text") banner = o.value("text", "");
  EXPECT_EQ(banner, "No sound: no audio device could be opened");

  auto offline = data.path() / "offline.json";
  auto wav = data.path() / "mix.wav";
  // The driver name is just as unusable here, but the sound goes to the file and needs no card.
  auto quiet = runProgram({quorvelPath(), "--seconds", "1.2", "--out", wav.string(), "--dump-ui", offline.string(),
                           "--data-dir", data.path().string(), "--quiet"},
                          {"SDL_AUDIODRIVER=no-such-driver"});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  std::ifstream in2(offline);
  const auto doc2 = nlohmann::json::parse(in2);
  // The banner object must be absent from the dump altogether, not merely inactive.
  for (const auto& o : doc2["objects"]) EXPECT_NE(o["path"], "UI Root/NoSound") << "a banner on the offline device";
}

// --scale 2: the picture has twice the pixels of the window asked for, and the interface
// takes the window's shape (a landscape window gets the landscape canvas).
TEST(Executable, ScaleTwoDrawsTheWindowAtTwiceThePixels) {
  TempDir data;
  auto shot = data.path() / "shot.png";
  auto dump = data.path() / "ui.json";
  // The window is 640 x 360, and scale 2 makes the picture 1280 x 720. The canvas is 1920 x 1080
  // in both log and dump, so it follows the window's shape and not its pixel count.
  auto r = runProgram({quorvelPath(), "--headless", "--seconds", "1.2", "--window", "640x360", "--scale", "2",
                       "--screenshot", shot.string(), "--dump-ui", dump.string(), "--data-dir", data.path().string(),
                       "--no-probe"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("display scale 2.00 (--scale)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("screen layout: landscape, 1920 x 1080"), std::string::npos) << r.output;
  std::ifstream png(shot, std::ios::binary);
  // A PNG starts with 8 signature bytes, then the length and type of its first chunk at 4 bytes
  // each, so the width is at byte 16 and the height at byte 20. The zeros make an unreadable file
  // show up as size 0.
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  // The numbers are stored with the highest byte first. 1280 is the bytes 0, 0, 5, 0, and 5 << 8
  // gives 1280; 720 is 0, 0, 2, 208, which is 512 + 208.
  const int width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
  const int height = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  std::ifstream in(dump);
  const auto doc = nlohmann::json::parse(in);
  EXPECT_EQ(doc["canvas"]["width"], 1920);
  EXPECT_EQ(doc["canvas"]["height"], 1080);
  // A scale of 9 must be refused. Any code but 0 will do, as the point is only that the run does
  // not pass.
  EXPECT_NE(runProgram({quorvelPath(), "--headless", "--scale", "9"}).exitCode, 0);
}

TEST(Executable, TheInterfaceTreeOfTheMainSceneShowsItsPadsAndCaptionsOnTheCanvas) {
  TempDir data;
  auto dump = data.path() / "ui.json";
  auto r = runProgram({quorvelPath(), "--headless", "--seconds", "1.5", "--dump-ui", dump.string(), "--data-dir",
                       data.path().string(), "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dump);
  const auto doc = nlohmann::json::parse(in);
  // The map is sorted by path, and the caption search below depends on that order.
  std::map<std::string, nlohmann::json> byPath;
  for (const auto& o : doc["objects"]) byPath[o["path"]] = o;
  ASSERT_TRUE(byPath.count("UI Root/MainPanel")) << "no MainPanel";
  EXPECT_EQ(byPath["UI Root/MainPanel"]["active"], true);
  // No window size is given, so the canvas is upright, 1080 x 1920. The whole rectangle has to fit
  // and have a size: one at x 900 with a width of 200 ends at 1100 and fails.
  auto insideCanvas = [](const nlohmann::json& rect) {
    const double x = rect["x"], y = rect["y"], w = rect["width"], h = rect["height"];
    return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= 1080 && y + h <= 1920;
  };
  // Pads by name wherever the layout puts them; a caption is a text somewhere below the pad.
  int pads = 0;
  for (const char* group : {"Beat", "Bass", "Lead", "Pad", "Fx", "Perc", "Vox"}) {
    for (int i = 1; i <= 6; ++i) {
      const std::string name = group + std::to_string(i);
      for (const auto& [path, pad] : byPath) {
        // An object without a rectangle may share a pad's name, so it is passed over and the
        // search goes on.
        if (pad["name"] != name || !pad.contains("rect")) continue;
        ++pads;
        EXPECT_EQ(pad["active"], true) << path;
        EXPECT_TRUE(insideCanvas(pad["rect"])) << path << ": " << pad["rect"];
        std::string caption;
        // In the sorted map the objects below a pad come after it. The walk starts just past the
        // pad and stops at the first path that does not begin with the pad's path and a slash.
        for (auto it = byPath.upper_bound(path); it != byPath.end() && it->first.rfind(path + "/", 0) == 0; ++it) {
          if (it->second["active"] == true && !it->second.value("text", std::string()).empty() &&
              insideCanvas(it->second["rect"])) {
            // A later text replaces an earlier one. That does no harm, because only whether some
            // visible text exists is checked.
            caption = it->second["text"];
          }
        }
        EXPECT_FALSE(caption.empty()) << path << " shows no caption";
        // The first match settles a name, so a second object of the same name cannot raise the
        // count.
        break;
      }
    }
  }
  // Seven groups of six pads make 42. The count is needed because a pad missing from the dump runs
  // none of the checks in the loop.
  EXPECT_EQ(pads, 42);
}

}  // namespace
}  // namespace qv::test
