/*
 * Turns the command line into an Options value in two passes. While CLI11 parses, most plain
 * values go straight into the struct, and validators built on wholeNumber and parseWindowSize
 * refuse bad text before it is converted. Words such as "beat" or "720x1280" are first held in
 * local strings. Only after a parse without errors are these translated and the default folders
 * filled in, because those defaults depend on what else was given.
 */
#include "desktop/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <type_traits>

namespace qv::desktop {
namespace {

// Beside the executable in a build tree; below the prefix's share/ once installed
// (bin/quorvel finds share/quorvel/assets).
std::filesystem::path defaultAssetsDir(const std::filesystem::path& exeDir) {
  // With an error_code, a folder that cannot be examined counts as absent instead of throwing, so
  // the search moves on to the next place.
  std::error_code ec;
  const std::filesystem::path beside = exeDir / "assets";
  if (std::filesystem::is_directory(beside, ec)) return beside;
  const std::filesystem::path installed = exeDir.parent_path() / "share" / "quorvel" / "assets";
  if (std::filesystem::is_directory(installed, ec)) return installed;
  return beside;  // the one the log's "missing" messages then name
}

// A variable that is set but empty counts as unset; otherwise XDG_DATA_HOME="" would give the
// relative path "quorvel", which depends on the folder the app was started from.
std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "quorvel";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "quorvel";
  }
  return std::filesystem::temp_directory_path() / "quorvel";
}

// The whole text as a number, or nothing ("12abc", "", "nan" are not numbers).
template <class T>
std::optional<T> wholeNumber(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so p != end is what refuses "12abc". It
  // skips no leading space, and a value too large for T sets ec: 4294967296 is refused as
  // uint32_t, as is "-1".
  if (ec != std::errc() || p != end) return std::nullopt;
  // from_chars accepts "inf" and "nan" for floating types, and a nan would pass the range test in
  // secondsCheck, since every comparison with it is false.
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// The checks run on the text before CLI11 converts it, so each mistake gets its own sentence
// (CLI11 prints it once, after the option's name).
CLI::Validator secondsCheck() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        auto v = wholeNumber<double>(s);
        if (!v) return "takes a number of seconds, got \"" + s + "\"";
        // Zero is refused although Options::seconds uses 0 for "until closed": that value is
        // reached only by leaving the option out.
        if (*v <= 0) return "must be above 0 seconds, got " + s + " (leave it out to run until the window closes)";
        return {};
      },
      "SECONDS>0");
}

// Both ends are allowed: with 16 to 4096, "16" passes and "15" gets the message. The lambda copies
// its captures because the validator runs during the parse, long after these arguments are gone.
// `why` follows the unit directly, so it has to bring its own leading space.
CLI::Validator intRangeCheck(long lo, long hi, const std::string& unit, const std::string& why) {
  return CLI::Validator(
      [=](std::string& s) -> std::string {
        auto v = wholeNumber<long>(s);
        if (!v) return "takes a whole number of " + unit + ", got \"" + s + "\"";
        if (*v < lo || *v > hi) {
          return "takes " + std::to_string(lo) + " to " + std::to_string(hi) + " " + unit + why + ", got " + s;
        }
        return {};
      },
      std::to_string(lo) + ".." + std::to_string(hi));
}

CLI::Validator seedCheck() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        // The range needs no test of its own: a number that does not fit uint32_t already fails
        // the conversion.
        if (!wholeNumber<uint32_t>(s)) return "takes a whole number from 0 to 4294967295, got \"" + s + "\"";
        return {};
      },
      "0..4294967295");
}

// "WxH" in pixels, each side 1..16384.
bool parseWindowSize(const std::string& s, int& w, int& h) {
  // The text splits at the first x: "720x1280" gives 720 and 1280. In "1x2x3" the second half is
  // "2x3", which wholeNumber refuses, as it does the empty half of "720x".
  size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto a = wholeNumber<int>(s.substr(0, x));
  auto b = wholeNumber<int>(s.substr(x + 1));
  if (!a || !b || *a < 1 || *b < 1 || *a > 16384 || *b > 16384) return false;
  // Written only once both sides are valid, so after a false return the caller's values are
  // unchanged.
  w = *a;
  h = *b;
  return true;
}

