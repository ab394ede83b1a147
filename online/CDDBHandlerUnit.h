#pragma once
// The CDDB look-up client of the tag editors and wizards. It builds a disc's table of
// contents from an audio CD (or CD image), from the lengths of audio files, or reads it from
// each file's own MCDI frame, asks the CDDB server set under Preferences ("CDDB Server"),
// lets the user choose among several matches and turns the chosen disc into result rows.
//
// Use: construct (the tag-editor kind or the wizard kind, with the wizard's files), call
// ApplySettings, set TOCMode, PadNumbers and AutoSortOrder, (tag editor) AddFile for each
// file, Execute(true), read GetResult(0 .. GetResultCount() - 1). Execute blocks in a local
// event loop while the server answers: the caller's window keeps painting, should ignore
// closing while IsBusy() and may offer Cancel() (Execute then answers 6).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cddb.h"
#include "tags/shared_records.h"

class TRegVantor;

class TCDDBHandler : public QObject {
  Q_OBJECT
 public:
  enum class TVersion { TagEditor, Wizard };
  static constexpr int TagEditorTimeoutMs = 15000;
  static constexpr int WizardTimeoutMs = 30000;

  // Result codes of Execute.
  enum : quint8 {
    crFilled = 0,
    crNotReady = 1,    // no CDDB server is set
    crNoCD = 2,        // the CD stayed unreadable and the user chose Cancel
    crNoMatchCD = 3,
    crNoMatchFiles = 4,
    crError = 5,       // reported already
    crCancelled = 6,   // several matches and none chosen, or Cancel pressed
  };

  // The wizard kind takes the caller's files (in list order); the tag-editor kind collects
  // them through AddFile.
  explicit TCDDBHandler(TVersion Version, const QStringList& Files = {}, QObject* Parent = nullptr);
  ~TCDDBHandler() override;

  // The server and the proxy from the settings store.
  void ApplySettings(TRegVantor& Settings);
  void SetServer(const QString& Url) { Server = Url.trimmed(); }
  void SetProxy(const platform::HttpProxy& Proxy);

  quint8 TOCMode = 0;  // 0 audio CD, 1 lengths of the files, 2 each file's own table of contents
  bool PadNumbers = false;
  bool AutoSortOrder = false;
  QString CDDevice;     // the drive or image read in mode 0; the default drive when empty
  int LookupTimeoutMs;  // per request
  // Wizard: fired before each file of mode 2.
  std::function<void(int FileIndex)> OnFileProgress;

  void AddFile(const QString& FileName) { Files.append(FileName); }
  int FileCount() const { return int(Files.size()); }

  quint8 Execute(bool Warn);
  bool IsBusy() const { return Client->isBusy(); }
  void Cancel();

  int GetResultCount() const { return int(Results.size()); }
  const TCDDBTrackItem& GetResult(int Index) const { return *Results.at(size_t(Index)); }
  void ClearResults() { Results.clear(); }
  TCDDBTrackItem& AddResult();
  void AddNoInformationRow();

  // Rows for every track of the current disc.
  void FillDiscResults(bool Warn);
  // One row for one file: the given track, else the track the file matches.
  void LookupFileTrack(int FileIndex, int TrackNumber);

  // The text the TOC of the last Execute was looked up with ("150 15075 24375").
  QString TOCText() const { return TOC; }
  QString DiscArtist;
  QString DiscTitle;
  QString GetDiscCaption() const { return DiscArtist + QStringLiteral(" - ") + DiscTitle; }

  // The disc of the last look-up (after result 0), and the offsets of the table of contents
  // it was looked up with (after results 0 and 3 as well).
  const platform::CddbDisc& CurrentDisc() const { return Disc; }
  QVector<int> TOCOffsets() const { return LastOffsets; }
  // A disc the server does not know, for the table of contents of the last look-up: its
  // tracks laid out, everything else for the user to fill in.
  platform::CddbDisc NewDisc() const;
  // A disc of the audio CD (mode 0) can be submitted: its offsets are a real disc's.
  bool CanSubmit() const { return TOCMode == 0 && LastOffsets.size() >= 2; }

  // Sends Edited as the entry for the table of contents of the last look-up to the submission
  // address of the settings ("CDDB Submit Address"), the server answering to Email; once
  // sent, it is the current disc. False with Error set when no address is set, the entry is
  // incomplete, it could not be sent or the server refused it. Blocks as Execute does;
  // Cancel() ends it.
  bool SubmitDisc(const platform::CddbDisc& Edited, const QString& Email, QString& Error);
  QString SubmitAddress;

  // The texts callers show for the result codes 1 and 2.
  static QString NotReadyText();
  static QString NoCDText() { return QStringLiteral("No CD-Disc inserted. Operation aborted."); }
  static QString NoInformationText() { return QStringLiteral("No Information Found"); }
  // The result grid's captions and column widths, comma-separated, as grids hand them on.
  static QString ColumnCaptions();
  static QString ColumnWidths();

  // The row of track Track (1-based) of Disc by the row rules; exposed for the grids' tests.
  static TCDDBTrackItem BuildRow(const platform::CddbDisc& Disc, int Track, bool PadNumbers, bool AutoSortOrder);

 private:
  bool ReadTOCFromCD(QVector<int>& Offsets, quint8& Pending);
  QVector<int> TOCFromFileLengths() const;
  quint8 LookupTOC(const QVector<int>& Offsets, quint8 Pending, bool Warn);
  quint8 LookupFiles();
  // Asks the server for the disc of Offsets; 0 with the disc read, else a result code.
  quint8 FindDisc(const QVector<int>& Offsets, quint8 NoMatch, QString& Error);
  int TrackFromFileName(const QString& FileName) const;
  int TrackFromTags(int FileIndex) const;
  void NoteDisc();

  TVersion Version;
  QStringList Files;
  QString Server;
  QString TOC;
  QVector<int> LastOffsets;
  platform::CddbClient* Client;
  platform::CddbDisc Disc;
  std::vector<std::unique_ptr<TCDDBTrackItem>> Results;
};
