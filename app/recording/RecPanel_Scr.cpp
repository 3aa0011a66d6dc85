/*
 * Builds the list of recordings from the slots in settings and keeps the two in step. InitSpisok
 * trims the slots to kMaxRows, makes one row per slot, newest first, and stores each row in
 * Obj_elements under its slot number. Deleting takes two steps: DeleteDialog remembers the slot in
 * deleteNum, then DeleteElement removes file and slot and gives the rows their numbers again. Both
 * rely on an index in Obj_elements being the slot number.
 */
#include "app/recording/RecPanel_Scr.h"

#include <filesystem>
#include <system_error>

#include "app/recording/AudioListenerRecorder.h"
#include "app/recording/RecTrack.h"
#include "app/recording/RecordingSlots.h"
#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/Widget.h"

using qv::app::RecordingSlots;

void RecPanel_Scr::onStart() {
  // The recordings panel, three levels up, starts hidden.
  qv::Object* up = object().parent();
  // The first parent is taken above, so two more steps reach the third level; up becomes null when
  // the tree is shorter.
  for (int i = 0; i < 2 && up; ++i) up = up->parent();
  if (auto* panel = up ? up->getComponent<qv::ui::Panel>() : nullptr) panel->setAlpha(0);
  // A click does nothing until DeleteDialog has chosen a slot.
  if (Ok) Ok->onClickCallbacks.add([this] { DeleteElement(); });
}

std::vector<std::filesystem::path> RecPanel_Scr::recordingFolders() {
  // Both places a recording can be saved in, as the recorder falls back to the data folder;
  // DeleteElement hands them to removeFile as the folders to check against.
  return {AudioListenerRecorder::recordingsFolder(runtime().app()), runtime().app().persistentDataPath()};
}

void RecPanel_Scr::showMessage(const std::string& text) {
  // An empty text leaves a message that is already showing as it is.
  if (!message || text.empty()) return;
  message->setText(text);
  message->object().setActive(true);
}

std::string RecPanel_Scr::say(const std::string& key, const std::string& english) const {
  // The English text stands in both when no lookup is set and when the lookup returns nothing.
  if (!word) return english;
  const std::string text = word(key, english);
  return text.empty() ? english : text;
}

void RecPanel_Scr::relayout() {
  if (grid) grid->repositionLater();
}

void RecPanel_Scr::InitSpisok(float, float) {
  Anchor = object().childCount() > 0 ? object().child(0) : nullptr;
  if (!Anchor) return;
  if (!grid) grid = Anchor->getComponent<qv::ui::Grid>();
  for (size_t i = 0; i < Anchor->childCount(); ++i) runtime().destroy(Anchor->child(i));
  auto* settings = runtime().service<qv::Settings>();
  if (!settings) return;
  if (message) message->object().setActive(false);
  // The list keeps the newest twenty; older recordings leave the list but keep their files.
  while (RecordingSlots::count(*settings) > kMaxRows) {
    qv::log::info("Recording: " + RecordingSlots::name(*settings, 0) + " leaves the list (more than " +
                  std::to_string(kMaxRows) + " recordings)");
    // Slot 0 is the oldest, and the next oldest moves into it, so with two recordings too many
    // this removes slot 0 twice.
    RecordingSlots::remove(*settings, 0);
  }
  const int count = RecordingSlots::count(*settings);
  // Sized up front because the loop below fills it from the last index down.
  Obj_elements.assign(static_cast<size_t>(count), nullptr);
  if (logo) logo->setActive(count == 0);
  if (count > 0 && Template_element) {
    const int width = archorer ? archorer->width() : 0;
    if (grid && width > 0) grid->setCellWidth(static_cast<float>(width));
    for (int j = 0; j < count; ++j) {
      // With 5 recordings, j = 0 makes the row of slot 4 and j = 4 the row of slot 0.
      const int slot = count - 1 - j;
      qv::Object* row = runtime().instantiate("Rec" + std::to_string(slot), Template_element, Anchor);
      // Every other row drops its background, so the rows alternate.
      if (j % 2 == 0) {
        qv::Object* back = nullptr;
        for (size_t c = 0; c < row->childCount() && !back; ++c)
          if (row->child(c)->name() == "Background") back = row->child(c);
        if (auto* background = back ? back->getComponent<qv::ui::Sprite>() : nullptr) background->setAlpha(0);
      }
      row->transform().localScale = {1, 1, 1};
      if (auto* w = row->getComponent<qv::ui::Widget>(); w && width > 0) w->setWidth(width);
      if (auto* track = row->getComponent<RecTrack>()) track->SetNum(slot);
      Obj_elements[static_cast<size_t>(slot)] = row;
    }
  }
  if (grid && count > 4) grid->setPivot(qv::ui::Pivot::Top);
  // A slot chosen before the rebuild is forgotten, since its number may now belong to another
  // recording.
  deleteNum = -1;
  if (grid) grid->reposition();
  Anchor->transform().localPosition = {0, 0, 0};
}

void RecPanel_Scr::ClearSpisok() {
  if (object().childCount() == 0 || !Anchor) return;
  // Only the rows go; slots and files stay, so InitSpisok can build the list again.
  for (size_t i = 0; i < Anchor->childCount(); ++i) runtime().destroy(Anchor->child(i));
  Obj_elements.clear();
}

void RecPanel_Scr::DeleteDialog(int Num) {
  auto* settings = runtime().service<qv::Settings>();
  if (!settings || !RecordingSlots::taken(*settings, Num)) return;
  if (deleteMessenger) deleteMessenger->playForward();
  deleteNum = Num;
  // The title shows the name without its extension: "x.wav" reads "x".
  if (deleteTitle) deleteTitle->setText(std::filesystem::path(RecordingSlots::name(*settings, Num)).stem().string());
}

void RecPanel_Scr::DeleteElement() {
  auto* settings = runtime().service<qv::Settings>();
  // A second confirm while the dialog fades out finds nothing chosen.
  if (!settings || deleteNum < 0 || !RecordingSlots::taken(*settings, deleteNum)) return;
  const int num = deleteNum;
  deleteNum = -1;
  std::string error;
  const std::string file = RecordingSlots::path(*settings, num);
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // present and goes on to removeFile.
  if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    // Nothing is deleted, and the log does not say otherwise: only the entry goes.
    qv::log::warning("Recording: " + qv::log::printable(file) + " is not there any more; its entry is removed");
  } else if (!RecordingSlots::removeFile(file, recordingFolders(), error)) {
    // The slot goes anyway: the list only forgets a file it may not touch.
    qv::log::warning("Recording: not deleting the file: " + error);
  } else {
    qv::log::info("Recording: deleted " + qv::log::printable(file));
  }
  // Has to come before the loop, which reads the slots as they are after the removal.
  RecordingSlots::remove(*settings, num);
  // Rows are reused, not matched to the deleted recording. With 5 rows and slot 1 removed, rows 0
  // to 3 are set to their slots again, slot 4 is found free, and row 4 is destroyed and cut from
  // the list.
  for (size_t j = 0; j < Obj_elements.size(); ++j) {
    qv::Object* row = Obj_elements[j];
    if (!RecordingSlots::taken(*settings, static_cast<int>(j))) {
      if (row) runtime().destroy(row);
      Obj_elements.resize(j);
      break;
    }
    if (auto* track = row ? row->getComponent<RecTrack>() : nullptr) track->SetNum(static_cast<int>(j));
  }
  relayout();
  if (deleteMessenger) deleteMessenger->playReverse();
  // The logo comes back once the last row is gone.
  if (logo) logo->setActive(Obj_elements.empty());
}
