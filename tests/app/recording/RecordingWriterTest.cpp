/*
 * Pushes blocks of float samples into the writer as an audio callback would, and checks the WAV
 * file that its own thread produces. The order is open, push, finish: finish reports the bytes
 * written and leaves the header matching the data. Two tests run the writer in a forked child, one
 * to kill it in the middle of a recording and one to limit its file size, and the parent then
 * inspects the file left behind.
 */
#include "app/recording/RecordingWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/wav/WavFormat.h"
#include "tests/harness/TempDir.h"

namespace {

using namespace qv::app::recording;
using namespace qv::wav;
constexpr int kRate = 44100;
constexpr int kBlock = 256;

// Interleaved stereo with the right channel as the negated left, so swapped or merged channels
// would show in the bytes.
std::vector<float> tone(int frames) {
  std::vector<float> s(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    s[2 * size_t(i)] = 0.5f * std::sin(0.03f * float(i));
    s[2 * size_t(i) + 1] = -s[2 * size_t(i)];
  }
  return s;
}

// Steps in floats but passes frames, hence the factor 2. The last block may be short: 3000 frames
// make 11 blocks of 256 and one of 184.
void pushAll(RecordingWriter& w, const std::vector<float>& s) {
  for (size_t at = 0; at < s.size(); at += 2 * kBlock)
    w.push_rt(s.data() + at, static_cast<int>(std::min<size_t>(kBlock, (s.size() - at) / 2)), 2);
}

// Waits (bounded) for the writer thread; only the child processes below need this.
bool waitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

std::vector<uint8_t> readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RecordingWriter, WritesTheBlocksItIsGivenAfterAValidHeader) {
  qv::test::TempDir dir;
  const auto path = dir.path() / "a.wav";
  RecordingWriter w;
  std::string error;
  ASSERT_TRUE(w.open(path, kRate, error)) << error;
  WavInfo info;
  ASSERT_TRUE(readWavHeader(path, info));  // playable from its first byte
  EXPECT_EQ(info.dataBytes, 0u);

  const auto samples = tone(3000);
  pushAll(w, samples);
  // The file is compared only after finish(), since the blocks are written on another thread and
  // may still be waiting when pushAll returns.
  const auto result = w.finish();
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.error, "");
  // 3000 frames are 6000 floats and so 12000 bytes.
  EXPECT_EQ(result.dataBytes, samples.size() * 2);

  const auto bytes = readAll(path);
  ASSERT_EQ(bytes.size(), 44 + samples.size() * 2);
  std::vector<uint8_t> expected(samples.size() * 2);
  convertToPcm16(samples.data(), samples.size(), expected.data());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + 44));
  ASSERT_TRUE(readWavHeader(path, info));
  EXPECT_EQ(info.dataBytes, samples.size() * 2);

  EXPECT_FALSE(w.open(path, kRate, error)) << "an existing file is never overwritten";
}

TEST(RecordingWriter, AKilledWriterLeavesAPlayableFileWithAllButTheLastSecond) {
  qv::test::TempDir dir;
  const auto path = dir.path() / "killed.wav";
  const int frames = kRate * 7 / 2;  // 3.5 s
  // The child uses this pipe to say that its samples are in the file, so the kill cannot come too
  // early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Created after the fork, because a forked child has only the thread that called fork and a
    // writer thread started earlier would be missing. The child leaves through _exit so that it
    // does not run the parent's test clean-up.
    RecordingWriter w;
    std::string error;
    if (!w.open(path, kRate, error)) _exit(2);
    pushAll(w, tone(frames));
    if (!waitFor([&] { return w.writtenBytes() == uint64_t(frames) * 4; })) _exit(3);
    const char go = 1;
    if (write(ready[1], &go, 1) != 1) _exit(4);
    for (;;) pause();
  }
  // With the parent's write end closed, a child that exits early makes the read return 0 and the
  // test fail, where it would otherwise wait forever.
  close(ready[1]);
  char go = 0;
  ASSERT_EQ(read(ready[0], &go, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  WavInfo info;
  ASSERT_TRUE(readWavHeader(path, info));
  // The header is refreshed after every second of audio, so it lacks at most the last one.
  const uint64_t total = uint64_t(frames) * 4;
  EXPECT_EQ(info.dataBytes % 4, 0u);
  // 3.5 s are 617400 bytes and one second is 176400, so the header must claim at least 441000
  // bytes and yet less than all of them.
  EXPECT_GE(info.dataBytes + uint64_t(kRate) * 4, total);
  EXPECT_LT(info.dataBytes, total);
  EXPECT_EQ(std::filesystem::file_size(path), 44u + uint64_t(frames) * 4);
  std::string error;
  // The samples are complete on disk and only the header lags behind, so the repair recovers the
  // full 617400 bytes.
  EXPECT_EQ(repairWavFile(path, kRate, error), int64_t(frames) * 4);
}

TEST(RecordingWriter, AFullDiskStopsWritingWithAHeaderThatMatchesTheFile) {
  qv::test::TempDir dir;
  const auto path = dir.path() / "full.wav";
  // The limit holds for a whole process, and a lowered hard limit normally cannot be raised again,
  // so it is set in a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit stands in for a full disk: writes past it fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    // 10001 data bytes end one byte into a frame, so the writer has to fall back to at most 10000
    // to keep whole frames.
    rlimit limit{44 + 10001, 44 + 10001};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    RecordingWriter w;
    std::string error;
    if (!w.open(path, kRate, error)) _exit(3);
    pushAll(w, tone(kRate));
    if (!waitFor([&] { return w.failed(); })) _exit(4);
    const auto result = w.finish();
    // ok together with an error text means that the file is usable but the recording was cut
    // short. Each exit code names the step that failed.
    _exit(result.ok && !result.error.empty() && result.dataBytes <= 10000 ? 0 : 5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  WavInfo info;
  ASSERT_TRUE(readWavHeader(path, info));
  EXPECT_EQ(info.dataBytes % 4, 0u);
  EXPECT_EQ(std::filesystem::file_size(path), 44u + info.dataBytes);
  EXPECT_GT(info.dataBytes, 0u);
}

TEST(RecordingWriter, StopsAtTheSizeLimitInWholeFrames) {
  qv::test::TempDir dir;
  const auto path = dir.path() / "limit.wav";
  RecordingWriter w;
  std::string error;
  // The last argument limits the data bytes. 4002 is not a multiple of 4, so writing stops at
  // 4000, which is 1000 of the 5000 frames, and the file is 4044 bytes long.
  ASSERT_TRUE(w.open(path, kRate, error, 4002));
  pushAll(w, tone(5000));
  const auto result = w.finish();
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.dataBytes, 4000u);
  EXPECT_NE(result.error, "");
  EXPECT_EQ(std::filesystem::file_size(path), 4044u);
}

}  // namespace
