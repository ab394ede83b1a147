#pragma once
// The cue-points menu of the playing mix file: one entry per song, captioned
// "n. artist - title [mm:ss]", with the song's length as its hint and the song's start in
// seconds as its data. Choosing an entry calls SeekTo with that start.

#include <functional>

class QMenu;
class TCUEPointsHandler;

// Empties Menu, then fills it from the songs Handler has loaded (none: the menu stays empty).
void FillCUEPointsMenu(QMenu& Menu, const TCUEPointsHandler& Handler, const std::function<void(int Seconds)>& SeekTo);
