#pragma once
// The capitalizer's settings as the settings store keeps them under Preferences\Capitalizer.

#include "tags/CapitalizerUnit.h"

class TRegVantor;

TCapitalizerSettings ReadCapitalizerSettings(TRegVantor& Settings);
