#pragma once
// The page of the dynamic tag editor on which the user edits one audio file at a time. It
// holds one field panel per field the user chose, in the order of the field list, and the
// same page object serves every file of a run, so that a locked field carries its value
// from file to file.
//
// How the wizard drives it:
//   auto* Page = new TDTE_TagFrame(MainForm, Wizard);  // MainForm may be null in tests
//   Page->FieldWidth = Page->width() - 18;              // before the fields are built
//   Page->FrontTypeName = ...; Page->FieldExit = [..](QWidget* Field) { capitalize };
//   Page->BuildFields(Fields);        // (caption, kind, id) of every checked row, in order
//   for every file shown:
//     Page->ResetFields(AutoIncTrack);
//     Page->LoadPage(Files, Index, {FirstPage, AutoSortOrder, AutoIncTrack,
//                                   UseFileNameForTOFN, UseFileDateForTENCD, Direction});
//   when the page is left by Next, Back or Finish:
//     Page->SavePage(SaveID3v1);       // false: the file's cache files could not be written
//   at the finish: skip (and list) every file in Page->FailedFiles(); commit the others from
//     Files.GetID32FileName(Page->CacheFolder, i) / GetID31FileName / GetOggFileName.
//   toolbar: Page->LookupCDDB(); "Auto Set Sort Order": Page->FillEmptySortOrders().
//   a cancelled run: delete its cache files and Page->PictureSlots()->Model().RemoveExtractedFiles()
//     (PictureSlots() is null without a picture field).
//   Ogg files switch the fields Vorbis comments cannot carry off by themselves on load.
//
// The cache files are the tool file list's names (".ID32", ".ID31") in the tag cache folder,
// so the page and the finish speak of the same files, and a file visited again is loaded
// from what the page saved for it. Each cache file is written by safe write.
//
// The filename-to-tag panel reaches the fields through ComboField, TrackField, YearField and
// BPMField (null when the page does not hold the field) and sets them as edits.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class IMainForm;
class QAction;
class TCDDBTrackItem;
class TDTE_PictureSlots;
class TKZRCombo;
class TKZRGenre;
class TKZRSpeedButton;
class TKZRSpeedButtonDateEdit;
class TKZRSpeedButtonMaskEdit;
class TKZRSpeedButtonSpin;
class TKZRTrack;
class TMP3Object;
class TRegVantor;
class TStandardDatabaseDataModule;
class TToolFileList;

// One row of the page: the caption and the kind from the field table, the field id.
struct TDTEPageField {
  QString Caption;
  int Kind = 0;
  QString FieldId;
};

// What LoadPage is told about the file and the wizard's options.
struct TDTELoadOptions {
  bool FirstPage = false;
  bool AutoSortOrder = false;
  bool AutoIncTrack = false;
  bool UseFileNameForTOFN = false;
  bool UseFileDateForTENCD = false;
  // +1 after Next, -1 after Back; 0 when the page is shown again other than from its
  // neighbour (reverted, reloaded, or come back to after the finish's questions): with the
  // automatic numbering such a page shows the numbers saved for it, not a count on from
  // whatever page the field showed last (a page never saved keeps the numbers it shows).
  int Direction = 1;
};

class TDTE_TagFrame : public QScrollArea {
  Q_OBJECT
 public:
  // Field kinds of the field table and the page height each one adds.
  enum TFieldKind {
    fkCombo = 0,
    fkSpin = 1,
    fkMask = 2,
    fkTrack = 3,
    fkDate = 5,
    fkBPM = 7,
    fkPictures = 8,
    fkYear = 9,
    fkGenre = 10,
  };

  // Takes the standard data module (value lists), the temporary folder (extracted pictures)
  // and the tag cache folder (cache files) from MainForm; without one the folders stay empty
  // until the caller sets them.
  explicit TDTE_TagFrame(IMainForm* MainForm, QWidget* Parent = nullptr);
  ~TDTE_TagFrame() override;

  // ---- Set by the wizard before the fields are built
  int FieldWidth = 400;
  QString FrontTypeName;
  QString BackTypeName;
  QString OtherTypeName;
  // Called when the user leaves a combo field, the genre panel or a picture description.
  std::function<void(QWidget* Field)> FieldExit;

  // ---- Folders (with a trailing "/")
  QString TempFolder;
  QString CacheFolder;

  // ---- The file shown
  QString FileName;
  QString CacheName;
  QString ID32FileName;  // CacheFolder + CacheName + ".ID32"
  QString ID31FileName;  // CacheFolder + CacheName + ".ID31"
  bool HasCachedID3v2 = false;
  bool HasCachedID3v1 = false;
  bool AutoSortOrder = false;
  qint64 SongLength = 0;
  bool OggFieldsDisabled = false;
  // Empty, or why the file shown could not be read (the page says so while it is shown).
  QString UnreadableText;
  // Empty, or that the file's ID3v2 tag holds more frames than a load reads: the page shows
  // the first ones, and the others are kept when the tag is saved.
  QString PastBoundText;

  // ---- Building
  // Builds one control per field in order, Top from 8, and sizes the page to hold them.
  void BuildFields(const QList<TDTEPageField>& Fields);
  // The builder of a kind; kinds without one add nothing.
  void AddField(const TDTEPageField& Field, int& Top);
  void AddComboField(const QString& FieldId, const QString& Caption, int& Top);
  void AddSpinField(const QString& FieldId, const QString& Caption, int& Top);
  void AddMaskField(const QString& FieldId, const QString& Caption, int& Top);
  void AddTrackField(const QString& FieldId, const QString& Caption, int& Top);
  void AddDateField(const QString& FieldId, const QString& Caption, int& Top);
  void AddBPMField(const QString& FieldId, const QString& Caption, int& Top);
  void AddPictureFields(const QString& FieldId, const QString& Caption, int& Top);
  void AddYearField(const QString& FieldId, const QString& Caption, int& Top);
  void AddGenreField(const QString& FieldId, const QString& Caption, int& Top);
  // The widget that holds the fields (their parent).
  QWidget* FieldsHost() const { return host_; }

