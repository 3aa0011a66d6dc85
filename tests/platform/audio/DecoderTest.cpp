// Decoding files made at test time with sox and lame, and refusing damaged input.
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/DecodeBudget.h"
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The files are made once for the whole suite, so the directory and the success flag are static.
// The tests that use the files assert ok_ first, since a failed encoder in the suite's setup would
// otherwise look like a decoder failure.
class Decoder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("quorvel_decode_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const std::string d = dir_.string();
    // Two seconds of a 440 Hz tone at half scale, stereo, in every format under test.
    const std::string tone = " synth 2 sine 440 vol 0.5";
    // The order matters: both lame commands read s16.wav, which the first sox command writes, and
    // the && chain stops at the first failure. f32.wav differs in rate and channel count too, so a
    // decoder that assumed 44100 Hz stereo would be caught.
    ok_ =
        std::system(("sox -n -r 44100 -c 2 -b 16 " + d + "/s16.wav" + tone).c_str()) == 0 &&
        std::system(("sox -n -r 44100 -c 2 -b 24 " + d + "/s24.wav" + tone).c_str()) == 0 &&
        std::system(("sox -n -r 44100 -c 2 -b 16 " + d + "/s16.flac" + tone).c_str()) == 0 &&
        std::system(("sox -n -r 48000 -c 1 -e floating-point -b 32 " + d + "/f32.wav" + tone).c_str()) == 0 &&
        std::system(
            ("lame --quiet -b 128 --tt Title --ta Artist --add-id3v2 " + d + "/s16.wav " + d + "/cbr.mp3")
                .c_str()) == 0 &&
        std::system(
            ("lame --quiet -V 4 --tt Title --add-id3v2 " + d + "/s16.wav " + d + "/vbr.mp3").c_str()) == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // A file that cannot be opened gives an empty vector, not an error here; the failure then shows
  // in the decode.
  static std::vector<std::byte> bytesOf(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::byte> out(data.size());
    std::memcpy(out.data(), data.data(), data.size());
    return out;
  }

  static fs::path dir_;
  static bool ok_;
};

fs::path Decoder::dir_;
bool Decoder::ok_ = false;

// Counts upward zero crossings of the first channel: about 440 per second for our tone.
double toneFrequency(const Clip& clip) {
  int crossings = 0;
  // Needs a float clip: a compact one returns null from samples().
  const float* s = clip.samples();
  for (int64_t i = 1; i < clip.frames(); ++i)
    crossings += s[(i - 1) * clip.channels()] < 0.0f && s[i * clip.channels()] >= 0.0f;
  // The whole clip length divides the count, so silent padding lowers the result: 880 crossings
  // over 2.00 s give 440, over 2.01 s about 437.8.
  return crossings / clip.length();
}

struct FileCase {
  const char* file;
  int channels;
  int rate;
  int64_t frameTolerance;  // MP3 adds encoder delay and padding
};

TEST_F(Decoder, DecodesEveryFormat) {
  ASSERT_TRUE(ok_) << "sox or lame failed";
  const FileCase cases[] = {
      {"s16.wav", 2, 44100, 0},    {"s24.wav", 2, 44100, 0},    {"f32.wav", 1, 48000, 0},
      {"cbr.mp3", 2, 44100, 3000}, {"vbr.mp3", 2, 44100, 3000},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::byte> bytes = bytesOf(c.file);
    DecodeResult r = AudioDecoder::decode(bytes, AudioDecoder::typeFromPath(c.file), c.file);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.clip->name(), c.file);
    EXPECT_EQ(r.clip->channels(), c.channels);
    EXPECT_EQ(r.clip->rate(), c.rate);
    // With a tolerance of 0 the count must be exact: 88200 frames at 44100 Hz, 96000 at 48000 Hz.
    EXPECT_NEAR(double(r.clip->frames()), 2.0 * c.rate, double(c.frameTolerance));
    EXPECT_NEAR(toneFrequency(*r.clip), 440.0, 3.0);
    float peak = 0.0f;
    for (int64_t i = 0; i < r.clip->sampleCount(); ++i)
      peak = std::max(peak, std::fabs(r.clip->samples()[i]));
    EXPECT_NEAR(peak, 0.5f, 0.03f);
  }
  // The last argument asks for a streamed clip; the check below shows that the flag reaches the
  // result.
  DecodeResult fromPath = AudioDecoder::decodeFile((dir_ / "vbr.mp3").string(), AudioFileType::Unknown, true);
  ASSERT_TRUE(fromPath.ok()) << fromPath.error;
  EXPECT_TRUE(fromPath.clip->streamed());
}

