#pragma once
// TFilenameToTagSubClass: turns an audio file's name into tag-field texts by matching it
// against a template such as "%ctr - %art - %tit (%rmx)". Each %-code of a template stands
// for one field; the template becomes a regular expression whose captures fill the fields.
// The name is cleaned first (remove words, remove-last words, replacements), with the
// user's word lists and templates kept in "fn2tsettings.xml" in the template folder.
//
// The engine never writes tags: callers read the field texts after a successful
// ApplyTemplate. It writes its settings file back when it goes away, but only when that
// file was read successfully (or did not exist yet), so a damaged file is never replaced
// by empty lists.

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class IMainForm;

// Template choices remembered for the life of one engine: the regular expression of a
// template (the key) and the template the user chose for it.
class TRememberedTemplates {
 public:
  int Count = 0;
  QStringList Keys;
  QStringList Templates;

  void Add(const QString& Key, const QString& Template);
};

class TFilenameToTagSubClass : public QObject {
  Q_OBJECT

 public:
  // The settings file's name inside the template folder, and its template id.
  static QString SettingsFileName();  // "fn2tsettings.xml"
  static QString TemplateID();        // "#vt2fn2ttemplate"
  // The message shown when the settings file cannot be used.
  static QString LoadListsErrorMessage();  // "Error in Filename To Tag Load Lists!"

  // Owner becomes the engine's parent (it may also be freed earlier by its creator). The
  // template folder is the "Template Path" setting under Wizards\FN2T, read through Host's
  // standard data module (or straight from the settings store when Host has none).
  // Loads the settings file and the built-in candidates for UseFullPath.
  TFilenameToTagSubClass(QObject* Owner, bool UseFullPath, IMainForm* Host);
  // Writes the settings file back (when it was loaded successfully).
  ~TFilenameToTagSubClass() override;

  // Rebuilds the word lists, UserTemplates, BuiltInCandidates and Candidates from the
  // settings file and the built-in table. A missing file gives empty lists; a damaged file
  // or one with another template id shows LoadListsErrorMessage() and gives empty lists,
  // and the file is then left as it is (SaveSettings refuses to replace it).
  void LoadSettings();
  // Writes the five lists to the settings file (replacing it safely: on failure the old
  // file stays as it was). False, with SettingsError() telling why, when it cannot be
  // written or the last load failed. What the new file could not keep of the old one (its
  // attributes) is told to the user in one warning.
  bool SaveSettings();
  QString SettingsError() const { return LastSettingsError; }
  // True when the last LoadSettings read the file (or found none).
  bool SettingsLoaded() const { return LoadSucceeded; }

  // Sets the name to match: a three-letter extension is dropped, then StripName cleans it.
  void SetFileName(const QString& FileName);
  // Clears the 15 field texts, matches Template against StrippedName and fills the fields
  // from its captures. False when Template is empty (fields untouched) or does not match.
  bool ApplyTemplate(const QString& Template);
  // 0: later matches are caseless and dot-all and may start anywhere in the name;
  // 1: caseless and anchored at the first character. Other values change nothing.
  void SetMatchMode(quint8 Mode);
  // The regular expression of a template.
  QString TemplateToRegExpr(const QString& Template) const;
  // The template's %-codes in order of appearance (each "%" and the three characters after it).
  void GetTemplateCodes(const QString& Template, QStringList& List) const;
  // The clean-up of a name: remove words, remove-last words, replacements.
  QString StripName(const QString& Name) const;

  // The settings file's folder, with a trailing "/".
  QString SettingsFolder;
  TRememberedTemplates Duplicates;
  QString NameWithoutExtension;
  QString StrippedName;

  // Field texts of the last successful ApplyTemplate.
  QString Artist, Album, Title, Subtitle, Remix, Comment, FeaturedArtist, CurrentTrack, TotalTracks, CurrentCD,
      TotalCDs, ReleaseYear, RecordingYear, BPM, DeletedText;

  QStringList Candidates;         // UserTemplates followed by BuiltInCandidates
  QStringList BuiltInCandidates;  // with folder prefixes when UseFullPath is set
  QStringList UserTemplates;
  QStringList RemoveWords;
  QStringList RemoveLastWords;
  QStringList ReplaceWords;
  QStringList ReplacementWords;  // index for index with ReplaceWords

  quint8 MatchMode = 0;
  bool UseFullPath = false;
  // Off for an owner that writes the settings itself, only when the user confirms.
  bool WriteBackOnDestroy = true;

 protected:
  IMainForm* Host = nullptr;
  // Holds the current match mode's options; each template's expression is compiled from it.
  QRegularExpression RegExpr;
  // The expressions compiled with the current match mode's options, by template.
  QHash<QString, QRegularExpression> Compiled;
  // Runs the expression of Template once against StrippedName from its first character.
  QRegularExpressionMatch MatchTemplate(const QString& Template);

 private:
  void ClearFields();
  void StoreCapture(const QString& Code, const QString& Text);
  bool LoadSettingsFile();
  void LoadBuiltInCandidates();

  bool LoadSucceeded = false;
  bool Anchored = false;  // the match must begin at the name's first character
  QString LastSettingsError;
};
