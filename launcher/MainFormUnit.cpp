/*
 * Builds a fixed-size window from hand-placed widgets and starts one external program per numbered
 * button. The three step slots differ only in the number they give RunStep, which marks the step's
 * label, starts the program through TLauncherSteps and hands over a callback that writes the
 * result. The readme slot tries OpenFile first and falls back to a viewer window. Both paths need
 * LauncherFolder_, so each calls FormShow before using it. The order of the steps is not enforced:
 * RunStep does not look at the other steps' labels.
 */
#include "launcher/MainFormUnit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "controls/KZRSpeedButton.h"
#include "core/ShellOpen.h"
#include "launcher/LauncherArt.h"
#include "launcher/LauncherSteps.h"
#include "library/ReportPreviewForm.h"
#include "platform/dialogs.h"

namespace {

constexpr int ClientWidth = 392;
constexpr int ClientHeight = 313;
constexpr int BannerHeight = 50;

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, const QRect& Geometry, bool Bold = false,
                  bool WordWrap = false) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(QLatin1String(Name));
  L->setGeometry(Geometry);
  L->setWordWrap(WordWrap);
  if (Bold) {
    QFont F = L->font();
    F.setBold(true);
    L->setFont(F);
  }
  return L;
}

void MakeBevel(QWidget* Parent, int Top) {
  auto* Bevel = new QFrame(Parent);
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  Bevel->setGeometry(0, Top, ClientWidth, 2);
}

}  // namespace

