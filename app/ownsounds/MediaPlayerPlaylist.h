// The records a media-library picker reports (a playlist, a track), and the playlist's text
// form "<id>|||<title>". Plain data; any thread.
#pragma once

#include <string>

struct MediaPlayerPlaylist {
  std::string playlistId;
  std::string title;

  // Exactly two parts around "|||" give the id and the title; anything else an empty record.
  static MediaPlayerPlaylist playlistFromString(const std::string& playlistString);
  std::string ToString() const;
};

struct MediaPlayerTrack {
  std::string artist;
  std::string title;
  std::string assetURL;
  float duration = 0;
  std::string album;
  std::string genre;
  std::string composer;
  bool hasProtectedContent = false;
  bool isExportable = false;
  bool isReadable = false;
};
