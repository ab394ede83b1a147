// The libraries (tblCollections) and their volumes (tblAliases).
#include <QDate>
#include <QTime>

#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace {

// Counted in QString's 16-bit units, which is what left() cuts by. Each add and rename below cuts
// to this length before storing.
constexpr int kNameLength = 64;
const QString kLibraryQuestion = QStringLiteral("Would you like to remove the entire\rLibrary, including all its contents?");
const QString kVolumeQuestion = QStringLiteral("Would you like to remove the entire\rVolume, including all its contents?");

// Packs the date into one number whose order is the order of the dates: 7 March 2024 becomes 2024
// * 10000 + 3 * 100 + 7 = 20240307.
int TodayNumber() {
  const QDate d = QDate::currentDate();
  return d.year() * 10000 + d.month() * 100 + d.day();
}

// Packs the time the same way: 09:05:03 becomes 90503, and midnight is 0. Fractions of a second
// are dropped.
int NowNumber() {
  const QTime t = QTime::currentTime();
  return t.hour() * 10000 + t.minute() * 100 + t.second();
}

// Any answer other than Yes counts as a refusal.
bool Confirm(const QString& Question) {
  return platform::dialogs().MessageDlg(Question, platform::MsgType::Confirmation,
                                        platform::MsgButton::Yes | platform::MsgButton::No) == platform::MsgButton::Yes;
}

// Appends the first column of each row and does not clear Names; a caller that wants a fresh list
// has to clear it first.
void AddNames(platform::RowSet Rows, QStringList& Names) {
  while (Rows.next()) Names << Rows.text(0);
}

}  // namespace

// Type is 0 for a library of audio files and 1 for one of audio CDs. The name is not tested here,
// so a caller that wants it unique asks LibraryExists first. The new id has to be read straight
// after the insert, before another insert on this connection replaces it.
qint64 TVantorDataModule::AddLibrary(const QString& Name, int Type) {
  Connection->execute(QStringLiteral("INSERT INTO tblCollections (DisplayName, CollectionType) VALUES (?, ?)"),
                      {Name.left(kNameLength), Type});
  return Connection->lastInsertId();
}

qint64 TVantorDataModule::AddAudioFileLibrary(const QString& Name) { return AddLibrary(Name, 0); }

qint64 TVantorDataModule::AddAudioCDLibrary(const QString& Name) { return AddLibrary(Name, 1); }

