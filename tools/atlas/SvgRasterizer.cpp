/*
 * Runs the converter program as a child process, waits for it, and judges the outcome by its exit
 * status and by the file it leaves behind.
 */
#include "tools/atlas/SvgRasterizer.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace qv::atlas {

bool SvgRasterizer::rasterize(const std::filesystem::path& svg, int width, int height,
                              const std::filesystem::path& png, std::string& error) const {
  std::error_code ec;
  // A PNG left from an earlier run would pass the check at the end even if this run wrote nothing.
  std::filesystem::remove(png, ec);
  std::vector<std::string> args = {
      program_, "-w", std::to_string(width), "-h",        std::to_string(height), "-f",
      "png",    "-o", png.string(),          svg.string()};
  // These pointers lead into the strings of args, so args must stay alive and unchanged until the
  // spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    error = "cannot run " + program_;
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = program_ + " failed on " + svg.string();
    return false;
  }
  if (!std::filesystem::is_regular_file(png, ec)) {
    error = program_ + " wrote nothing for " + svg.string();
    return false;
  }
  return true;
}

}  // namespace qv::atlas
