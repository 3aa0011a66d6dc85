#include "app/localization/LanguageChangedEvent.h"

#include <algorithm>

namespace LocalizeSpace {

LanguageChangedEvent::LanguageChangedEvent() { Reset(); }

int LanguageChangedEvent::Subscribe(Handler handler) {
  int id = nextId_++;
  handlers_.push_back({id, std::move(handler)});
  return id;
}

void LanguageChangedEvent::Unsubscribe(int id) {
  std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void LanguageChangedEvent::Raise(ILocalizator* sender, const LanguageChangedArgs& args) {
  ++raises_;
  // Handlers may subscribe and unsubscribe while they run (a label re-reads its word, which can
  // initialize the service and raise the event again). So the raise walks the ids it started
  // with and calls each one only while it is still subscribed, through a copy of its handler.
  std::vector<int> ids;
  ids.reserve(handlers_.size());
  for (const Entry& e : handlers_) ids.push_back(e.id);
  for (int id : ids) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == handlers_.end()) continue;
    Handler h = it->handler;
    h(sender, args);
  }
}

void LanguageChangedEvent::Reset() {
  handlers_.clear();
  handlers_.push_back({nextId_++, [](ILocalizator*, const LanguageChangedArgs&) {}});
}

}  // namespace LocalizeSpace
