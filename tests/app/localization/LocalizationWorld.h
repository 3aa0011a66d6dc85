// A headless world whose assets folder holds only the language files a test writes, with one
// localization service on an object named "Localization". Main thread.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/localization/Localizator.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

namespace qv::test {

class LocalizationWorld {
 public:
  // `files` maps a file name below the assets folder ("Languages.txt", "Languages/EN.txt") to
  // its bytes.
  explicit LocalizationWorld(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) write(name, bytes);
    WorldOptions o;
    o.audio = false;
    o.assets = assets_.path();
    world_ = std::make_unique<World>(o);
  }

  void write(const std::string& name, const std::string& bytes) {
    std::filesystem::path p = assets_.path() / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  // Builds the service (created and initialized when this returns).
  LocalizeSpace::Localizator* service(int parserIndex, const std::string& systemLanguage = "English",
                                      const std::function<void(LocalizeSpace::Localizator&)>& setUp = {}) {
    world_->runtime().app().setSystemLanguage(systemLanguage);
    LocalizeSpace::Localizator* l = nullptr;
    world_->build([&](Runtime& rt) {
      l = rt.createObject("Localization")->addComponent<LocalizeSpace::Localizator>();
      l->ParserIndex = parserIndex;
      if (setUp) setUp(*l);
    });
    return l;
  }

  World& world() { return *world_; }

  // Log lines (as "level: text") that contain `fragment`.
  long count(const std::string& fragment) const {
    const auto& lines = world_->logLines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
  }

 private:
  TempDir assets_{"quorvel-l10n"};
  std::unique_ptr<World> world_;
};

// The words of a list as "key=word" lines, for compact expectations.
inline std::string dump(const std::vector<LocalizeSpace::KeyWord>& words) {
  std::string out;
  for (const auto& kw : words) out += kw.Key + "=" + kw.Word + "\n";
  return out;
}

}  // namespace qv::test
