/*
 * Holds the reverb flag, shared by all instances, initially off.
 */
#include "app/effects/FX_Switcher_Pitch.h"

bool FX_Switcher_Pitch::FXPitch = false;