  // ---- Loading
  // Empties the unlocked fields before the next file (KeepTrack leaves the track field).
  void ResetFields(bool KeepTrack);
  // Fills the page from file Index of Files: from its cache files when the page saved them
  // before, else from the file, whose state then goes into Files (SetLoaded) for the finish
  // to find it so.
  void LoadPage(TToolFileList& Files, int Index, const TDTELoadOptions& Options);
  void FillEmptySortOrders();
  void DisableNonOggFields();
  void EnableAllFields();

  // ---- Saving
  // Writes the page into the file's cache files. False (and the file marked failed) when a
  // cache file could not be written; a later save that goes through clears the mark.
  bool SavePage(bool SaveID3v1);
  void FillID3v2Tag(TMP3Object& Target, const TMP3Object& FileTags);
  void FillID3v1Tag(TMP3Object& Tag);
  // For a file whose save was refused because another program changed it: the page shows
  // what the user saved for file Index (loaded from its cache files); the file is read again
  // and the fields the user changed on any visit are saved on what it holds now, as its new
  // cache files, and the file as this read found it goes into Files for the next finish.
  // False, with Refusal, when the file cannot be read (its cache files are left as they were).
  bool LoadAgainWithChanges(TToolFileList& Files, int Index, bool SaveID3v1, QString* Refusal);
  // Forgets which fields the user changed on FileName (its edits were let go).
  void ForgetEdits(const QString& Name) { edited_.remove(Name); }
  // Everything on the page the user can change (texts, numbers, save toggles, locks,
  // pictures) as one text: two texts differ exactly when the page was changed in between.
  QString ShownValues() const;
  // The files whose last save failed: the finish must not commit them.
  QStringList FailedFiles() const { return failed_.values(); }
  bool IsFileFailed(const QString& Name) const { return failed_.contains(Name); }

  // ---- CDDB
  // Fills the page from the CDDB row of its file; a row that found nothing fills nothing.
  void LookupCDDB();
  // Fills the page from one result row (the texts that are not empty, as edits).
  void FillFromCDDBRow(const TCDDBTrackItem& Row);
  // The settings the look-up reads its server and proxy from; the standard data module's
  // store when null.
  TRegVantor* Settings = nullptr;

  // ---- Lookups by control name
  bool IsFieldChanged(const QString& Name) const;
  bool IsFieldLocked(const QString& Name) const;
  QString GetComboText(const QString& Name) const;
  int GetComboItemIndex(const QString& Name) const;
  int GetYearValue(const QString& Name) const;

  // ---- The fields by id (null when the page does not hold them)
  TKZRCombo* ComboField(const QString& FieldId) const;
  TKZRTrack* TrackField(const QString& FieldId) const;
  TKZRSpeedButtonSpin* YearField(const QString& FieldId) const;
  TKZRSpeedButtonMaskEdit* BPMField() const;
  TKZRSpeedButtonDateEdit* DateField(const QString& FieldId) const;
  TKZRGenre* GenreField() const;
  TDTE_PictureSlots* PictureSlots() const;

  // The counter dialog of the BPM field's "Edit" button.
  QAction* actBPMCounter = nullptr;
  void actBPMCounterExecute();
  // How the counter dialog is run (tests answer it); OK gives the counted text.
  std::function<bool(QString& BPMText)> RunBPMCounter;

  TStandardDatabaseDataModule* StandardModule() const { return module_; }
  IMainForm* MainForm() const { return mainForm_; }

 private:
  template <class T>
  T* Control(const QString& Name) const;
  // Frees a control of the page that already has Name.
  void FreeControl(const QString& Name);
  void Place(QWidget* Control, const QString& Name, int Top, int Width, int Height);
  void SetNonOggFieldsEnabled(bool Value);
  // The picture block's share of loading and saving (nothing without the block).
  void LoadPictures(TMP3Object& Source);
  void SavePictures(TMP3Object& Target);
  // Loading and saving of the single fields.
  void LoadField(QWidget* Control, const QString& FieldId, TMP3Object& Source, const TDTELoadOptions& Options);
  void LoadNumbers(TKZRTrack* T, int Number, int Total);
  void LoadTrack(TKZRTrack* Track, TMP3Object& Source, const TDTELoadOptions& Options);
  void WriteComments(TMP3Object& Target);
  void CarryUnshownOggFields(TMP3Object& Target, const TMP3Object& FileTags);
  void MarkEmptiedOggFields(TMP3Object& Target);
  void WriteRating(TMP3Object& Target);
  // The comment of the file the page last loaded that TCOMM shows (language, description).
  QString commentLanguage_;
  QString commentDescription_;
  bool commentFromID3v2_ = false;
  bool picturesLoaded_ = false;

  IMainForm* mainForm_ = nullptr;
  TStandardDatabaseDataModule* module_ = nullptr;
  QWidget* host_ = nullptr;
  QPointer<TDTE_PictureSlots> pictures_;  // a child of the page
  QSet<QString> failed_;
  // The page shows a file that could not be read (and no earlier save of it): a save would
  // put the page's fields alone in place of a tag never read, so none is made.
  bool unreadSource_ = false;
  // The fields (control names) the user changed on each file, gathered at every save.
  QHash<QString, QSet<QString>> edited_;
};