// Images_ is filled in the initialiser list, so the address given to the buttons below already
// refers to the complete list. An empty Folder is accepted here and replaced later by FormShow.
TMainFormForm::TMainFormForm(QWidget* Parent, const QString& Folder)
    : QDialog(Parent, Qt::Tool), OpenFile(ShellOpen), Images_(LauncherImages()), LauncherFolder_(Folder) {
  setObjectName(QStringLiteral("MainFormForm"));
  setWindowTitle(QStringLiteral("Vantor2 Setup Launcher"));
  setFixedSize(ClientWidth, ClientHeight);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, ClientWidth, BannerHeight);
  Image1->setPixmap(LauncherBanner(ClientWidth, BannerHeight));
  // Lies on the banner (rows 30 to 45 of its 50) and must be created after Image1, because later
  // siblings are stacked above earlier ones.
  VersionLabel = MakeLabel(this, "VersionLabel", QStringLiteral("Version: 1.21"), QRect(296, 30, 90, 16));
  VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  VersionLabel->setAttribute(Qt::WA_TranslucentBackground);
  VersionLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  MakeBevel(this, BannerHeight);

  Label1 = MakeLabel(this, "Label1", QStringLiteral("IMPORTANT:"), QRect(8, 60, 200, 16), true);
  // Starts from the label's own font, which MakeLabel has made bold, so the underline is added to
  // the bold instead of replacing it.
  QFont Underlined = Label1->font();
  Underlined.setUnderline(true);
  Label1->setFont(Underlined);
  Label2 = MakeLabel(this, "Label2",
                     QStringLiteral("On the most systems you will need to install the required packages BEFORE you "
                                    "can install Vantor2."),
                     QRect(8, 78, 376, 32), false, true);
  Label3 = MakeLabel(this, "Label3",
                     QStringLiteral("If the required packages aren't installed and you try to install Vantor2, you "
                                    "will most likely get an error message."),
                     QRect(8, 112, 376, 32), false, true);
  MakeBevel(this, 150);

  // Makes one row: a bold number and its button. Rows start 32 pixels apart (160, 192, 224) and a
  // button is 26 high, so 6 stay free between them. Image is an index into Images_ and does not
  // follow the step order.
  const auto Step = [&](const char* LabelName, const QString& Number, const char* ButtonName, const QString& Caption,
                        int Image, int Top) {
    MakeLabel(this, LabelName, Number, QRect(14, Top + 4, 18, 18), true);
    auto* B = new TKZRSpeedButton(this);
    B->setObjectName(QLatin1String(ButtonName));
    B->SetImageList(&Images_);
    B->SetImageIndex(Image);
    B->SetCaption(Caption);
    B->setGeometry(30, Top, 306, 26);
    return B;
  };
  // Beside each step: whether what it started is running, has ended well or has failed.
  const auto Status = [&](const char* Name, int Top) {
    // Starts at 338, just right of the button's edge at 336 (30 + 306), and ends at 390, inside
    // the window's 392. Top must be the one given to Step for the same row.
    QLabel* L = MakeLabel(this, Name, QString(), QRect(338, Top + 4, 52, 18));
    QFont Small = L->font();
    Small.setPointSizeF(Small.pointSizeF() * 0.9);
    L->setFont(Small);
    return L;
  };
  BackupKZRSpeedButton = Step("Label4", QStringLiteral("1."), "BackupKZRSpeedButton",
                              QStringLiteral("Backup old settings, databases and templates"), 4, 160);
  ISSKZRSpeedButton = Step("Label5", QStringLiteral("2."), "ISSKZRSpeedButton", QStringLiteral("Install the required packages"), 0, 192);
  VT2KZRSpeedButton = Step("Label6", QStringLiteral("3."), "VT2KZRSpeedButton", QStringLiteral("Install Vantor2"), 1, 224);
  // These names must equal the ones passed to Step above; findChild gives null for a name it does
  // not find.
  Label4 = findChild<QLabel*>(QStringLiteral("Label4"));
  Label5 = findChild<QLabel*>(QStringLiteral("Label5"));
  Label6 = findChild<QLabel*>(QStringLiteral("Label6"));
  BackupStatusLabel = Status("BackupStatusLabel", 160);
  ISSStatusLabel = Status("ISSStatusLabel", 192);
  VT2StatusLabel = Status("VT2StatusLabel", 224);
  MakeBevel(this, 260);

  ReadMeKZRSpeedButton = new TKZRSpeedButton(this);
  ReadMeKZRSpeedButton->setObjectName(QStringLiteral("ReadMeKZRSpeedButton"));
  ReadMeKZRSpeedButton->SetImageList(&Images_);
  ReadMeKZRSpeedButton->SetImageIndex(3);
  ReadMeKZRSpeedButton->SetCaption(QStringLiteral("View Readme file"));
  ReadMeKZRSpeedButton->setGeometry(8, 276, 150, 26);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  OKButton->setGeometry(304, 276, 80, 26);

  connect(BackupKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TMainFormForm::BackupKZRSpeedButtonClick);
  connect(ISSKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TMainFormForm::ISSKZRSpeedButtonClick);
  connect(VT2KZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TMainFormForm::VT2KZRSpeedButtonClick);
  connect(ReadMeKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TMainFormForm::ReadMeKZRSpeedButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &TMainFormForm::OKButtonClick);
}

void TMainFormForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
}

void TMainFormForm::FormShow() {
  // The path normally comes without a final slash, so one is added: "/opt/vt" becomes "/opt/vt/".
  // A folder given by the creator is kept exactly as passed, and later calls change nothing.
  if (LauncherFolder_.isEmpty()) LauncherFolder_ = QCoreApplication::applicationDirPath() + u'/';
}

// Success returns at once, so ErrorTail counts only for a failure. Code 2 with the tail {"a", "b"}
// gives the exit code sentence, a blank line, the heading, then a and b on lines of their own.
// Every negative code is worded as a crash.
QString TMainFormForm::EndText(const QString& Step, int ExitCode, const QStringList& ErrorTail) {
  if (ExitCode == 0) return QStringLiteral("\"%1\" has finished.").arg(Step);
  QString Text = ExitCode < 0 ? QStringLiteral("\"%1\" failed: its program crashed.").arg(Step)
                              : QStringLiteral("\"%1\" failed: its program ended with exit code %2.").arg(Step).arg(ExitCode);
  // What went wrong is usually in the last lines of the program's error output.
  if (!ErrorTail.isEmpty()) Text += QStringLiteral("\r\rIts last error output:\r") + ErrorTail.join(u'\r');
  return Text;
}

