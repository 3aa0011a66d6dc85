// A temporary folder that is removed with its contents when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace qv::test {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "quorvel-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qv::test
