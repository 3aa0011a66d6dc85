// The decoder's memory limits, on FLAC files of silence written here with libsndfile: small on
// disk, long when decoded. This binary replaces operator new to record the largest single
// allocation, so a refusal is shown to come before the samples are allocated, not after.
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/DecodeBudget.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

namespace {

std::atomic<std::size_t> largestAllocation{0};

void* counted(std::size_t size) {
  std::size_t seen = largestAllocation.load();
  while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

class DecodeBudgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("quorvel_budget_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // `seconds` of stereo silence as 16-bit FLAC; returns the path.
  static std::string silence(const std::string& name, double seconds) {
    const std::string path = (dir_ / name).string();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return path;
    std::vector<short> zeros(65536 * 2, 0);
    for (auto left = int64_t(seconds * kRate); left > 0;) {
      const sf_count_t n = std::min<sf_count_t>(left, 65536);
      sf_writef_short(f, zeros.data(), n);
      left -= n;
    }
    sf_close(f);
    return path;
  }

  static fs::path dir_;
};

fs::path DecodeBudgetTest::dir_;

TEST_F(DecodeBudgetTest, ALongSilenceIsRefusedFromItsHeaderBeforeItsSamplesAreAllocated) {
  // 30 minutes of stereo: 159 million samples, 606 MiB of floats, a few hundred KB on disk.
  const std::string path = silence("long.flac", 1800);
  ASSERT_LT(fs::file_size(path), 2u << 20);
  AudioProbe probe = AudioDecoder::probeFile(path);
  ASSERT_TRUE(probe.ok()) << probe.error;
  EXPECT_EQ(probe.frames, int64_t(1800) * kRate);
  EXPECT_TRUE(probe.exactLength);

  DecodeLimits limits;
  limits.maxSamples = int64_t(1) << 24;  // about 190 s of stereo
  largestAllocation = 0;
  DecodeResult r = AudioDecoder::decodeFile(path, AudioFileType::Unknown, false, limits);
  EXPECT_FALSE(r.clip);
  EXPECT_NE(r.error.find("longer than the limit"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("1800.0 s"), std::string::npos) << r.error;
  // Reading the file itself is the largest allocation; the samples were never asked for.
  EXPECT_LT(largestAllocation.load(), fs::file_size(path) + (64u << 10));

  // The same file within a limit that fits it decodes in one allocation of its exact size
  // (no growing buffer, no copy).
  limits.maxSamples = DecodeLimits::kDefaultMaxSamples;
  largestAllocation = 0;
  r = AudioDecoder::decodeFile(path, AudioFileType::Unknown, false, limits);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.clip->frames(), int64_t(1800) * kRate);
  EXPECT_EQ(largestAllocation.load(), size_t(r.clip->sampleCount()) * sizeof(float));
}

TEST_F(DecodeBudgetTest, ABatchStopsAtItsSharedBudgetAndTheRefusedClipTakesNothing) {
  const std::string path = silence("ten.flac", 10);
  const int64_t clipSamples = int64_t(10) * kRate * 2;
  DecodeBudget budget(clipSamples * 5 / 2);  // room for two and a half clips
  DecodeLimits limits;
  limits.budget = &budget;
  for (int i = 0; i < 2; ++i) {
    DecodeResult r = AudioDecoder::decodeFile(path, AudioFileType::Unknown, false, limits);
    ASSERT_TRUE(r.ok()) << r.error;
  }
  EXPECT_EQ(budget.left(), clipSamples / 2);
  largestAllocation = 0;
  DecodeResult third = AudioDecoder::decodeFile(path, AudioFileType::Unknown, false, limits);
  EXPECT_FALSE(third.clip);
  EXPECT_NE(third.error.find("do not fit in what is left of the budget"), std::string::npos) << third.error;
  EXPECT_EQ(budget.left(), clipSamples / 2);
  EXPECT_LT(largestAllocation.load(), size_t(clipSamples));
}

TEST_F(DecodeBudgetTest, AFlacCutShortIsReportedByTheProbeAndByTheDecoder) {
  const std::string path = silence("whole.flac", 4);
  const std::string cut = (dir_ / "cut.flac").string();
  fs::copy_file(path, cut, fs::copy_options::overwrite_existing);
  fs::resize_file(cut, fs::file_size(path) / 2);

  EXPECT_TRUE(AudioDecoder::probeFile(path).ok());
  AudioProbe probe = AudioDecoder::probeFile(cut);
  EXPECT_FALSE(probe.ok());
  EXPECT_NE(probe.error.find("cut short"), std::string::npos) << probe.error;

  DecodeBudget budget(int64_t(1) << 24);
  DecodeLimits limits;
  limits.budget = &budget;
  DecodeResult r = AudioDecoder::decodeFile(cut, AudioFileType::Unknown, false, limits);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("Truncated"), std::string::npos) << r.error;
  ASSERT_TRUE(r.clip);  // what was there is kept, and only that is charged
  EXPECT_LT(r.clip->frames(), int64_t(4) * kRate);
  EXPECT_EQ(budget.total() - budget.left(), r.clip->sampleCount());

  EXPECT_NE(AudioDecoder::probeFile((dir_ / "none.flac").string()).error.find("no such file"), std::string::npos);
}

}  // namespace
}  // namespace qv::test
