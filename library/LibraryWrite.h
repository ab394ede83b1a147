#pragma once
// Every command that writes the library runs its writes here: a failure of the database (a
// read-only or damaged file, a full disk, a file another program replaced) is told to the
// user with the database's own reason, nothing escapes to the event loop, and the program
// goes on.

#include <QString>
#include <functional>

// Runs Write; false, after the message, when it failed. What names the change for the
// message ("The new volume").
bool RunLibraryWrite(const QString& What, const std::function<void()>& Write);
