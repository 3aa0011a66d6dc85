/*
 * Makes a uniquely named folder and deletes it on destruction; if creation fails, the path stays
 * empty and nothing is removed.
 */
#include "tests/harness/TempDir.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace qv::test {

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp rewrites the pattern in place and needs the terminator.
  buf.push_back('\0');
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace qv::test
