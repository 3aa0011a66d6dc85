// The command line of the quorvel executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qv::desktop {

// The audio output asked for with --audio (Auto: JACK when a server runs, else SDL).
enum class AudioChoice { Auto, Sdl, Jack, Null };

struct Options {
  bool headless = false;
  double seconds = 0;  // 0 = run until closed
  // Empty only for an --out run that was not given one: the render then gets a fresh
  // temporary folder, so it neither reads nor changes the user's stored settings.
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  // Where recordings go, as it is (empty: the user's music folder + "/Quorvel").
  std::filesystem::path musicDir;
  std::filesystem::path script;
  std::filesystem::path screenshot;
  std::filesystem::path out;
  std::string scene;  // empty = the first scene ("start")
  int rate = 44100;
  bool rateGiven = false;  // --rate was on the command line
  int block = 256;
  AudioChoice audio = AudioChoice::Auto;
  bool jackConnect = true;  // connect the JACK ports to the system playback ports
  bool quiet = false;
  // Debug lines on stderr too (quiet still silences stderr).
  bool verbose = false;

  // Sound packs: the presets come from `pack` (the art and texts stay the app's own);
  // `checkPack` only checks a pack and exits.
  std::filesystem::path pack;
  std::filesystem::path checkPack;
  // Developer console and reachability probe.
  bool console = false;       // the console overlay joins the scene (and the app runs at 30 fps)
  std::string probeUrl;       // probe this address even headless, scripted or in tests
  bool noProbe = false;       // never probe
  // Reproducible runs: the seed of every random choice (none: a fresh one, logged).
  std::optional<uint32_t> seed;
  // The window's starting size in pixels (0: the largest portrait size that fits the display).
  int windowWidth = 0;
  int windowHeight = 0;
  // Screen pixels per desktop point for this run (0: what the desktop says, see DesktopScale).
  float scale = 0;
  // Writes the interface tree as JSON when the app quits.
  std::filesystem::path dumpUi;
  // A sound file fed as the microphone (empty: the real one).
  std::filesystem::path micFile;
  // Launch quantize for this run: 0 off, 1 beat, 2 bar (-1: the stored setting "quantize").
  int quantize = -1;
  // Ableton Link for this run: 0 off, 1 on (-1: the stored setting "link").
  int link = -1;
  // Key lock for this run: 0 off, 1 on (-1: the stored setting "keylock").
  int keylock = -1;
  // MIDI: a window run opens the virtual ports; headless, scripted and offline runs only with
  // --midi or a port to connect (--midi-in, --midi-out).
  bool midi = false;
  std::string midiIn, midiOut;
};

// Parses argv. Returns nullopt when the program should exit at once with `exitCode`
// (--help, or an error already printed).
std::optional<Options> parseOptions(int argc, char** argv, const std::filesystem::path& exeDir,
                                    int& exitCode);

}  // namespace qv::desktop
