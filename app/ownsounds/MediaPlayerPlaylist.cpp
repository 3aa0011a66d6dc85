/*
 * Reads a playlist record from its separated text and prints one as a labelled line, which is not
 * the form that playlistFromString splits.
 */
#include "app/ownsounds/MediaPlayerPlaylist.h"

#include <vector>

MediaPlayerPlaylist MediaPlayerPlaylist::playlistFromString(const std::string& playlistString) {
  static const std::string kSeparator = "|||";
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = playlistString.find(kSeparator, from);
    parts.push_back(playlistString.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + kSeparator.size();
  }
  MediaPlayerPlaylist out;
  // "7|||Rock" gives two parts; an empty text gives one and "a|||b|||c" three, so those leave the
  // record empty.
  if (parts.size() == 2) {
    out.playlistId = parts[0];
    out.title = parts[1];
  }
  return out;
}

std::string MediaPlayerPlaylist::ToString() const {
  return "<MediaPlayerPlaylist> playlistId: " + playlistId + ", title: " + title;
}
