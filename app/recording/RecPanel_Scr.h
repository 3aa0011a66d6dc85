// The recordings list inside the recordings panel: one row (RecTrack) per recording slot,
// newest first, at most 20 (a build that finds more unlists the oldest; their files stay).
// Built from stored settings whenever the mix stops for the panel and cleared when the panel
// has slid out. Deleting a recording asks first (the confirmation dialog), then removes its
// file and moves every later slot one down.
//
// The rows come from `Template_element`, a template any list can instantiate; the rows are
// laid out by the grid on child 0 of this object ("gridRecs").
//
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"

namespace qv::ui {
class Button;
class Grid;
class Label;
class TweenAlpha;
class Widget;
}  // namespace qv::ui

class RecPanel_Scr : public qv::Component {
 public:
  static constexpr int kMaxRows = 20;

  qv::Object* Anchor = nullptr;
  qv::ui::Grid* grid = nullptr;
  qv::Template Template_element;
  qv::ui::Widget* archorer = nullptr;
  qv::ui::TweenAlpha* deleteMessenger = nullptr;
  qv::ui::Button* Ok = nullptr;
  qv::ui::Label* deleteTitle = nullptr;
  qv::Object* logo = nullptr;
  std::vector<qv::Object*> Obj_elements;
  float V_cur_slide = 0, V_max_slide = 0;
  int deleteNum = -1;
  // A label for messages to the user (a share or a delete that failed); may be null.
  qv::ui::Label* message = nullptr;

  void onStart() override;

  void InitSpisok(float V_anch_x, float V_anch_y);
  void ClearSpisok();
  void DeleteDialog(int Num);
  // Deletes slot deleteNum (its file too); run by the dialog's confirm button.
  void DeleteElement();
  void showMessage(const std::string& text);
  // The text of a message in the interface's language; empty gives `english`. The scene sets
  // `word` (this subsystem does not know the localization service).
  std::function<std::string(const std::string& key, const std::string& english)> word;
  std::string say(const std::string& key, const std::string& english) const;

  // The folders a recording's file may be deleted from: the recordings folder and the
  // private data folder.
  std::vector<std::filesystem::path> recordingFolders();

 private:
  void relayout();
};
