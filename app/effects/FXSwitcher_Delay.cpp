/*
 * Holds the delay flag, shared by all instances, initially off.
 */
#include "app/effects/FXSwitcher_Delay.h"

bool FXSwitcher_Delay::FXDelay = false;
