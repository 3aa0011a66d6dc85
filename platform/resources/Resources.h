// Resources shipped with the app, found by path without extension below one assets folder
// (the folder beside the executable, the one given with --assets, or a sound pack's folder).
// Text resources are read
// whole; clip folders are listed as the full paths of their audio files, because decoding them
// is the audio engine's business.
//
// Main thread (the object only reads the file system; several threads may share a const one).
//
// Paths use '/' between folders ("Languages/EN", "Audio/78Preset"); leading and trailing '/'
// are ignored, so a path can never point outside the assets folder that way. A path with a
// ".." part, a backslash or a control character is refused with an error in the log. A
// resource that is simply not there is not an error: lookups return nothing and log nothing,
// since callers probe for optional resources.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Resources {
 public:
  // Text resources are looked for with these extensions, in this order, and then under the
  // bare name: "Languages" finds Languages.txt, else Languages.csv, else Languages.json, else
  // Languages.xml, else a file named Languages. Folders never count as text resources.
  static const std::vector<std::string>& textExtensions();

  // Audio files of a clip folder, matched without regard to case (".WAV" counts).
  static const std::vector<std::string>& audioExtensions();

  // "<folder of the running executable>/assets".
  static std::filesystem::path besideExecutable();

  explicit Resources(std::filesystem::path assetsFolder);

  const std::filesystem::path& folder() const { return folder_; }

  // The text of a text resource, decoded to UTF-8: a UTF-8 byte-order mark is dropped and a
  // UTF-16 file (with its byte-order mark) is converted. nullopt when there is no such
  // resource or it cannot be read (the latter is logged).
  std::optional<std::string> text(const std::string& path) const;

  // The raw bytes of a text resource, unconverted.
  std::optional<std::string> bytes(const std::string& path) const;

  // The file a text resource resolves to, or "" when there is none.
  std::string textFile(const std::string& path) const;

  // Full paths of the audio files directly inside the folder `path` (subfolders are not
  // searched), sorted by file name (byte order), so every run loads them in the same order.
  // Empty when the folder is missing; "" names the assets folder itself.
  std::vector<std::string> clipFolder(const std::string& path) const;

  // The audio file a clip resource resolves to (extensions in audioExtensions() order), or "".
  std::string clipFile(const std::string& path) const;

  // The file or folder a path names: the exact name first (file or folder), then a text
  // resource, then an audio file. "" when nothing matches.
  std::string resolve(const std::string& path) const;

  bool exists(const std::string& path) const { return !resolve(path).empty(); }

  // Converts text bytes to UTF-8 as text() does (exposed for other readers of outside text).
  static std::string decodeText(const std::string& bytes);

 private:
  // The full path for a resource path, or nullopt (logged) when the path is not acceptable.
  std::optional<std::filesystem::path> locate(const std::string& path) const;
  std::string textFileAt(const std::filesystem::path& base) const;
  std::string clipFileAt(const std::filesystem::path& base) const;

  std::filesystem::path folder_;
};

}  // namespace qv