CLI::Validator windowCheck() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        int w = 0, h = 0;
        if (!parseWindowSize(s, w, h)) return "takes WIDTHxHEIGHT in pixels (e.g. 720x1280), got \"" + s + "\"";
        return {};
      },
      "WxH");
}

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, const std::filesystem::path& exeDir,
                                    int& exitCode) {
  Options o;
  CLI::App cli{"Quorvel: a loop-pad music app"};
  // "quorvel 0.1": help2man makes the manual page from this and --help.
  cli.set_version_flag("--version", std::string("quorvel ") + QUORVEL_VERSION, "Print the version and exit");
  // CLI11 keeps references to the variables bound below and fills them during parse, so they must
  // live until then. An empty string afterwards means the option was not given.
  std::string window;
  uint32_t seed = 0;
  cli.add_flag("--headless", o.headless, "Run without a window");
  cli.add_option("--seconds", o.seconds, "Quit after this many seconds")->check(secondsCheck());
  cli.add_option("--data-dir", o.dataDir,
                 "Folder for stored settings and private data (an --out run without it uses a fresh "
                 "temporary folder)");
  cli.add_option("--assets", o.assetsDir, "Assets folder (sounds, atlas, texts)");
  cli.add_option("--music-dir", o.musicDir, "Folder for mix recordings (default: the music folder + /Quorvel)");
  cli.add_option("--script", o.script, "Timed input script")->check(CLI::ExistingFile);
  cli.add_option("--screenshot", o.screenshot, "Write the window's picture (PNG) when the app quits");
  cli.add_option("--out", o.out, "Headless: render the session offline and write the mix to this WAV file");
  cli.add_option("--mic-file", o.micFile, "Feed this sound file (WAV) as the microphone, from its start again "
                 "when it ends")
      ->check(CLI::ExistingFile);
  cli.add_option("--scene", o.scene, "Start in this scene instead of the first one");
  // The option's pointer is kept so its count can be read after the parse; the value alone cannot
  // tell a given 44100 from the default.
  auto* rateOption = cli.add_option("--rate", o.rate, "Audio output rate in Hz (under JACK: the server's)")
                         ->check(intRangeCheck(8000, 192000, "Hz", " (the audio engine's range)"));
  cli.add_option("--block", o.block, "Audio block size in frames")
      ->check(intRangeCheck(16, 4096, "frames", " (the audio engine's range)"));
  std::string audio;
  cli.add_option("--audio", audio,
                 "Audio output: sdl, jack or null (default: JACK when a JACK server is running, else SDL)")
      ->check(CLI::IsMember({"sdl", "jack", "null"}));
  std::string jackConnect;
  cli.add_option("--jack-connect", jackConnect,
                 "JACK: auto connects out_L and out_R to the system playback ports (the default), none leaves "
                 "them unconnected")
      ->check(CLI::IsMember({"auto", "none"}));
  cli.add_flag("--quiet", o.quiet, "No log on stderr, and the sound libraries' own messages silenced");
  cli.add_flag("--verbose", o.verbose,
               "Debug lines on stderr too: the components' step-by-step trace (the console always shows them)");
  // Reproducible runs and the window: small blocks of their own.
  auto* seedOption = cli.add_option("--seed", seed, "Seed of every random choice (default: a fresh one, logged)")
                         ->check(seedCheck());
  cli.add_option("--window", window, "Starting window size, WIDTHxHEIGHT in pixels at scale 1")->check(windowCheck());
  cli.add_option("--scale", o.scale, "Draw at this many pixels a point for this run, e.g. 2 on a doubled display "
                 "(default: GDK_SCALE or Xft.dpi)")
      ->check(CLI::Range(0.5, 4.0));
  cli.add_option("--dump-ui", o.dumpUi, "Write the interface tree as JSON to this file when the app quits");

  // Launch quantize for one run; the stored setting stays as it was.
  std::string quantize;
  cli.add_option("--quantize", quantize, "Launch quantize for this run: off, beat or bar (default: the stored setting)")
      ->check(CLI::IsMember({"off", "beat", "bar"}));
  std::string keylock;
  cli.add_option("--keylock", keylock, "Key lock for this run: on or off (default: the stored setting, off at first)")
      ->check(CLI::IsMember({"on", "off"}));
  std::string link;
  cli.add_option("--link", link, "Ableton Link for this run: on or off (default: the stored setting, off at first)")
      ->check(CLI::IsMember({"on", "off"}));

  // Sound packs.
  cli.add_option("--pack", o.pack, "Play the presets of this sound pack folder (art and texts stay the app's own)");
  cli.add_option("--check-pack", o.checkPack, "Check a sound pack folder, print every problem and exit (1 on errors)");

  // Developer console and reachability probe.
  cli.add_flag("--console", o.console, "Show the developer console over the app (grave key hides it)");
  cli.add_option("--probe-url", o.probeUrl, "Address of the internet reachability probe (probes even headless)");
  cli.add_flag("--no-probe", o.noProbe, "Never run the internet reachability probe");
  cli.add_flag("--midi", o.midi, "Open the MIDI ports even headless or scripted (a window run always does)");
  cli.add_option("--midi-in", o.midiIn, "Connect this MIDI input port by name (and open MIDI)");
  cli.add_option("--midi-out", o.midiOut, "Connect this MIDI output port by name (and open MIDI)");
  try {
    // CLI11 also throws for --help and --version. cli.exit prints the fitting text and returns 0
    // for those two, and a non-zero code for a real error.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exitCode = cli.exit(e);
    return std::nullopt;
  }
  // Presence is decided by the count, not the value, because 0 is a valid seed.
  if (seedOption->count() > 0) o.seed = seed;
  o.rateGiven = rateOption->count() > 0;
  // The IsMember checks let only the listed words through, so the last branch of each chain needs
  // no test: here it can only be "null", and for quantize below only "bar", which gives 2. Without
  // the option the struct's default stays.
  if (!audio.empty()) o.audio = audio == "sdl" ? AudioChoice::Sdl : audio == "jack" ? AudioChoice::Jack : AudioChoice::Null;
  // Not given leaves the string empty, which differs from "none" and so connects, just like
  // "auto".
  o.jackConnect = jackConnect != "none";
  if (!quantize.empty()) o.quantize = quantize == "off" ? 0 : quantize == "beat" ? 1 : 2;
  if (!link.empty()) o.link = link == "on" ? 1 : 0;
  if (!keylock.empty()) o.keylock = keylock == "on" ? 1 : 0;
  // The result can be ignored: windowCheck has already run the same parser on this text.
  if (!window.empty()) parseWindowSize(window, o.windowWidth, o.windowHeight);
  if (!o.out.empty()) o.headless = true;
  // This asks for --out, not headless: a plain --headless run still gets the user's data folder,
  // while a render keeps the empty path that marks it as needing a temporary one.
  if (o.dataDir.empty() && o.out.empty()) o.dataDir = defaultDataDir();
  if (o.assetsDir.empty()) o.assetsDir = defaultAssetsDir(exeDir);
  return o;
}

}  // namespace qv::desktop
