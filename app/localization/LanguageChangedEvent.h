// The class-wide event the localization service raises after every load of its word lists.
// Handlers run in the order they subscribed; one that unsubscribes (or is unsubscribed by an
// earlier handler) during a raise is not called any more. It starts with one handler that does
// nothing, so raising it never finds it empty. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "app/localization/LanguageChangedArgs.h"

namespace LocalizeSpace {

class ILocalizator;

class LanguageChangedEvent {
 public:
  using Handler = std::function<void(ILocalizator* sender, const LanguageChangedArgs& args)>;

  LanguageChangedEvent();

  // Returns the id to unsubscribe with (never 0).
  int Subscribe(Handler handler);
  // Unknown ids (and 0) are ignored.
  void Unsubscribe(int id);
  void Raise(ILocalizator* sender, const LanguageChangedArgs& args);
  // Back to the single handler that does nothing (the service's owner was destroyed).
  void Reset();

  // Handlers now subscribed, the one that does nothing included.
  size_t HandlerCount() const { return handlers_.size(); }
  // Times the event was raised since the program started (for tests and the console).
  long RaiseCount() const { return raises_; }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
  long raises_ = 0;
};

}  // namespace LocalizeSpace
