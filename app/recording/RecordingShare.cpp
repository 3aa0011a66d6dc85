/*
 * Shares a recording by two independent routes, the clipboard and the file manager, after checking
 * that the file exists; one success is enough, and the error text is filled only when the file is
 * missing or both routes fail.
 */
#include "app/recording/RecordingShare.h"

#include <filesystem>
#include <system_error>

#include "platform/bridge/Bridge.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

namespace qv::app {

RecordingShare::ClipboardWriter RecordingShare::clipboard = nullptr;

RecordingShare::Outcome RecordingShare::share(qv::Runtime& runtime, const std::string& path) {
  Outcome out;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    out.missing = true;
    out.error = "Cannot share: the recording is not there any more";
    qv::log::error(out.error + " (" + qv::log::printable(path) + ")");
    return out;
  }
  // Without a clipboard writer this is simply false, and the file manager is still tried.
  out.copied = clipboard && clipboard(path);
  auto* bridge = runtime.service<qv::Bridge>();
  out.opened = bridge && bridge->shareFile(path);
  if (out.ok()) {
    qv::log::info("Recording: shared " + path + (out.copied ? " (path on the clipboard)" : "") +
                  (out.opened ? "" : "; no file manager could be opened"));
    return out;
  }
  out.error = "Cannot share the recording: no file manager could be opened";
  qv::log::error(out.error + " (" + path + ")");
  return out;
}

}  // namespace qv::app