// Asked for compact clips, 16-bit files decode into 16-bit storage (half the memory) that
// reads and plays as the float decode of the same file; other files stay float.
TEST_F(Decoder, SixteenBitFilesDecodeCompactAndSoundAsTheirFloatDecode) {
  ASSERT_TRUE(ok_);
  DecodeLimits compact;
  compact.compact = true;
  for (const char* file : {"s16.wav", "s16.flac", "s24.wav", "cbr.mp3"}) {
    SCOPED_TRACE(file);
    // The file name carries the expectation: only the s16 files may come out compact.
    const bool sixteen = std::string(file).starts_with("s16");
    const std::vector<std::byte> bytes = bytesOf(file);
    DecodeResult small = AudioDecoder::decode(bytes, AudioFileType::Unknown, file, false, compact);
    DecodeResult wide = AudioDecoder::decode(bytes, AudioFileType::Unknown, file);
    ASSERT_TRUE(small.ok()) << small.error;
    ASSERT_TRUE(wide.ok()) << wide.error;
    EXPECT_EQ(small.clip->compact(), sixteen);
    EXPECT_FALSE(wide.clip->compact());
    // Fatal on a mismatch, because the sample loop below uses one clip's size to index the other.
    ASSERT_EQ(small.clip->frames(), wide.clip->frames());
    // For s16.wav that is 176400 samples: 352800 bytes compact against 705600 as floats.
    EXPECT_EQ(small.clip->storageBytes() * (sixteen ? 2 : 1), wide.clip->storageBytes());
    std::vector<float> read(size_t(small.clip->sampleCount()));
    // getData reads either storage as floats, so the same comparison serves the compact and the
    // float results.
    small.clip->getData(read, 0);
    for (size_t i = 0; i < read.size(); ++i) ASSERT_NEAR(read[i], wide.clip->samples()[i], 1.0 / 32768) << i;
    // Played looping at 1 and at a rate off 1 (interpolated).
    for (float rate : {1.0f, 1.37f}) {
      // Each clip gets a rig of its own, so both renders start from the same engine state and can
      // be compared sample by sample.
      auto play = [&](const ClipPtr& clip) {
        AudioRig rig;
        VoiceId v = rig.voices().create();
        rig.voices().setClip(v, clip);
        rig.voices().setLoop(v, true);
        rig.voices().setPitch(v, rate);
        rig.voices().play(v);
        // Longer than the two-second clip, so the loop's seam is compared as well: it comes at 2 s
        // at rate 1 and at about 1.46 s at 1.37.
        return rig.run(2.5);
      };
      const std::vector<float> a = play(small.clip), b = play(wide.clip);
      double worst = 0.0;
      for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, double(std::fabs(a[i] - b[i])));
      EXPECT_LE(worst, 1.0 / 32768) << "rate " << rate;
      // Two silent renders would also match; this shows that the tone was really played.
      EXPECT_GT(rms(a), 0.1) << "rate " << rate;
    }
  }
  // A 16-bit FLAC cut short: what was there, compact, and the error.
  const std::vector<std::byte> flac = bytesOf("s16.flac");
  // The type is Unknown and the name has no extension, so the format has to be recognised from the
  // bytes.
  DecodeResult cut = AudioDecoder::decode(std::span(flac).first(flac.size() / 2), AudioFileType::Unknown, "cut",
                                          false, compact);
  ASSERT_TRUE(cut.clip);
  EXPECT_TRUE(cut.clip->compact());
  EXPECT_NE(cut.error.find("Truncated"), std::string::npos) << cut.error;
  EXPECT_GT(cut.clip->frames(), 20000);
}

