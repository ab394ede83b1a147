#pragma once
// "Search For Lyrics": searches the lyrics site for a text, lists the matching songs and
// fetches the lyrics of the chosen one. OK closes the dialog only when lyrics arrived, so
// GetLyrics is never an empty replacement; a failed or empty fetch says "No lyrics found."
// and the dialog stays open. Cancel aborts a running request, else closes the dialog.

#include <QPointer>
#include <QSet>
#include <QStringList>

#include "core/ToolBaseFormUnit.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TGetLyricsThread;

class TGetLyricsToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TGetLyricsToolBaseForm(QWidget* AOwner = nullptr);
  ~TGetLyricsToolBaseForm() override;

  QString GetLyrics() const { return Lyrics; }
  bool Busy() const { return !job_.isNull(); }

  QLabel* SearchLabel;
  QLineEdit* SearchEdit;
  QPushButton* SearchButton;
  QLabel* MatchLabel;
  QListWidget* TitlesListBox;
  QLabel* StatusLabel;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void SearchButtonClick();
  void OKButtonClick();
  void CancelButtonClick();
  void AddMatch(QObject* Sender, const QString& Title, const QString& Link);
  void ShowStatus(QObject* Sender, const QString& Text);
  void SetLyrics(QObject* Sender, const QString& Text, const QString& Link);
  void SearchDone();

 protected:
  void done(int r) override;

 private:
  void SearchEditChange();
  void TitlesListBoxClick();
  void StartRequest(int Mode, const QString& Path);
  void StopRequest();
  void ResetAfterRequest();

  QStringList LinkList;
  // The titles and links listed, so that each new hit is checked in constant time.
  QSet<QString> ListedTitles_;
  QSet<QString> ListedLinks_;
  QString Lyrics;
  bool OKMode = false;
  QPointer<TGetLyricsThread> job_;
};

// The dialog while its caller holds it; cleared when it is freed.
extern TGetLyricsToolBaseForm* GetLyricsToolBaseForm;
