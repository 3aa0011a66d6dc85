/*
 * Sorts the screen into a shape class by its height-to-width ratio and logs that ratio on every
 * call.
 */
#include "app/shell/ResolutionController.h"

#include <string>

#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

TypeResolution ResolutionController::GetScreenState(const qv::Runtime& runtime) {
  const float w = static_cast<float>(runtime.input().screenWidth());
  const float h = static_cast<float>(runtime.input().screenHeight());
  // Zero width gives ratio 0, hence `standart`; 1000 by 2000 gives 2.0, hence `longRes`.
  const float x = w > 0 ? h / w : 0;
  qv::log::debug(std::to_string(x));
  return x > 1.95f && x < 2.05f ? TypeResolution::longRes : TypeResolution::standart;
}
