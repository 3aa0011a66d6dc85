// A modal dialog that walks the user's folders (from the home folder down) one at a time and
// picks one audio file (mp3 or wav, at most 38,000,000 bytes) for the import pad. The caller instantiates the
// dialog's template under a parent and adds a callback to `onFileSelected`; the dialog lists
// the start folder before its first frame, shows itself once the list is laid out, and on a
// pick stores the full path in `filePath`, runs the callbacks and closes: it shrinks away and
// destroys its own object. While it is open, the back key closes it.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/CallbackList.h"

namespace qv {
class Object;
}
namespace qv::ui {
class Button;
class Grid;
class Label;
class ScrollView;
class Sprite;
class Widget;
}  // namespace qv::ui

class UIOpenFileDialog : public qv::Component {
 public:
  static constexpr int64_t kMaxFileBytes = 38'000'000;

  qv::ui::Grid* ui_grid = nullptr;
  qv::ui::Label* title1 = nullptr;
  qv::ui::Label* title2 = nullptr;
  // One list entry: a button object whose child 0 is the label "Label" and child 1 the icon
  // sprite, with a DragScrollView.
  qv::Template fileItem_template;
  qv::Object* scroll_bar = nullptr;
  qv::ui::Button* mCancel = nullptr;
  qv::ui::Button* mBackgroud = nullptr;
  qv::ui::Widget* bkg = nullptr;
  qv::ui::CallbackList<> onFileSelected;
  std::string filePath;
  qv::ui::Sprite* SliderBarForeground = nullptr;
  // Stored int set to 0 when the dialog closes.
  std::string loadername;
  qv::ui::ScrollView* scrollView = nullptr;
  // 0 idle, 1 a listing was just built, 2 lay it out now.
  int doAlpha = 0;

  void onStart() override;
  void onFrame() override;

  void Close() { OnCancel(); }
  void OnCancel();
  void DirLoad(const std::string& scr_path);
  // The root of the browser: the user's home folder (the app's music folder when one was set
  // with setMusicFolder), with one trailing separator. Nothing above it is listed.
  std::string SearchRootPath();
  // `path` with exactly one trailing separator.
  static std::string NormalFolder(const std::string& path);
  static std::string UpFolder(const std::string& str_input);
  static std::string FolderName(const std::string& Path, bool isFolder);
  static std::string GetPostfixByPath(const std::string& path);
  void ClearScrollView();

 private:
  qv::Object* addEntry(const std::string& name, const std::string& text, const char* icon);
  bool closing_ = false;
  // Expires with the dialog: its back action is not run once the dialog is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
