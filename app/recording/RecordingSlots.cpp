/*
 * Keeps the recordings as numbered name and path pairs in the settings, and decides which of their
 * files may be deleted. The name key alone makes a slot taken, and count stops at the first gap,
 * so remove and compact close gaps by moving later pairs down. Neither of them touches a file on
 * disk; removeFile does that separately, within the folders its caller passes.
 */
#include "app/recording/RecordingSlots.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

#include "platform/storage/Settings.h"

namespace qv::app {

namespace fs = std::filesystem;

int RecordingSlots::count(const qv::Settings& settings) {
  int n = 0;
  while (n < kSlots && settings.hasKey(nameKey(n))) ++n;
  return n;
}

bool RecordingSlots::taken(const qv::Settings& settings, int n) {
  return n >= 0 && n < kSlots && settings.hasKey(nameKey(n));
}

std::string RecordingSlots::name(const qv::Settings& settings, int n) { return settings.getString(nameKey(n)); }

std::string RecordingSlots::path(const qv::Settings& settings, int n) { return settings.getString(pathKey(n)); }

std::string RecordingSlots::title(const qv::Settings& settings, int n) {
  if (!taken(settings, n)) return "";
  std::string name = RecordingSlots::name(settings, n);
  // The last four characters go, whatever they are: "mix.wav" becomes "mix", while a name shorter
  // than four stays whole.
  if (name.size() >= 4) name.resize(name.size() - 4);
  return name;
}

std::future<qv::DecodeResult> RecordingSlots::decodeAsync(std::string path) {
  return std::async(std::launch::async, [path = std::move(path)] {
    qv::DecodeResult result = qv::AudioDecoder::decodeFile(path, qv::AudioFileType::Wav, true);
    // Only a decode that succeeded with no frames is tried again; a failed one is returned as it
    // is.
    if (result.ok() && result.clip->frames() == 0) result = qv::AudioDecoder::decodeFile(path, qv::AudioFileType::Wav);
    return result;
  });
}

void RecordingSlots::remove(qv::Settings& settings, int n) {
  if (n < 0 || n >= kSlots) return;
  // Going upwards copies each pair before it is overwritten. Removing slot 1 of 0 to 3 copies 2 to
  // 1 and 3 to 2, then deletes name key 3.
  for (int i = n; i < kSlots; ++i) {
    if (i + 1 >= kSlots || !settings.hasKey(nameKey(i + 1))) {
      settings.deleteKey(nameKey(i));
      return;
    }
    settings.setString(nameKey(i), settings.getString(nameKey(i + 1)));
    settings.setString(pathKey(i), settings.getString(pathKey(i + 1)));
  }
}

int RecordingSlots::compact(qv::Settings& settings) {
  std::vector<std::pair<std::string, std::string>> kept;
  int lastTaken = -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!settings.hasKey(nameKey(i))) continue;
    lastTaken = i;
    std::pair<std::string, std::string> slot{settings.getString(nameKey(i)), settings.getString(pathKey(i))};
    // The path identifies a recording; names are compared only when the slot has no path. The
    // earliest copy is kept.
    const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
      return !slot.second.empty() ? k.second == slot.second : k.first == slot.first;
    });
    if (!duplicate) kept.push_back(std::move(slot));
  }
  // Already contiguous and without repeats: nothing to write.
  if (lastTaken + 1 == static_cast<int>(kept.size())) return 0;
  int changed = 0;
  // With slots 0, 1 and 3 taken, slot 2 receives the pair from 3 and name key 3 is deleted, so 2
  // is returned.
  for (int i = 0; i <= lastTaken; ++i) {
    if (i < static_cast<int>(kept.size())) {
      if (settings.getString(nameKey(i)) != kept[static_cast<size_t>(i)].first ||
          settings.getString(pathKey(i)) != kept[static_cast<size_t>(i)].second || !settings.hasKey(nameKey(i))) {
        settings.setString(nameKey(i), kept[static_cast<size_t>(i)].first);
        settings.setString(pathKey(i), kept[static_cast<size_t>(i)].second);
        ++changed;
      }
    } else if (settings.hasKey(nameKey(i))) {
      settings.deleteKey(nameKey(i));
      ++changed;
    }
  }
  return changed;
}

bool RecordingSlots::removeFile(const fs::path& file, const std::vector<fs::path>& folders, std::string& error) {
  std::error_code ec;
  // Looks at a link itself and not at its target, so the plain file test below refuses links.
  const fs::file_status status = fs::symlink_status(file, ec);
  if (ec || status.type() == fs::file_type::not_found) return true;
  if (status.type() != fs::file_type::regular) {
    error = file.string() + " is not a plain file";
    return false;
  }
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext != ".wav") {
    error = file.string() + " is not a WAV file";
    return false;
  }
  // Judged on the resolved paths, so "..", links to folders and doubled slashes cannot lead
  // outside the folders.
  const fs::path real = fs::weakly_canonical(file, ec);
  if (ec) {
    error = file.string() + ": " + ec.message();
    return false;
  }
  for (const fs::path& folder : folders) {
    if (folder.empty()) continue;
    const fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) continue;
    // Only a file directly in the folder matches; one in a subfolder is refused.
    if (real.parent_path() == root) {
      // remove also returns false when the file has just vanished, so only a set error code counts
      // as failure.
      if (!fs::remove(real, ec) && ec) {
        error = "cannot delete " + real.string() + ": " + ec.message();
        return false;
      }
      return true;
    }
  }
  error = file.string() + " lies outside the recordings folders";
  return false;
}

}  // namespace qv::app
