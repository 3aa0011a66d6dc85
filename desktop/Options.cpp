#include "desktop/Options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace qv::desktop {
namespace {

std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "quorvel";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "quorvel";
  }
  return std::filesystem::temp_directory_path() / "quorvel";
}

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, const std::filesystem::path& exeDir,
                                    int& exitCode) {
  Options o;
  CLI::App cli{"Quorvel: a loop-pad music app"};
  cli.add_flag("--headless", o.headless, "Run without a window");
  cli.add_option("--seconds", o.seconds, "Quit after this many seconds")->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", o.dataDir, "Folder for stored settings and private data");
  cli.add_option("--assets", o.assetsDir, "Assets folder (sounds, atlas, texts)");
  cli.add_option("--script", o.script, "Timed input script")->check(CLI::ExistingFile);
  cli.add_option("--screenshot", o.screenshot, "Write the window's picture (PNG) when the app quits");
  cli.add_option("--out", o.out, "Headless: render the session offline and write the mix to this WAV file");
  cli.add_option("--scene", o.scene, "Start in this scene instead of the first one");
  cli.add_option("--rate", o.rate, "Audio output rate in Hz")->check(CLI::Range(8000, 192000));
  cli.add_option("--block", o.block, "Audio block size in frames")->check(CLI::Range(16, 8192));
  cli.add_flag("--quiet", o.quiet, "No log on stderr");

  // Sound packs.
  cli.add_option("--pack", o.pack, "Play the presets of this sound pack folder (art and texts stay the app's own)");
  cli.add_option("--check-pack", o.checkPack, "Check a sound pack folder, print every problem and exit (1 on errors)");

  // Developer console and reachability probe.
  cli.add_flag("--console", o.console, "Show the developer console over the app (grave key hides it)");
  cli.add_option("--probe-url", o.probeUrl, "Address of the internet reachability probe (probes even headless)");
  cli.add_flag("--no-probe", o.noProbe, "Never run the internet reachability probe");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exitCode = cli.exit(e);
    return std::nullopt;
  }
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  if (o.assetsDir.empty()) o.assetsDir = exeDir / "assets";
  if (!o.out.empty()) o.headless = true;
  return o;
}

}  // namespace qv::desktop
