// The shared fixture of the stored-settings tests: a temporary data folder per test and a
// collector of the error lines logged.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/storage/Settings.h"

namespace qv::test {

namespace fs = std::filesystem;

// Collects error lines logged while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    id_ = log::addListener([this](log::Level level, const std::string& m) {
      if (level != log::Level::Error) return;
      std::lock_guard lock(mutex_);
      lines_.push_back(m);
    });
  }
  ~ErrorLog() { log::removeListener(id_); }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  int id_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/quorvel-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    file_ = Settings::fileIn(dir_ / "data");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<fs::path> corruptCopies() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(file_.parent_path())) {
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
        found.push_back(e.path());
      }
    }
    return found;
  }

  fs::path dir_;
  fs::path file_;
};

}  // namespace qv::test
