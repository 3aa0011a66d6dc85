// The tree keeps its layer rule, and the check that says so fails on each kind of break: a
// platform folder including app/, one app subsystem including another (app/common, which all
// may use, including a subsystem), app/ including a scene, and two platform folders including
// each other.
#include "tests/layers/LayerRule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qv::layers::layerViolations;

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(LayerRule, TheTreeKeepsIt) {
  const auto found = layerViolations(QUORVEL_SOURCE_ROOT);
  EXPECT_TRUE(found.empty()) << joined(found);
}

class PlantedTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("quorvel-layers-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // A tree that keeps the rule: wiring reaches two subsystems, each reaches the platform.
    write("platform/log/Log.h", "");
    write("platform/audio/Clip.h", "#include \"platform/log/Log.h\"\n#include <vector>\n");
    write("app/loops/Player.h", "#include \"platform/audio/Clip.h\"\n#include \"app/loops/Preset.h\"\n");
    write("app/effects/Mixer.h", "#include \"platform/audio/Clip.h\"\n#include \"app/common/Look.h\"\n");
    write("app/common/Look.h", "#include \"platform/log/Log.h\"\n");
    write("app/wiring/Wiring.cpp", "#include \"app/loops/Player.h\"\n#include \"app/effects/Mixer.h\"\n");
    write("scenes/ios/IosScene.cpp", "#include \"app/wiring/Wiring.h\"\n");
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  fs::path root_;
};

TEST_F(PlantedTree, EachKindOfBreakIsNamedWithItsFileAndLine) {
  ASSERT_TRUE(layerViolations(root_).empty()) << joined(layerViolations(root_));
  struct Case {
    const char* file;
    const char* text;
    const char* says;
  };
  for (const Case& c : {
           Case{"platform/audio/Engine.cpp", "#include \"app/loops/Player.h\"\n", "platform/ may not include app/"},
           Case{"app/effects/Knob.cpp", "\n#include \"app/loops/Player.h\"\n", "app/effects/Knob.cpp:2 includes app/loops/Player.h"},
           Case{"app/common/Shared.cpp", "#include \"app/loops/Player.h\"\n", "app/common, which every subsystem may use"},
           Case{"app/loops/Hook.cpp", "#include \"app/wiring/Wiring.h\"\n", "app/wiring sits above every subsystem"},
           Case{"app/loops/Look.cpp", "#include \"scenes/ios/Layout.h\"\n", "app/ may not include scenes/"},
           Case{"scenes/ios/Main.cpp", "#include \"desktop/Options.h\"\n", "scenes/ may not include desktop/"},
           Case{"platform/log/Sink.cpp", "#include \"platform/audio/Clip.h\"\n", "closes the cycle"},
       }) {
    SCOPED_TRACE(c.file);
    write(c.file, c.text);
    const std::string found = joined(layerViolations(root_));
    EXPECT_NE(found.find(c.says), std::string::npos) << found;
    fs::remove(root_ / c.file);
  }
}

}  // namespace
