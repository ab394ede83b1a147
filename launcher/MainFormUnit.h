#pragma once
// "Vantor2 Setup Launcher": the one window of vt2launcher. It walks the user through the
// set-up in three numbered steps, each a button that starts its program from the
// launcher's folder (see TLauncherSteps) with a label that shows how it went, and opens
// the readme: on the desktop, or in the program's own viewer when the desktop has no
// program to open it with. A readme that is missing is said, as a missing step file is.

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class TKZRSpeedButton;

class TMainFormForm : public QDialog {
  Q_OBJECT
 public:
  // Folder: the launcher's folder; empty takes the folder of the running program when the
  // window is shown.
  explicit TMainFormForm(QWidget* Parent = nullptr, const QString& Folder = QString());

  QString LauncherFolder() const { return LauncherFolder_; }

  QLabel* Image1;
  QLabel* VersionLabel;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  TKZRSpeedButton* BackupKZRSpeedButton;
  TKZRSpeedButton* ISSKZRSpeedButton;
  TKZRSpeedButton* VT2KZRSpeedButton;
  TKZRSpeedButton* ReadMeKZRSpeedButton;
  QPushButton* OKButton;
  // What each step's program did: "Running", "Done" or "Failed" (the details in the tip;
  // a failure is also said in a message).
  QLabel* BackupStatusLabel;
  QLabel* ISSStatusLabel;
  QLabel* VT2StatusLabel;

  // The message for a step's program that ended with ExitCode (-1: it crashed), followed
  // for a failure by the last lines the program wrote to its error output.
  static QString EndText(const QString& Step, int ExitCode, const QStringList& ErrorTail = {});

  // Asks the desktop to open the readme; ShellOpen unless replaced. When it refuses (no
  // program to open the file with), the readme is shown in the program's own viewer.
  std::function<bool(const QString& Path)> OpenFile;

 public slots:
  void FormShow();
  void BackupKZRSpeedButtonClick();
  void ISSKZRSpeedButtonClick();
  void VT2KZRSpeedButtonClick();
  void ReadMeKZRSpeedButtonClick();
  void OKButtonClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void RunStep(int Step);
  QList<QPixmap> Images_;
  QString LauncherFolder_;
};
