// A sound pack chosen on the command line (`--pack DIR`), offered to the runtime as a service,
// and the loading of the main screen's presets. A pack whose check (PackCheck, every clip's
// header and last frames) finds no error gives the presets; any other is reported in the log,
// one line per problem, and on the screen, and the app's own sound library plays instead. The
// app's art and texts never come from a pack.
//
// Main thread.
#pragma once

#include <filesystem>
#include <string>

namespace qv {
class Object;
class Runtime;
}  // namespace qv

namespace qv::app {

class SoundPack {
 public:
  explicit SoundPack(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }

  // What the screen says about the sounds: nothing when they loaded as asked.
  struct Outcome {
    bool fromPack = false;
    std::string title;   // one short line, empty when all is well
    std::string detail;  // the first problem, with its file (and line and column)
  };

  // Builds the presets under `container`: from the runtime's SoundPack when there is one and
  // it checks out, else from the app's own library.
  [[nodiscard]] static Outcome buildPresets(qv::Runtime& rt, qv::Object& container);

 private:
  std::filesystem::path folder_;
};

}  // namespace qv::app
