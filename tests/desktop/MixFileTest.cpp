/*
 * These tests pin down how MixFile chooses between plain WAV and RF64 from the planned length, and
 * what is left on disk when a render ends well, is killed or is refused by the disk. Container
 * choice and disk failure are exercised on MixFile directly; the kill and the impossible length go
 * through the real executable. Files are read back with libsndfile or the project's own header
 * reader, so the checks rest on the bytes written and not on what the writer reports.
 */
#include "desktop/MixFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/wav/WavFormat.h"
#include "tests/desktop/ChildProcess.h"
#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"

namespace qv::desktop {
namespace {

using Container = MixFile::Container;

TEST(MixFile, TheContainerFollowsTheLengthOfTheRender) {
  struct Case {
    const char* what;
    int rate;
    double seconds;
    Container want;
  };
  // Stereo 16-bit takes 4 bytes a frame, so 7 hours at 44.1 kHz is 25200 * 176400 = 4,445,280,000
  // bytes, past the 4,294,967,295 that 32 bits count, while 6.5 hours is 4,127,760,000 and fits.
  for (const Case& c : {
           Case{"the README's demo", 44100, 30, Container::Wav},
           Case{"six and a half hours at 44.1 kHz", 44100, 6.5 * 3600, Container::Wav},
           Case{"seven hours at 44.1 kHz", 44100, 7 * 3600, Container::Rf64},
           Case{"95 minutes at 192 kHz (the header used to wrap to 1:47)", 192000, 95 * 60, Container::Rf64},
           Case{"90 minutes at 192 kHz", 192000, 90 * 60, Container::Wav},
           Case{"longer than 64 bits can count", 192000, 1e15, Container::TooLong},
       }) {
    EXPECT_EQ(MixFile::containerFor(MixFile::plannedFrames(c.rate, c.seconds), 2, 2), c.want) << c.what;
  }
  // The edge itself: the file's size minus 8 bytes must fit in 32 bits, with room for the header.
  const std::int64_t lastWavFrame = (0xFFFFFFFFll - 4096) / 4;
  EXPECT_EQ(MixFile::containerFor(lastWavFrame, 2, 2), Container::Wav);
  EXPECT_EQ(MixFile::containerFor(lastWavFrame + 1, 2, 2), Container::Rf64);
  // Wider samples reach the edge sooner.
  EXPECT_EQ(MixFile::containerFor(lastWavFrame, 2, 4), Container::Rf64);
  // A negative frame count must not pass for a tiny file that fits.
  EXPECT_EQ(MixFile::containerFor(-1, 2, 2), Container::TooLong);
}

TEST(MixFile, ALongRenderIsWrittenAsRf64ThatReadsBack) {
  test::TempDir dir;
  const auto path = dir.path() / "long.wav";
  std::vector<float> block(2 * 4800);
  // Samples are interleaved, and the channels differ in sign and size so that a swap would show on
  // reading back.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = (i % 2 ? -0.25f : 0.5f);
  {
    // The planned 95 minutes pick the container, though only three blocks follow; the frame count
    // read back must be the 14400 written, not the plan.
    MixFile file(path, 192000, 95 * 60);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.container(), Container::Rf64);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.write(block));
  }
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_RF64 | SF_FORMAT_PCM_16);
  EXPECT_EQ(info.samplerate, 192000);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.frames, 3 * 4800);
  std::vector<float> back(block.size());
  EXPECT_EQ(sf_readf_float(f, back.data(), 4800), 4800);
  sf_close(f);
  // One 16-bit step is about 0.00003, so the tolerance allows roughly three steps of conversion
  // error.
  EXPECT_NEAR(back[0], 0.5f, 1e-4f);
  EXPECT_NEAR(back[1], -0.25f, 1e-4f);
}

// The header follows the samples on disk to within a second of audio, so a render killed
// half-way leaves a file that plays nearly all that was rendered.
TEST(MixFile, AKilledRenderLeavesAPlayableFile) {
  test::TempDir dir;
  const auto path = dir.path() / "killed.wav";
  test::ChildProcess app({test::quorvelPath(), "--headless", "--seconds", "3600", "--out", path.string(),
                          "--data-dir", dir.path().string(), "--quiet"},
                         {});
  ASSERT_TRUE(app.started()) << app.startError();
  const std::uintmax_t enough = wav::kWavHeaderBytes + 5u * 44100 * wav::kBytesPerFrame;
  auto size = [&] {
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(path, ec);
    // Until the app creates the file, the size query fails and counts as 0, which keeps the poll
    // going.
    return ec ? 0 : n;
  };
  // Waits up to about 30 seconds for five seconds of audio; an app that exits by itself fails the
  // test at once.
  for (int i = 0; i < 3000 && size() < enough; ++i) {
    ASSERT_FALSE(app.wait(std::chrono::milliseconds(10))) << app.output();
  }
  ASSERT_GE(size(), enough) << app.output();
  ::kill(app.pid(), SIGKILL);
  app.stop();

  const std::uintmax_t length = std::filesystem::file_size(path);
  wav::WavInfo info;
  ASSERT_TRUE(wav::readWavHeader(path, info));
  EXPECT_EQ(info.sampleRate, 44100);
  EXPECT_GT(info.dataBytes, 0u);
  EXPECT_LE(wav::kWavHeaderBytes + info.dataBytes, length);
  // The difference is unsigned: a header claiming more than the file holds would wrap to a huge
  // value and fail here too.
  EXPECT_LT(length - wav::kWavHeaderBytes - info.dataBytes, 44100u * wav::kBytesPerFrame);
}

TEST(MixFile, ARenderNoFileCanHoldIsRefusedBeforeItStarts) {
  test::TempDir dir;
  const auto path = dir.path() / "endless.wav";
  auto r = test::runProgram({test::quorvelPath(), "--headless", "--seconds", "1e15", "--out", path.string(),
                             "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("longer than any sound file can hold"), std::string::npos) << r.output;
  // The refusal has to come before the output file is created.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A disk that refuses part-way (here a file size limit of 256 KiB) fails the render: the
// samples are written on the file's own thread, and the refusal comes back by the next
// write or, at the latest, at finish().
TEST(MixFile, ADiskThatRefusesFailsTheRender) {
  test::TempDir dir;
  const auto path = dir.path() / "refused.wav";
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with an
  // error instead.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // Only the soft limit drops, so the old value can be put back without privileges.
  small.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool allWritten = true;
  {
    MixFile file(path, 44100, 10);
    ASSERT_TRUE(file.ok());
    const std::vector<float> block(2 * 4410, 0.25f);
    // Each block is 17,640 bytes, so the 262,144-byte limit falls within the fifteenth of at most
    // 100.
    for (int i = 0; i < 100 && allWritten; ++i) allWritten = file.write(block);
    if (allWritten) allWritten = file.finish();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(allWritten);
}

}  // namespace
}  // namespace qv::desktop
