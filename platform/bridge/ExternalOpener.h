// Hands a file, folder or address to the desktop's opener program (xdg-open by default), the
// desktop stand-in for the phone's "open outside the app". The program is started with
// fork/exec and an argument vector, never through a shell, so nothing in the target is ever
// interpreted; it runs detached and is not waited for.
//
// Main thread. The program is configurable so tests can point it at a script that records its
// arguments.
#pragma once

#include <string>

namespace qv {

class ExternalOpener {
 public:
  explicit ExternalOpener(std::string program = "xdg-open");

  // A bare name is looked up in PATH when opening; a name with a '/' is used as given.
  void setProgram(std::string program) { program_ = std::move(program); }
  const std::string& program() const { return program_; }

  // Starts "<program> <target>". True when the program was started; false (with an error in
  // the log) when the target is refused or the program cannot be run.
  [[nodiscard]] bool open(const std::string& target);

  // Why a target is refused ("" when it is acceptable): empty, control characters (line
  // breaks, tabs, escapes), or a leading '-' that the program would read as an option.
  static std::string refusal(const std::string& target);

 private:
  std::string findProgram() const;

  std::string program_;
};

}  // namespace qv
