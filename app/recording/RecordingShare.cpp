/*
 * Offers a recording's file for sharing in two ways, its path through a replaceable clipboard
 * function and the file through the platform bridge, after checking that it still exists.
 */
#include "app/recording/RecordingShare.h"

#include <filesystem>
#include <system_error>

#include "platform/bridge/Bridge.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

RecordingShare::ClipboardWriter RecordingShare::clipboard = nullptr;

bool RecordingShare::share(qv::Runtime& runtime, const std::string& path, std::string& error) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    error = "Cannot share: the recording is not there any more";
    qv::log::error(error + " (" + qv::log::printable(path) + ")");
    return false;
  }
  const bool copied = clipboard && clipboard(path);
  // The bridge is tried even when the path was copied, and one success is enough. The caller's
  // error text is written only on failure.
  auto* bridge = runtime.service<qv::Bridge>();
  const bool opened = bridge && bridge->shareFile(path);
  if (copied || opened) {
    qv::log::info("Recording: shared " + path + (copied ? " (path on the clipboard)" : ""));
    return true;
  }
  error = "Cannot share the recording: no file manager could be opened";
  qv::log::error(error + " (" + path + ")");
  return false;
}
