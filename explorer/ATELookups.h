#pragma once
// The web look-ups of the advanced tag editor: the biography, the artist picture, the album
// cover, the front and back cover search and the lyrics search. The CDDB action is made
// here disabled; the editor window enables and wires it, since its answer fills the
// editor's own fields. A biography or picture look-up runs beside the window; its
// answer is taken only while the same file is on the pages, and dropped (the job aborted)
// as soon as the window moves to another file.
//
// How the editor window embeds and drives it:
//   auto* Lookups = new TATELookups(*this, *Lists, this, MainForm);
//   put actGetMMJBBio, actGetArtistAPIC, actGetAlbumFront, actGetAlbumBack, actGetLyrics,
//   actCDDBLookup on its tool bars; after each file load call Lookups->CurrentFileChanged();
//   while Lookups->Busy() it shows its internet status panel (signals LookupStarted,
//   LookupStatus, LookupEnded) and refuses to close. The main window's progress window
//   shows "Querying Internet" and the job's status texts meanwhile.

#include <QObject>
#include <QPointer>
#include <functional>

class IATEHost;
class IMainForm;
class QAction;
class QWidget;
class TAbstractHttpThread;
class TATETagLists;
class TGeneralDataModule;
class TGetBioThread;
class TGetPicThread;

class TATELookups : public QObject {
  Q_OBJECT
 public:
  // MainForm (may be null) serves the cover search's capitalizer and progress window.
  TATELookups(IATEHost& Host, TATETagLists& Lists, QWidget* Window, IMainForm* MainForm = nullptr);
  ~TATELookups() override;

  // Makers of the look-up jobs; by default the settings store's sites and proxy. Tests
  // point them at a local site. A null job ends the command (the maker told the user why).
  std::function<TGetBioThread*(const QString& Artist, QObject* Owner)> MakeBioJob;
  std::function<TGetPicThread*(int Mode, const QString& TargetFolder, const QString& Album, const QString& Artist,
                               QObject* Owner)>
      MakePicJob;

  // A web look-up is running.
  bool Busy() const;
  // The window shows another file now: a running look-up is dropped.
  void CurrentFileChanged();

  QAction* actGetMMJBBio;
  QAction* actGetArtistAPIC;
  QAction* actGetAlbumAPIC;
  QAction* actGetAlbumFront;
  QAction* actGetAlbumBack;
  QAction* actGetLyrics;
  QAction* actCDDBLookup;

 signals:
  void LookupStarted();
  void LookupStatus(const QString& Text);
  void LookupEnded();

 public slots:
  void actGetMMJBBioExecute();
  void actGetArtistAPICExecute();
  void actGetAlbumAPICExecute();
  void actGetAlbumFrontExecute();
  void actGetAlbumBackExecute();
  void actGetLyricsExecute();

 private:
  // The artist and album the look-ups ask for; empty when the user cancelled the question.
  QString AskArtist();
  QString AskAlbum();
  void StartJob(TAbstractHttpThread* Job, std::function<void()> Received);
  void EndJob();
  TGeneralDataModule* GeneralModule() const;
  void GetPicture(int Mode, const QString& Album, const QString& Artist, const QString& TypeName,
                  const QString& Description);
  void SearchCover(int Side);

  IATEHost& host_;
  TATETagLists& lists_;
  QWidget* window_;
  IMainForm* mainForm_;
  QPointer<TAbstractHttpThread> job_;
  QString jobFile_;  // the file on the pages when the running job started
};
