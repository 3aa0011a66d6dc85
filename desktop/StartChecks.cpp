/*
 * Checks paths from the parsed options against the file system and rewrites some of them. The two
 * checks only read, and return a message for the user or an empty string when nothing is wrong.
 * makeAbsolute edits four folder options in place and leaves the file options as typed.
 */
#include "desktop/StartChecks.h"

#include <system_error>
#include <vector>

namespace qv::desktop {
namespace fs = std::filesystem;

std::string StartChecks::assetsProblem(const fs::path& folder) {
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (!fs::exists(status)) return "the assets folder " + folder.string() + " is not there";
  if (!fs::is_directory(status)) return "the assets folder " + folder.string() + " is a file, not a folder";
  // What every start reads: without any of these the app has nothing to show or play.
  std::string missing;
  // Missing parts are gathered into one message, so a broken folder is reported in full at once.
  for (const char* part : {"presets.json", "Languages.txt", "Languages/EN.txt", "atlas/main.json"}) {
    if (!fs::is_regular_file(folder / part, ec)) missing += (missing.empty() ? "" : ", ") + std::string(part);
  }
  if (!missing.empty())
    return "the assets folder " + folder.string() + " is not usable: it has no " + missing;
  return "";
}

std::string StartChecks::outputProblem(const Options& options) {
  const std::vector<std::pair<const char*, fs::path>> outputs = {
      {"--screenshot", options.screenshot}, {"--dump-ui", options.dumpUi}};
  std::error_code ec;
  for (const auto& [option, file] : outputs) {
    // A bare name such as "shot.png" goes into the current folder, so there is no parent to look
    // for.
    if (file.empty() || !file.has_parent_path()) continue;
    if (!fs::is_directory(file.parent_path(), ec))
      return std::string(option) + " " + file.string() + ": cannot write there: there is no folder " +
             file.parent_path().string();
  }
  return "";
}

void StartChecks::makeAbsolute(Options& options) {
  std::error_code ec;
  for (fs::path* folder : {&options.dataDir, &options.musicDir, &options.assetsDir, &options.pack}) {
    // Empty stays empty, since it means "not given".
    if (folder->empty() || folder->is_absolute()) continue;
    fs::path absolute = fs::absolute(*folder, ec);
    if (ec) continue;
    absolute = absolute.lexically_normal();
    // "rec/" ends in an empty filename after normalizing; taking the parent drops the slash.
    if (absolute.filename().empty() && absolute.has_relative_path()) absolute = absolute.parent_path();  // "rec/"
    *folder = absolute;
  }
}

}  // namespace qv::desktop
