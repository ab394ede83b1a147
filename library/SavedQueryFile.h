#pragma once
// Saved database queries: small XML files in the query folder, each holding one filled-in
// query builder under a name. They are written line by line (39 lines, each ending in
// CR LF, UTF-8, attribute values escaped) and read with the program's XML reader, which
// refuses document types and entities. A saved file is data only: its operator words are
// taken only when they are one of the builder's own, its rating index is kept within the
// rating combo's items.

#include <QByteArray>
#include <QString>

#include "library/CustomQuery.h"

namespace platform {
struct SaveNotes;
}

namespace SavedQueryFile {

// The id of the root element of every saved query.
QString TemplateId();  // "#Vantor2_dbq"

// The file name a query Name is saved under: its extension (from the last ".") replaced by
// ".xml", or ".xml" appended. Empty for a name that cannot be a file of the folder: empty,
// holding "/" or starting with ".".
QString FileNameFor(const QString& Name);
// Folder/FileNameFor(Name), joined as text (a folder starting with ":" is no resource).
QString PathFor(const QString& Folder, const QString& Name);

// The whole file for Query saved under Name.
QByteArray Contents(const TCustomQuery& Query, const QString& Name);

// Writes Query as Folder/FileNameFor(Name), replacing a file of that name. False with the
// reason in Error when the name is refused or the file cannot be written (nothing written).
// Notes, when given, gets what the new file could not keep of the one it replaced.
bool Save(const QString& Folder, const QString& Name, const TCustomQuery& Query, QString* Error,
          platform::SaveNotes* Notes = nullptr);

// The name a saved query carries; false when the file does not parse or is not a saved query.
bool ReadName(const QString& FileName, QString* Name);

// Sets the criteria the file names onto Query; criteria it does not name keep their values.
// False (and Query unchanged) when the file does not parse.
bool Load(const QString& FileName, TCustomQuery& Query);

}  // namespace SavedQueryFile
