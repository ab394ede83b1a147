#pragma once
// How far the library has changed: the views of the database explorer note the revision
// they were filled at, and fill themselves again when it has moved on, whichever command
// or window wrote to the library meanwhile.

#include <QtGlobal>

class TVantorDataModule;

// A number that grows with every row the library module's connection inserts, updates or
// deletes (-1 without a module). It starts again with each connection, which every view
// is filled anew for.
qint64 LibraryRevision(TVantorDataModule* Module);
