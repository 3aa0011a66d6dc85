// Runs the quorvel executable (or any program) with an argument vector and collects its
// output and exit code. For end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace qv::test {

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// `extraEnv` entries ("NAME=value") replace inherited variables of the same name.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
std::string quorvelPath();

}  // namespace qv::test
