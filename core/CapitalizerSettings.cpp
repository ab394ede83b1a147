/*
 * Copies four capitalizer values, one getter call each, from the settings store into a struct
 * returned by value.
 */
#include "core/CapitalizerSettings.h"

#include "core/RegVantor.h"

TCapitalizerSettings ReadCapitalizerSettings(TRegVantor& Settings) {
  TCapitalizerSettings result;
  result.Action = Settings.GetCapitalizerAction();
  result.CharList = Settings.GetCapitalizerCharList();
  result.Insensitive = Settings.GetCapitalizerInsensitive();
  result.Mode = Settings.GetCapitalizerMode();
  return result;
}