TEST_F(Decoder, DamagedInputGivesAnErrorText) {
  ASSERT_TRUE(ok_);
  std::vector<std::byte> wav = bytesOf("s16.wav");
  std::vector<std::byte> mp3 = bytesOf("cbr.mp3");

  std::vector<std::byte> half(wav.begin(), wav.begin() + long(wav.size() / 2));
  DecodeResult truncated = AudioDecoder::decode(half, AudioFileType::Wav, "half");
  EXPECT_FALSE(truncated.ok());
  EXPECT_NE(truncated.error.find("Truncated"), std::string::npos) << truncated.error;
  ASSERT_TRUE(truncated.clip);  // what was there is kept
  // Half of 88200 frames, less a little for the header: with 44 header bytes and 4 bytes per
  // frame, 44094 whole frames remain.
  EXPECT_NEAR(double(truncated.clip->frames()), 44100.0, 100.0);

  std::vector<std::byte> garbage(5000);
  uint32_t x = 12345;
  // The fixed seed gives the same noise on every run. The top byte is taken because the low bits
  // of such a generator repeat after short periods.
  for (std::byte& b : garbage) b = std::byte((x = x * 1103515245u + 12345u) >> 24);
  const std::vector<std::vector<std::byte>> bad = {
      {},                                                      // empty
      garbage,                                                 // noise
      std::vector<std::byte>(wav.begin(), wav.begin() + 30),   // half a WAV header
      std::vector<std::byte>(mp3.begin(), mp3.begin() + 100),  // the start of the ID3 tag
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    DecodeResult r = AudioDecoder::decode(bad[i], AudioFileType::Unknown, "bad");
    EXPECT_FALSE(r.ok()) << "case " << i;
    EXPECT_FALSE(r.error.empty()) << "case " << i;
  }
  // The error must name the file, so that a caller loading many can tell which one failed.
  DecodeResult missing = AudioDecoder::decodeFile((dir_ / "missing.wav").string());
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error.find("missing.wav"), std::string::npos);
}

TEST_F(Decoder, AnMp3WhoseLengthIsOnlyEstimatedStopsAtTheLimitAndFitsItsClipWithin) {
  ASSERT_TRUE(ok_);
  const std::vector<std::byte> mp3 = bytesOf("vbr.mp3");  // two seconds
  DecodeLimits limits;
  // The limit counts samples over all channels, not frames: 88200 here, against about 176400 in
  // the file.
  limits.maxSamples = 44100 * 2;  // one second of stereo
  DecodeResult r = AudioDecoder::decode(mp3, AudioFileType::Mpeg, "vbr", false, limits);
  // Going over the limit leaves no clip at all, unlike truncated input, which keeps what was
  // decoded.
  EXPECT_FALSE(r.clip);
  EXPECT_NE(r.error.find("decodes to more than the limit of 1.0 s"), std::string::npos) << r.error;
  // Within the limit it decodes whole, and the budget is charged its decoded length only.
  DecodeBudget budget(44100 * 2 * 10);
  limits.maxSamples = DecodeLimits::kDefaultMaxSamples;
  // The limits hold only a pointer, so the budget has to outlive the decode calls that use them.
  limits.budget = &budget;
  r = AudioDecoder::decode(mp3, AudioFileType::Mpeg, "vbr", false, limits);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_NEAR(double(r.clip->frames()), 2.0 * 44100, 3000);
  // Of the 882000 samples in the budget about 176400 are used; the charge must equal the clip's
  // final size, not an estimate made before decoding.
  EXPECT_EQ(budget.total() - budget.left(), r.clip->sampleCount());
}

TEST(DecoderType, FromTheExtension) {
  // The upper-case extension checks that case is ignored.
  EXPECT_EQ(AudioDecoder::typeFromPath("/a/b/song.MP3"), AudioFileType::Mpeg);
  EXPECT_EQ(AudioDecoder::typeFromPath("take.wav"), AudioFileType::Wav);
  EXPECT_EQ(AudioDecoder::typeFromPath("notes.txt"), AudioFileType::Unknown);
  EXPECT_EQ(AudioDecoder::typeFromPath("noextension"), AudioFileType::Unknown);
}

}  // namespace
}  // namespace qv::test
