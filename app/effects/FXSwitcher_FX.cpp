/*
 * Holds the high-pass flag, shared by all instances, initially off.
 */
#include "app/effects/FXSwitcher_FX.h"

bool FXSwitcher_FX::FXFX = false;
