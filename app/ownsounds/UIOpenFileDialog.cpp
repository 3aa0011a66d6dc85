#include "app/ownsounds/UIOpenFileDialog.h"

#include "app/ownsounds/BackKeyHooks.h"

#include <cstdlib>

#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/DragScrollView.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UiRoot.h"

namespace {

void titleLook(qv::ui::Label* label) {
  if (!label) return;
  label->setSpacingX(3);
  label->setFont("Arial");
  label->setFontSize(40);
  label->setFontStyle(qv::ui::FontStyle::Bold);
}

}  // namespace

void UIOpenFileDialog::onStart() {
  titleLook(title1);
  titleLook(title2);
  if (ui_grid && ui_grid->object().parent())
    scrollView = ui_grid->object().parent()->getComponent<qv::ui::ScrollView>();
  if (scroll_bar)
    if (auto* w = scroll_bar->getComponent<qv::ui::Widget>()) w->setDepth(10);
  if (mBackgroud) {
    if (auto* image = mBackgroud->object().getComponent<qv::ui::Texture>()) {
      if (auto* root = qv::ui::UiRoot::find(runtime())) image->setAnchor(&root->object());
    }
  }
  if (bkg) {
    if (qv::Object* top = runtime().find("TopPanel"))
      if (auto* w = top->getComponent<qv::ui::Widget>()) bkg->setSize(w->width() - 40, bkg->height());
  }
  if (mCancel) mCancel->onClickCallbacks.add([this] { OnCancel(); });
  if (mBackgroud) mBackgroud->onClickCallbacks.add([this] { OnCancel(); });
  if (auto& add = ownsounds::backKey().addAction) {
    std::weak_ptr<int> owner = alive_;
    add([this] { OnCancel(); }, [owner] { return !owner.expired(); });
  }
  DirLoad(SearchRootPath());
  object().transform().localPosition = {0, 50, 0};
  // The dialog grows in with the tween it later shrinks away with.
  if (auto* tween = object().getComponent<qv::ui::TweenScale>()) tween->playForward();
}

void UIOpenFileDialog::onFrame() {
  if (doAlpha == 1) {
    // One more frame, so that the entries of the old listing are gone before the layout.
    doAlpha = 2;
  } else if (doAlpha == 2) {
    if (ui_grid) ui_grid->reposition();
    if (scrollView) {
      scrollView->resetPosition();
      scrollView->updateScrollbars();
    }
    if (auto* panel = object().getComponent<qv::ui::Panel>()) panel->setAlpha(1);
    doAlpha = 0;
  }
}

void UIOpenFileDialog::OnCancel() {
  // Each call pops one back action; a dialog already on its way out must not pop another.
  if (closing_) return;
  closing_ = true;
  auto* tween = object().getComponent<qv::ui::TweenScale>();
  qv::Object* self = &object();
  if (tween) {
    tween->onFinished.add("destroy-dialog", [this, self](qv::ui::Tween&) { runtime().destroy(self); });
  }
  if (auto& remove = ownsounds::backKey().removeLastAction) remove();
  if (auto* settings = runtime().service<qv::Settings>(); settings && !loadername.empty())
    settings->setInt(loadername, 0);
  if (tween) {
    tween->playReverse();
  } else {
    runtime().destroy(self);
  }
}

std::string UIOpenFileDialog::SearchRootPath() {
  // The user's home folder, or the music folder the app was given instead (setMusicFolder).
  std::string root;
  if (runtime().app().musicFolderOverridden()) {
    root = runtime().app().musicFolder().string();
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    root = home;
  } else {
    root = runtime().app().musicFolder().string();
  }
  return NormalFolder(root);
}

std::string UIOpenFileDialog::NormalFolder(const std::string& path) {
  // "/home/me//" and "/home/me" name one folder: one trailing separator, so that comparing with
  // the root (no ".." above it) and climbing with UpFolder both see the same text.
  std::string out = path;
  while (out.size() > 1 && (out.back() == '/' || out.back() == '\\')) out.pop_back();
  if (out.empty()) return "/";
  if (out.back() != '/' && out.back() != '\\') out += '/';
  return out;
}

