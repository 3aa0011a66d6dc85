// A recording made in a real window (under Xvfb) is a file sox reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

TEST(RecordingWindow, ARecordingMadeInTheWindowPlaysInSox) {
  TempDir dir;
  const fs::path script = dir.path() / "rec.txt";
  std::ofstream(script) << "0.8 tap Beat1\n1.0 tap RecButton_Rec\n2.5 tap RecButton_Rec\n3.0 tap RecClose\n";
  const fs::path music = dir.path() / "music";
  auto r = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset", quorvelPath(), "--window", "540x960",
                       "--script", script.string(), "--seconds", "4.5", "--music-dir", music.string(), "--data-dir",
                       (dir.path() / "data").string(), "--no-probe", "--quiet"},
                      {"SDL_RENDER_DRIVER=software", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(music)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  auto info = runProgram({"soxi", files[0].string()});
  ASSERT_EQ(info.exitCode, 0) << info.output;
  EXPECT_NE(info.output.find("Channels       : 2"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Sample Rate    : 44100"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("16-bit Signed Integer PCM"), std::string::npos) << info.output;
  auto seconds = runProgram({"soxi", "-D", files[0].string()});
  // The window runs in real time: on a loaded machine a late frame moves either tap, so only the
  // rough length is checked here (the offline tests check the samples themselves).
  EXPECT_NEAR(std::stod(seconds.output), 1.5, 0.5);
}

}  // namespace
}  // namespace qv::test
