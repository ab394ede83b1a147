/*
 * Lists the stored playlists with a tick box each and writes the ticked ones as separate files
 * into one existing folder. InitializeTool fills the list and PlaylistIDs together, and
 * ExportTicked later uses a row's number to find its playlist's ID, so the two must keep the same
 * order. CheckValid ties the OK button to the folder and the ticks, and runs after each change of
 * either. accept() runs the export and then closes the dialog.
 */
#include "playlists/ExportMultiplePlaylistsToolFormUnit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

#include "controls/KZRFolderDialog.h"
#include "controls/KZRSpeedButton.h"
#include "core/GeneralDataModule.h"
#include "core/PlaylistExportTitles.h"
#include "core/RegVantor.h"
#include "core/SafeFileName.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/dialogs.h"
#include "playback/PlaylistExportWriter.h"

TExportMultiplePlaylistsToolForm::TExportMultiplePlaylistsToolForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("ExportMultiplePlaylistsToolForm"));
  setWindowTitle(QStringLiteral("Export Multiple Playlists"));
  ToolNameLabel->setText(QStringLiteral("Select which Playlists that you would like to export"));

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  grid->addWidget(new QLabel(QStringLiteral("All playlists will be exported to the selected export directory"), content),
                  0, 0, 1, 4);
  FormatComboBox = new QComboBox(content);
  FormatComboBox->setObjectName(QStringLiteral("FormatComboBox"));
  // ExportTicked passes the chosen item's index to MakePlaylistWriter as the format and its text
  // as the file extension, so neither the order nor the wording of these items can change alone.
  FormatComboBox->addItems({QStringLiteral("M3U"), QStringLiteral("PLS"), QStringLiteral("BPL")});
  auto* formatLabel = new QLabel(QStringLiteral("Export &Format:"), content);
  formatLabel->setBuddy(FormatComboBox);
  grid->addWidget(formatLabel, 1, 0);
  grid->addWidget(FormatComboBox, 1, 1, 1, 3);
  PlaylistsCheckListBox = new QListWidget(content);
  PlaylistsCheckListBox->setObjectName(QStringLiteral("PlaylistsCheckListBox"));
  grid->addWidget(PlaylistsCheckListBox, 2, 0, 1, 4);
  AllButton = new QPushButton(QStringLiteral("All"), content);
  AllButton->setObjectName(QStringLiteral("AllButton"));
  NoneButton = new QPushButton(QStringLiteral("None"), content);
  NoneButton->setObjectName(QStringLiteral("NoneButton"));
  grid->addWidget(AllButton, 3, 2);
  grid->addWidget(NoneButton, 3, 3);
  DestinationEdit = new QLineEdit(content);
  DestinationEdit->setObjectName(QStringLiteral("DestinationEdit"));
  auto* destinationLabel = new QLabel(QStringLiteral("Export &Directory:"), content);
  destinationLabel->setBuddy(DestinationEdit);
  BrowseButton = new TKZRSpeedButton(content);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  BrowseButton->SetCaption(QStringLiteral("..."));
  BrowseButton->setFixedSize(22, 22);
  grid->addWidget(destinationLabel, 4, 0);
  grid->addWidget(DestinationEdit, 4, 1, 1, 2);
  grid->addWidget(BrowseButton, 4, 3);
  AddToolContent(content);
  FolderDialog = new TKZRFolderDialog(this);
  FolderDialog->setObjectName(QStringLiteral("FolderDialog"));

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(PlaylistsCheckListBox, &QListWidget::itemChanged, this, &TExportMultiplePlaylistsToolForm::CheckValid);
  connect(DestinationEdit, &QLineEdit::textChanged, this, &TExportMultiplePlaylistsToolForm::CheckValid);
  connect(AllButton, &QPushButton::clicked, this, [this] { SelectAll(true); });
  connect(NoneButton, &QPushButton::clicked, this, [this] { SelectAll(false); });
  connect(BrowseButton, &TKZRSpeedButton::OnClick, this, &TExportMultiplePlaylistsToolForm::BrowseClick);
  // The list is still empty here, so OK starts disabled.
  CheckValid();
}

TExportMultiplePlaylistsToolForm::~TExportMultiplePlaylistsToolForm() = default;

void TExportMultiplePlaylistsToolForm::InitializeTool() {
  if (!StandardModule()) return;
  QStringList names;
  // Cleared before the fetch, so that a second call does not leave IDs of the earlier list in
  // front of the new ones.
  PlaylistIDs.Clear();
  StandardModule()->GetPlaylistNamesAndIDs(names, PlaylistIDs);
  // Each setCheckState below would otherwise emit itemChanged and run CheckValid, with its look at
  // the disk, once per playlist. The one call after the loop replaces them.
  const QSignalBlocker blocker(PlaylistsCheckListBox);
  PlaylistsCheckListBox->clear();
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, PlaylistsCheckListBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  CheckValid();
}

