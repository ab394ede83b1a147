#pragma once
// "Multiple templates found": the user picks one of several equally good filename-to-tag
// templates, or types one, and sees the fields each would fill. The dialog previews with
// an engine of its own. At most one exists at a time.

#include <QString>
#include <memory>

#include "core/ToolBaseFormUnit.h"
#include "templates/TemplateSelection.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TFilenameToTagSubClass;

class TTemplateSelectionForm : public TToolBaseForm {
  Q_OBJECT

 public:
  TTemplateSelectionForm(QWidget* AOwner, IMainForm* Host);
  ~TTemplateSelectionForm() override;

  // The one dialog while it exists, else nullptr.
  static TTemplateSelectionForm* Instance();

  // Creates the preview engine (match mode 0). Until then nothing is previewed.
  void CreateEngine(bool UseFullPath);
  // Shows Name in FilenameEdit and gives it to the preview engine.
  void SetFilename(const QString& Name);

  QString ChosenTemplate;

  QLabel* Label1;
  QLineEdit* FilenameEdit;
  QListWidget* TemplatesListBox;
  QLineEdit* UserDefinedEdit;
  QLabel* GreenImage;
  QLabel* RedImage;
  QToolButton* SaveTemplateButton;
  QCheckBox* AlwaysUseTemplateCheck;
  QPushButton* OkBtn;
  QPushButton* AbortBtn;
  QLabel *ArtistLabel, *FeatArtistLabel, *TitleLabel, *SubTitleLabel, *RemixLabel, *CommentLabel, *AlbumLabel,
      *TrackLabel, *TotalTracksLabel, *CDLabel, *TotalCDsLabel, *RecordingYearLabel, *ReleaseYearLabel, *BPMLabel;

 public slots:
  void TemplatesListBoxClick();
  void UserDefinedEditChange();
  void OkBtnClick();
  void AbortBtnClick();

 private:
  void ShowFields();
  void ShowMatch(bool Matched);
  IMainForm* Host;
  std::unique_ptr<TFilenameToTagSubClass> Engine;
};