std::string UIOpenFileDialog::UpFolder(const std::string& str_input) {
  std::string result, collected;
  bool found = false;
  for (size_t i = 0; i + 1 < str_input.size(); ++i) {
    collected += str_input[i];
    if (str_input[i] == '/' || str_input[i] == '\\') {
      result += collected;
      collected.clear();
      found = true;
    }
  }
  return found ? result : str_input;
}

std::string UIOpenFileDialog::FolderName(const std::string& Path, bool /*isFolder*/) {
  const size_t cut = Path.find_last_of("/\\");
  return cut == std::string::npos ? Path : Path.substr(cut + 1);
}

std::string UIOpenFileDialog::GetPostfixByPath(const std::string& path) {
  return path.size() <= 3 ? path : path.substr(path.size() - 3);
}

void UIOpenFileDialog::ClearScrollView() {
  if (!ui_grid) return;
  for (qv::Object* child : ui_grid->object().children()) runtime().destroy(child);
}

qv::Object* UIOpenFileDialog::addEntry(const std::string& name, const std::string& text, const char* icon) {
  if (!ui_grid || !fileItem_template) return nullptr;
  qv::Object* entry = runtime().instantiate(name, fileItem_template, &ui_grid->object());
  if (auto* w = entry->getComponent<qv::ui::Widget>(); w && bkg) w->setSize(bkg->width(), w->height());
  qv::Object* labelObject = entry->findChild("Label");
  if (auto* label = labelObject ? labelObject->getComponent<qv::ui::Label>() : nullptr) {
    titleLook(label);
    label->setText(text);
  }
  if (icon) {
    if (qv::Object* iconObject = entry->child(1))
      if (auto* sprite = iconObject->getComponent<qv::ui::Sprite>()) sprite->setSpriteName(icon);
  }
  if (auto* drag = entry->getComponent<qv::ui::DragScrollView>()) drag->setScrollView(scrollView);
  return entry;
}

void UIOpenFileDialog::DirLoad(const std::string& scr_path) {
  const std::string root = SearchRootPath();
  std::string folder = NormalFolder(scr_path);
  // Nothing above the root is shown.
  if (folder.compare(0, root.size(), root) != 0) folder = root;
  for (;;) {
    ClearScrollView();
    const std::string parent = UpFolder(folder);
    const auto folders = qv::files::listFolders(folder);
    const auto files = qv::files::listFiles(folder);
    if (folders.error == qv::files::FileError::PermissionDenied ||
        files.error == qv::files::FileError::PermissionDenied) {
      qv::log::warning(folders.ok() ? files.message : folders.message);
      // Climb to the first folder that can be read, but not above the root: an unreadable
      // root shows an empty list.
      if (parent == folder || folder == root) break;
      folder = NormalFolder(parent);
      continue;
    }
    if (!folders.ok()) qv::log::warning(folders.message);
    if (parent != folder && folder != root) {
      qv::log::debug(parent);
      if (qv::Object* up = addEntry(parent, "..", "icon-up"))
        if (auto* b = up->getComponent<qv::ui::Button>()) b->onClickCallbacks.add([this, parent] { DirLoad(parent); });
    }
    for (const std::string& path : folders.paths) {
      const std::string name = FolderName(path, true);
      if (!name.empty() && name[0] == '.') continue;
      if (qv::Object* entry = addEntry(path, name, nullptr))
        if (auto* b = entry->getComponent<qv::ui::Button>()) b->onClickCallbacks.add([this, path] { DirLoad(path); });
    }
    for (const std::string& path : files.paths) {
      if (qv::files::fileSize(path) > kMaxFileBytes) continue;
      const std::string postfix = GetPostfixByPath(path);
      if (postfix != "mp3" && postfix != "wav") continue;
      if (qv::Object* entry = addEntry(path, FolderName(path, false), "icon-file"))
        if (auto* b = entry->getComponent<qv::ui::Button>())
          b->onClickCallbacks.add([this, path] {
            filePath = path;
            onFileSelected.invoke();
            OnCancel();
          });
    }
    break;
  }
  doAlpha = 1;
}