bool TExportMultiplePlaylistsToolForm::HasTicked() const {
  for (int i = 0; i < PlaylistsCheckListBox->count(); ++i)
    if (PlaylistsCheckListBox->item(i)->checkState() == Qt::Checked) return true;
  return false;
}

void TExportMultiplePlaylistsToolForm::CheckValid() {
  const QString folder = DestinationEdit->text();
  // The folder must exist already; nothing here creates it. The ticks are looked at last, only
  // when the folder is good.
  OKButton->setEnabled(!folder.isEmpty() && QFileInfo(folder).isDir() && HasTicked());
}

void TExportMultiplePlaylistsToolForm::SelectAll(bool Ticked) {
  {
    // Blocked for the same reason as in InitializeTool: one check after the loop instead of one
    // for each row.
    const QSignalBlocker blocker(PlaylistsCheckListBox);
    for (int i = 0; i < PlaylistsCheckListBox->count(); ++i)
      PlaylistsCheckListBox->item(i)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
  }
  CheckValid();
}

void TExportMultiplePlaylistsToolForm::BrowseClick() {
  // The folder dialog starts from what the box holds. A new text in the box emits textChanged, so
  // CheckValid needs no call here.
  FolderDialog->SetFolder(DestinationEdit->text());
  if (FolderDialog->Execute() && !FolderDialog->Folder().isEmpty())
    DestinationEdit->setText(TGeneralDataModule::IncludeBackslash(FolderDialog->Folder()));
}

QString TExportMultiplePlaylistsToolForm::SafeFileName(const QString& Name) { return SafeFileComponent(Name); }

QStringList TExportMultiplePlaylistsToolForm::ExportTicked() {
  QStringList written;
  TStandardDatabaseDataModule* module = StandardModule();
  if (!module) return written;
  const int format = FormatComboBox->currentIndex();
  const QString extension = FormatComboBox->currentText();
  // Ends in a separator, so that a file name can be added directly.
  const QString folder = TGeneralDataModule::IncludeBackslash(DestinationEdit->text());
  // One writer serves all playlists of the run and is filled anew for each. The two flags are
  // extended (on) and relative paths (off).
  std::unique_ptr<TPlaylistIOClass> writer = MakePlaylistWriter(format, true, false);
  const QString titleFormat = module->RegVantor->GetPlaylistExportInfoFormat();
  QSet<QString> used;  // the files of this run: a second playlist never goes into one
  // Counts up from 1 to the first name that is free both on the disk and in this run: with
  // "Mix(1).M3U" taken, "Mix" gives "Mix(2).M3U".
  auto numbered = [&](const QString& Name) {
    for (int n = 1;; ++n) {
      const QString path = folder + QStringLiteral("%1(%2).%3").arg(Name).arg(n).arg(extension);
      if (!used.contains(path) && !QFileInfo::exists(path)) return path;
    }
  };
  for (int i = 0; i < PlaylistsCheckListBox->count(); ++i) {
    const QListWidgetItem* item = PlaylistsCheckListBox->item(i);
    // Found by ID, since two playlists may show the same name. A null result means that the module
    // has no such playlist, and the row is skipped.
    const TPlaylistEx* playlist = module->FindPlaylist(PlaylistIDs.Get(i));
    if (item->checkState() != Qt::Checked || !playlist) continue;
    const QString name = SafeFileName(item->text());
    QString path = folder + name + QLatin1Char('.') + extension;
    // Tested before the disk: a file written a moment ago exists too, and the user would be asked
    // about overwriting this run's own export. Two playlists named "Mix" give "Mix.M3U" and,
    // without a question, "Mix(1).M3U".
    if (used.contains(path)) {
      path = numbered(name);
    } else if (QFileInfo::exists(path)) {
      const platform::MsgButton answer = platform::dialogs().MessageDlg(
          QStringLiteral("%1\ralready exists.\r\rWould you like to overwrite the file?").arg(path),
          platform::MsgType::Confirmation, platform::MsgButton::Yes | platform::MsgButton::No | platform::MsgButton::Cancel);
      // No still exports the playlist, only under a numbered name.
      if (answer == platform::MsgButton::No)
        path = numbered(name);
      else if (answer != platform::MsgButton::Yes)
        break;  // Cancel (or the question closed) stops; what was written stays
    }
    // Taken before the write, so even a failed one keeps its name from being used again in this
    // run.
    used.insert(path);
    FillPlaylistWriter(*writer, *playlist, titleFormat);
    // A failed write only leaves its path out of the result; the loop goes on with the next
    // playlist.
    if (SavePlaylistFileReported(*writer, path)) written << path;
  }
  return written;
}

void TExportMultiplePlaylistsToolForm::accept() {
  if (!OKButton->isEnabled()) return;
  // The dialog closes whatever this returns, also when Cancel at an overwrite question cut the run
  // short.
  ExportTicked();
  TToolBaseForm::accept();
}