// Step indexes both arrays below, so it must be 0, 1 or 2, and the TLauncherSteps values passed by
// the slots must number the steps in the order of these arrays.
void TMainFormForm::RunStep(int Step) {
  FormShow();  // a click before the window was shown still has a folder
  QLabel* Labels[] = {BackupStatusLabel, ISSStatusLabel, VT2StatusLabel};
  TKZRSpeedButton* Buttons[] = {BackupKZRSpeedButton, ISSKZRSpeedButton, VT2KZRSpeedButton};
  // The callback may come after the window is gone. A QPointer turns null when its label is
  // destroyed, so Show then returns instead of writing to freed memory.
  QPointer<QLabel> Label = Labels[Step];
  const QString Name = Buttons[Step]->Caption();
  const auto Show = [Label](const QString& Text, const QString& Detail, bool Failed) {
    if (!Label) return;
    Label->setText(Text);
    Label->setToolTip(Detail);
    Label->setStyleSheet(Failed ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
  };
  // Written before Start, so that "Running" cannot overwrite the result of a program that ends at
  // once.
  Show(QStringLiteral("Running"), QStringLiteral("\"%1\" is running.").arg(Name), false);
  // Captures copies and no this pointer, and EndText is static, so it can run without the window;
  // the warning about a failed step still appears then.
  const auto Ended = [Show, Name](const TLauncherSteps::TEnd& End) {
    const QString Text = EndText(Name, End.ExitCode, End.ErrorTail);
    Show(End.ExitCode == 0 ? QStringLiteral("Done") : QStringLiteral("Failed"), Text, End.ExitCode != 0);
    // A failed step is said in so many words: the next step may depend on it.
    if (End.ExitCode != 0) platform::dialogs().MessageDlg(Text, platform::MsgType::Warning, platform::OK);
  };
  // The TLauncherSteps object is a temporary that is gone after this statement, so Ended must not
  // refer to it. An empty Problem means there is nothing to report yet; any other text replaces
  // "Running" with the failure.
  const QString Problem = TLauncherSteps(LauncherFolder_).Start(TLauncherSteps::TStep(Step), Ended);
  if (Problem.isEmpty()) return;
  Show(QStringLiteral("Failed"), Problem, true);
  platform::dialogs().MessageDlg(Problem, platform::MsgType::Information, platform::OK);
}

void TMainFormForm::BackupKZRSpeedButtonClick() { RunStep(TLauncherSteps::Backup); }
void TMainFormForm::ISSKZRSpeedButtonClick() { RunStep(TLauncherSteps::ScriptEngine); }
void TMainFormForm::VT2KZRSpeedButtonClick() { RunStep(TLauncherSteps::Install); }

void TMainFormForm::ReadMeKZRSpeedButtonClick() {
  FormShow();
  const TLauncherSteps::TReadme Found = TLauncherSteps(LauncherFolder_).Readme();
  if (!Found.Problem.isEmpty()) {
    platform::dialogs().MessageDlg(Found.Problem, platform::MsgType::Information, platform::OK);
    return;
  }
  const QString& Readme = Found.File;
  // The first test keeps an empty std::function from being called, which would throw; without an
  // opener the viewer is used directly.
  if (OpenFile && OpenFile(Readme)) return;
  // The program's own viewer: an HTML readme as a page, any other as plain text.
  const QString Suffix = QFileInfo(Readme).suffix().toLower();
  auto* Viewer =
      new TReportPreviewForm(this, Readme, Suffix == QLatin1String("htm") || Suffix == QLatin1String("html"));
  Viewer->setObjectName(QStringLiteral("ReadmeViewer"));
  Viewer->setWindowTitle(QStringLiteral("Readme - %1").arg(QFileInfo(Readme).fileName()));
  // Each click makes a new viewer, and show() does not block. Deleting on close keeps closed
  // viewers from piling up under the parent until the launcher ends.
  Viewer->setAttribute(Qt::WA_DeleteOnClose);
  Viewer->show();
}

void TMainFormForm::OKButtonClick() { accept(); }
