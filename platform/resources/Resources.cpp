/*
 * Turns a slash-separated resource path into a file or folder below one assets folder, then reads
 * it, lists it or reports its full path. Lookups by resource path all start in locate(), which
 * trims and vets the path; textFileAt() and clipFileAt() then try extensions on the result. Text
 * goes from textFile() through bytes() to text(), where decodeText() picks a conversion by the
 * byte-order mark. The only state is the folder set at construction, and no result is kept, so
 * each call asks the disk again.
 */
#include "platform/resources/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
  // Has to come first: std::equal walks the whole suffix and would run past the front of a shorter
  // text.
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// Expects a code point up to 0x10FFFF and does not check for surrogates; utf16ToUtf8() replaces
// those beforehand. Example: 0xE9 takes the two-byte branch and gives C3 (0xC0 | 3), then A9 (0x80
// | 0x29).
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Spreadsheet programs save "Unicode text" as UTF-16 with a byte-order mark; localization
// tables come from them, so such files are turned into the UTF-8 the rest of the app reads.
std::string utf16ToUtf8(const std::string& bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  // Reads two bytes, so i + 1 must be inside the string; both calls are guarded for that.
  auto unit = [&](std::size_t i) -> char32_t {
    auto b0 = static_cast<unsigned char>(bytes[i]);
    auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
  };
  constexpr char32_t kReplacement = 0xFFFD;
  std::size_t i = 2;  // after the byte-order mark
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate cut off by the end of the data gets 0 as its partner, which fails the
      // range test below and ends as a replacement character.
      char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
      // Only the lone high surrogate is replaced. The unit after it is not consumed, so the next
      // round decodes it on its own.
      c = kReplacement;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  if (i < bytes.size()) appendUtf8(out, kReplacement);  // an odd byte at the end
  return out;
}

}  // namespace

const std::vector<std::string>& Resources::textExtensions() {
  static const std::vector<std::string> list{".txt", ".csv", ".json", ".xml"};
  return list;
}

const std::vector<std::string>& Resources::audioExtensions() {
  static const std::vector<std::string> list{".wav", ".flac", ".mp3", ".ogg"};
  return list;
}

fs::path Resources::besideExecutable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the working directory stands in for the executable's folder.
  if (ec) return fs::current_path(ec) / "assets";
  return exe.parent_path() / "assets";
}

Resources::Resources(fs::path assetsFolder) : folder_(std::move(assetsFolder)) {
  if (!files::folderExists(folder_)) {
    log::error("resources: the assets folder " + folder_.string() +
               " does not exist; no resource will be found");
  }
}

std::optional<fs::path> Resources::locate(const std::string& path) const {
  // Leading slashes must go before the join at the end: with an absolute right-hand side, the path
  // operator / drops folder_ altogether.
  std::string clean = path;
  while (!clean.empty() && clean.front() == '/') clean.erase(clean.begin());
  while (!clean.empty() && clean.back() == '/') clean.pop_back();
  bool bad = std::any_of(clean.begin(), clean.end(), [](char c) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count
    // as control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\';
  });
  std::size_t start = 0;
  while (!bad && start <= clean.size()) {
    std::size_t end = clean.find('/', start);
    if (end == std::string::npos) end = clean.size();
    // Compares whole parts, so "a/../b" is refused at its second part while "a..b" passes.
    bad = clean.compare(start, end - start, "..") == 0 && end - start == 2;
    start = end + 1;
  }
  if (bad) {
    log::error("resources: refusing the resource path \"" + log::printable(path) +
               "\" (it must stay inside the assets folder and hold no control characters)");
    return std::nullopt;
  }
  // Joining an empty name could add a trailing separator, and the helpers' comparison with folder_
  // would then fail.
  return clean.empty() ? folder_ : folder_ / clean;
}

std::string Resources::textFileAt(const fs::path& base) const {
  // The extension would otherwise be glued to the folder's own name, finding "assets.txt" next to
  // the assets folder.
  if (base == folder_) return "";
  for (const std::string& ext : textExtensions()) {
    fs::path candidate = base;
    // Appends rather than replaces, so a dotted name survives: "v1.2" becomes "v1.2.txt".
    candidate += ext;
    if (files::fileExists(candidate)) return candidate.string();
  }
  return files::fileExists(base) ? base.string() : "";
}

std::string Resources::clipFileAt(const fs::path& base) const {
  if (base == folder_) return "";
  for (const std::string& ext : audioExtensions()) {
    fs::path candidate = base;
    candidate += ext;
    if (files::fileExists(candidate)) return candidate.string();
  }
  return "";
}

std::string Resources::textFile(const std::string& path) const {
  auto base = locate(path);
  return base ? textFileAt(*base) : "";
}

std::optional<std::string> Resources::bytes(const std::string& path) const {
  std::string file = textFile(path);
  if (file.empty()) return std::nullopt;
  std::string why;
  auto content = files::readFile(file, &why);
  if (!content) log::error("resources: " + why);
  return content;
}

std::optional<std::string> Resources::text(const std::string& path) const {
  auto raw = bytes(path);
  if (!raw) return std::nullopt;
  return decodeText(*raw);
}

std::string Resources::decodeText(const std::string& bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
  if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) return utf16ToUtf8(bytes, false);
  if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0) return utf16ToUtf8(bytes, true);
  return bytes;
}

std::vector<std::string> Resources::clipFolder(const std::string& path) const {
  auto folder = locate(path);
  if (!folder) return {};
  files::Listing listing = files::listFiles(*folder);
  if (!listing.ok()) {
    if (listing.error != files::FileError::NotFound) log::error("resources: " + listing.message);
    return {};
  }
  std::vector<std::string> clips;
  for (std::string& file : listing.paths) {
    for (const std::string& ext : audioExtensions()) {
      if (endsWithNoCase(file, ext)) {
        // The break below is needed as well as quick: file has been moved from and must not be
        // tested again.
        clips.push_back(std::move(file));
        break;
      }
    }
  }
  // Every entry has the same folder prefix, so sorting the full paths sorts the names.
  std::sort(clips.begin(), clips.end());
  return clips;
}

std::string Resources::clipFile(const std::string& path) const {
  auto base = locate(path);
  return base ? clipFileAt(*base) : "";
}

std::string Resources::resolve(const std::string& path) const {
  auto base = locate(path);
  if (!base) return "";
  // This also settles the empty path, which gives the assets folder itself if it exists; both
  // helpers return "" for it.
  if (files::fileExists(*base) || files::folderExists(*base)) return base->string();
  std::string found = textFileAt(*base);
  return found.empty() ? clipFileAt(*base) : found;
}

}  // namespace qv
