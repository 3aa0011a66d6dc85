// quorvel: the desktop executable.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/link/LinkSync.h"
#include "app/effects/Mixer.h"
#include "app/loops/LaunchQuantize.h"
#include "app/loops/PackCheck.h"
#include "app/loops/PresetScr.h"
#include "desktop/AppHost.h"
#include "desktop/Options.h"
#include "desktop/QuietLibraries.h"
#include "platform/log/Log.h"

namespace {

// --check-pack: every problem on its own line, then a summary; 1 when there are errors.
int checkPack(const std::filesystem::path& folder) {
  qv::app::PackReport report = qv::app::PackCheck::run(folder, qv::app::PackCheck::Depth::Decode);
  for (const qv::app::PackProblem& p : report.problems()) std::printf("%s\n", p.text().c_str());
  const std::string warnings = std::to_string(report.warnings()) + (report.warnings() == 1 ? " warning" : " warnings");
  if (!report.loadable()) {
    std::printf("sound pack %s: %d %s, %s\n", folder.string().c_str(), report.errors(),
                report.errors() == 1 ? "error" : "errors", warnings.c_str());
    return 1;
  }
  std::printf("sound pack %s is good: %d presets, %d clips, %s\n", folder.string().c_str(), report.presets,
              report.clips, warnings.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Blocks of 128 KiB or more get mappings of their own for the whole run. By default glibc
  // raises that threshold each time such a block is freed (up to 32 MiB): after the first
  // window-sized bake or decoded image went, later ones of that size were carved from the
  // heap, whose freed middle stays resident, instead of leaving the process when freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path exeDir = ec ? std::filesystem::current_path() : exe.parent_path();
  int exitCode = 0;
  auto options = qv::desktop::parseOptions(argc, argv, exeDir, exitCode);
  if (!options) return exitCode;
  qv::log::setStderr(!options->quiet);
  qv::log::setStderrDebug(options->verbose);
  if (!options->checkPack.empty()) return checkPack(options->checkPack);
  if (options->quiet) qv::desktop::silenceLibraryChatter();
  qv::app::LaunchQuantize::runMode = options->quantize;
  qv::app::LinkSync::runMode = options->link;
  Mixer::keyLockRunMode = options->keylock;
  PresetScr::decodeOnlyWhatPlays = !options->out.empty();
  qv::desktop::AppHost host(*options);
  const int code = host.run();
  if (host.mayLeaveWithoutTeardown()) {
    // The system takes the memory back at once; freeing the scene first costs ~10 ms.
    host.removeTemporaryDataDir();
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