// Unlike AddCDVolume, this does not look for a volume of the same name. A new volume gets the same
// date and time as its creation and its modification stamp.
qint64 TVantorDataModule::AddVolume(qint64 LibraryID, const QString& Name, int IconIndex) {
  const int date = TodayNumber();
  const int time = NowNumber();
  Connection->execute(QStringLiteral("INSERT INTO tblAliases (collection_id, DisplayName, IconIndex, CreateDate, "
                                     "CreateTime, ModifyDate, ModifyTime) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {LibraryID, Name.left(kNameLength), IconIndex, date, time, date, time});
  return Connection->lastInsertId();
}

qint64 TVantorDataModule::AddCDVolume(qint64 LibraryID, const QString& Name, int IconIndex, qint64 CDID) {
  // The name is cut first, and every "(1)" added keeps within the column's length, so the
  // name tested is the name stored.
  const QString base = Name.left(kNameLength);
  // The suffix grows by one "(1)" for each name found taken: "Hits", then "Hits(1)", then
  // "Hits(1)(1)".
  QString suffix;
  QString candidate = base;
  while (VolumeExists(LibraryID, candidate)) {
    suffix += QStringLiteral("(1)");
    // Ends the search once the suffix alone would overfill the column: 21 repeats take 63
    // characters and still fit, the 22nd would need 66. AddAudioCD catches this error, shows it
    // and keeps nothing.
    if (suffix.size() > kNameLength) throw platform::DatabaseError(QStringLiteral("No free volume name for ") + base);
    // The base gives way to the suffix: a 64-character name keeps its first 61 characters and
    // gains "(1)", which is 64 again.
    candidate = base.left(kNameLength - suffix.size()) + suffix;
  }
  const int date = TodayNumber();
  const int time = NowNumber();
  Connection->execute(QStringLiteral("INSERT INTO tblAliases (collection_id, DisplayName, IconIndex, CreateDate, "
                                     "CreateTime, ModifyDate, ModifyTime, CDID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {LibraryID, candidate, IconIndex, date, time, date, time, CDID});
  return Connection->lastInsertId();
}

// The cut comes before the test, so two long names that differ only after the 64th character count
// as the same name.
bool TVantorDataModule::RenameLibrary(const QString& Name, qint64 LibraryID) {
  const QString name = Name.left(kNameLength);
  // Looks through libraries of both types, while LibraryExists looks at one type only. Leaving out
  // the library's own row is what lets it keep its name or change just the letter case.
  const bool taken = Connection
                         ->scalar(QStringLiteral("SELECT count(*) FROM tblCollections WHERE DisplayName = ? AND "
                                                 "collection_id <> ?"),
                                  {name, LibraryID})
                         .toLongLong() > 0;
  if (taken) {
    platform::dialogs().MessageDlg(QStringLiteral("Cannot rename the Library.\rThe Library already exists."),
                                   platform::MsgType::Information, platform::MsgButton::OK);
    return false;
  }
  Connection->execute(QStringLiteral("UPDATE tblCollections SET DisplayName = ? WHERE collection_id = ?"),
                      {name, LibraryID});
  return true;
}

// The name is not compared with those of other volumes, and the statement leaves ModifyDate and
// ModifyTime alone.
void TVantorDataModule::RenameVolume(const QString& Name, qint64 VolumeID) {
  Connection->execute(QStringLiteral("UPDATE tblAliases SET DisplayName = ? WHERE alias_id = ?"),
                      {Name.left(kNameLength), VolumeID});
}

void TVantorDataModule::SetVolumeIcon(qint64 VolumeID, int IconIndex) {
  Connection->execute(QStringLiteral("UPDATE tblAliases SET IconIndex = ? WHERE alias_id = ?"), {IconIndex, VolumeID});
}

// Kind decides which table ID is looked up in, 0 for libraries and 1 for volumes. The two number
// their rows separately, so a wrong Kind could delete an unrelated entry with the same number.
bool TVantorDataModule::DeleteLibraryOrVolume(int Kind, qint64 ID) {
  if (Kind == 0) return DeleteLibrary(ID);
  if (Kind == 1) return DeleteVolume(ID);
  return false;
}

// Volumes, tracks, pictures and mix links go with their parent row through the cascades;
// the mix entries that lost their last link are removed in the same transaction.
void TVantorDataModule::DeleteWithOrphanMixes(const QString& Sql, qint64 ID) {
  platform::Savepoint all(*Connection);
  // Sql must hold exactly one "?", which takes ID. This delete has to run before the clean-up,
  // because mix entries count as orphans only once their links are gone. If the clean-up throws,
  // the delete is undone as well.
  Connection->execute(Sql, {ID});
  DeleteOrphanMixes();
  all.release();
}

// The question comes before the savepoint is opened, so no transaction stays open while the box
// waits for an answer.
bool TVantorDataModule::DeleteLibrary(qint64 LibraryID) {
  if (!Confirm(kLibraryQuestion)) return false;
  DeleteWithOrphanMixes(QStringLiteral("DELETE FROM tblCollections WHERE collection_id = ?"), LibraryID);
  return true;
}

bool TVantorDataModule::DeleteVolume(qint64 VolumeID) {
  if (!Confirm(kVolumeQuestion)) return false;
  DeleteWithOrphanMixes(QStringLiteral("DELETE FROM tblAliases WHERE alias_id = ?"), VolumeID);
  return true;
}

// Deletes without asking, unlike DeleteLibrary and DeleteVolume, so any question is up to the
// caller. The library row itself stays. The result is always true; a failure arrives as an
// exception.
bool TVantorDataModule::DeleteLibraryVolumes(qint64 LibraryID) {
  DeleteWithOrphanMixes(QStringLiteral("DELETE FROM tblAliases WHERE collection_id = ?"), LibraryID);
  return true;
}

// Name is compared as given, without the cut to 64 characters. Since the adds store the cut name,
// a longer one must be cut before it is tested here.
bool TVantorDataModule::LibraryExists(const QString& Name, int LibraryType) {
  return Connection
             ->scalar(QStringLiteral("SELECT count(*) FROM tblCollections WHERE DisplayName = ? AND CollectionType = ?"),
                      {Name, LibraryType})
             .toLongLong() > 0;
}

// Tests within one library only, so volumes in different libraries may share a name. AddCDVolume
// relies on this when it looks for a free name, and passes names already cut.
bool TVantorDataModule::VolumeExists(qint64 LibraryID, const QString& Name) {
  return Connection
             ->scalar(QStringLiteral("SELECT count(*) FROM tblAliases WHERE DisplayName = ? AND collection_id = ?"),
                      {Name, LibraryID})
             .toLongLong() > 0;
}

// Only libraries of audio files are searched, so a CD library of that name is not found. When
// several share the name, the one with the lowest id is taken.
qint64 TVantorDataModule::GetLibraryID(const QString& Name) {
  return Connection
      ->scalar(QStringLiteral("SELECT collection_id FROM tblCollections WHERE DisplayName = ? AND CollectionType = 0 "
                              "ORDER BY collection_id LIMIT 1"),
               {Name})
      .toLongLong();
}

// If the library has several volumes of that name, which AddVolume does not prevent, the one with
// the lowest id is taken.
qint64 TVantorDataModule::GetVolumeID(qint64 LibraryID, const QString& Name) {
  return Connection
      ->scalar(QStringLiteral("SELECT alias_id FROM tblAliases WHERE collection_id = ? AND DisplayName = ? "
                              "ORDER BY alias_id LIMIT 1"),
               {LibraryID, Name})
      .toLongLong();
}

QString TVantorDataModule::GetCollectionName(qint64 LibraryID) {
  return Connection->scalar(QStringLiteral("SELECT DisplayName FROM tblCollections WHERE collection_id = ?"), {LibraryID})
      .toString();
}

// Both ids must match, so a volume that belongs to another library does not give its name.
QString TVantorDataModule::GetVolumeName(qint64 LibraryID, qint64 VolumeID) {
  return Connection
      ->scalar(QStringLiteral("SELECT DisplayName FROM tblAliases WHERE collection_id = ? AND alias_id = ?"),
               {LibraryID, VolumeID})
      .toString();
}

int TVantorDataModule::GetLibraryType(qint64 LibraryID) {
  return Connection->scalar(QStringLiteral("SELECT CollectionType FROM tblCollections WHERE collection_id = ?"),
                            {LibraryID})
      .toInt();
}

// Clears Names first, whereas the three list methods after it append to what the caller passes in.
void TVantorDataModule::GetLibraryNamesOfType(int LibraryType, QStringList& Names) {
  Names.clear();
  AddNames(Connection->query(QStringLiteral("SELECT DisplayName FROM tblCollections WHERE CollectionType = ? "
                                            "ORDER BY collection_id"),
                             {LibraryType}),
           Names);
}

void TVantorDataModule::GetAllLibraryNames(QStringList& Names) {
  AddNames(Connection->query(QStringLiteral("SELECT DisplayName FROM tblCollections ORDER BY collection_id")), Names);
}

// Takes the volumes of all libraries together, so a name used in two libraries appears twice.
void TVantorDataModule::GetAllVolumeNames(QStringList& Names) {
  AddNames(Connection->query(QStringLiteral("SELECT DisplayName FROM tblAliases ORDER BY alias_id")), Names);
}

void TVantorDataModule::GetLibraryVolumeNames(qint64 LibraryID, QStringList& Names) {
  AddNames(Connection->query(QStringLiteral("SELECT DisplayName FROM tblAliases WHERE collection_id = ? "
                                            "ORDER BY alias_id"),
                             {LibraryID}),
           Names);
}

// Without a chooser the result is -1, the same as for a cancelled choice, so callers need to
// handle only one "nothing chosen" value.
qint64 TVantorDataModule::SelectLibrary(int LibraryType) {
  if (!Startup.ChooseLibrary) return -1;
  return Startup.ChooseLibrary(this, LibraryType, Settings->GetMP3ELastCollectionUsed());
}
