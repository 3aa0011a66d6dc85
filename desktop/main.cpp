// quorvel: the desktop executable.
#include <filesystem>
#include <system_error>

#include "desktop/AppHost.h"
#include "desktop/Options.h"
#include "desktop/QuietLibraries.h"
#include "platform/log/Log.h"

int main(int argc, char** argv) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path exeDir = ec ? std::filesystem::current_path() : exe.parent_path();
  int exitCode = 0;
  auto options = qv::desktop::parseOptions(argc, argv, exeDir, exitCode);
  if (!options) return exitCode;
  qv::log::setStderr(!options->quiet);
  if (options->quiet) qv::desktop::silenceLibraryChatter();
  qv::desktop::AppHost host(*options);
  return host.run();
}
