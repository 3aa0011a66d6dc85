// What the two kinds of recordings-list rows (RecTrack, RecElement_Scr) share: showing their
// slot's title, and finding the list they sit in (row -> grid -> list object). Main thread.
#pragma once

#include "app/recording/RecPanel_Scr.h"
#include "app/recording/RecordingSlots.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"

namespace qv::app::recording {

// Puts slot n's title on `pathLabel`; a row whose slot is empty destroys itself (false).
inline bool showSlotOnRow(qv::Object& row, qv::Object* pathLabel, int n) {
  auto* settings = row.runtime().service<qv::Settings>();
  if (!settings || !app::RecordingSlots::taken(*settings, n)) {
    row.runtime().destroy(&row);
    return false;
  }
  if (auto* label = pathLabel ? pathLabel->getComponent<qv::ui::Label>() : nullptr)
    label->setText(app::RecordingSlots::title(*settings, n));
  return true;
}

// The recordings list the row belongs to, or nullptr.
inline RecPanel_Scr* listOfRow(qv::Object& row) {
  qv::Object* grid = row.parent();
  qv::Object* list = grid ? grid->parent() : nullptr;
  return list ? list->getComponent<RecPanel_Scr>() : nullptr;
}

}  // namespace qv::app::recording
