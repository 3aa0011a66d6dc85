// Marks the thread that is rendering audio right now. Devices set it around each render call;
// code that must never run there (logging, allocation checks in tests) asks isCurrent().
#pragma once

namespace qv::audio {

class AudioThread {
 public:
  static bool isCurrent();

  // Sets the mark for the lifetime of the scope (nesting-safe).
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    bool previous_;
  };
};

}  // namespace qv::audio
