/*
 * Holds the low-pass flag, shared by all instances, initially off.
 */
#include "app/effects/FXSwitcher_Biquad.h"

bool FXSwitcher_Biquad::FXBiquad = false;
