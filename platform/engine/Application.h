// What the app knows of its host: quitting, the system language, its folders, and a few calls
// out (open an address, vibrate). On the desktop these map to the environment and the
// platform bridge, which the executable installs through setUrlOpener. Main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace qv {

class Application {
 public:
  static constexpr const char* kProductName = "Quorvel";

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  bool isAndroid() const { return false; }
  const char* productName() const { return kProductName; }

  // The system language as its English name ("English", "Russian", "German", ...), taken
  // from LC_ALL, LC_MESSAGES or LANG; "Unknown" when none is set or it is not in the table.
  std::string systemLanguage() const;
  void setSystemLanguage(std::string name) { languageOverride_ = std::move(name); }
  // The English name for an ISO 639-1 code ("de" -> "German"); "Unknown" if not known.
  static std::string languageNameForCode(const std::string& code);

  // The app's private data folder (stored settings, recordings list state, ...).
  const std::filesystem::path& persistentDataPath() const { return dataFolder_; }
  void setPersistentDataPath(std::filesystem::path p) { dataFolder_ = std::move(p); }
  // The user's music folder: the one set with setMusicFolder (the command line's --music-dir),
  // else XDG_MUSIC_DIR from the user-dirs file, else $HOME/Music; empty when there is no home.
  std::filesystem::path musicFolder() const;
  void setMusicFolder(std::filesystem::path p) { musicFolder_ = std::move(p); }
  bool musicFolderOverridden() const { return !musicFolder_.empty(); }
  // The folder of the shipped assets.
  const std::filesystem::path& dataPath() const { return assetsFolder_; }
  void setDataPath(std::filesystem::path p) { assetsFolder_ = std::move(p); }

  // Opens an address outside the app; the desktop wires this to the bridge (xdg-open).
  void openUrl(const std::string& url) const;
  void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }
  void vibrate() const;

  bool runInBackground() const { return runInBackground_; }
  void setRunInBackground(bool b) { runInBackground_ = b; }
  // Seconds before the screen may sleep; kNeverSleep keeps it on.
  static constexpr int kNeverSleep = -1;
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

 private:
  bool quitRequested_ = false;
  bool runInBackground_ = false;
  int sleepTimeout_ = -2;  // the system's own setting
  std::string languageOverride_;
  std::filesystem::path dataFolder_;
  std::filesystem::path assetsFolder_;
  std::filesystem::path musicFolder_;
  std::function<void(const std::string&)> urlOpener_;
};

}  // namespace qv
