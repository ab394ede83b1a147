#pragma once
// The query builder on the database explorer's "Search" page: criteria for the fields of a
// track in six collapsible panels (a double click on a panel's header folds it), a free
// text that overrides them, and the library and volume names. It turns the criteria into
// the explorer's item queries (CustomQuery), saves them under a name in the query folder
// and loads them again through the "Load Database Query" dialog (SavedQueryFile).
//
// The explorer creates it, sets Operator ("AND"/"OR" from its condition combo) and
// SearchAction (run by Enter in any criterion), and refills the library and volume lists
// when libraries change.

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "library/CustomQuery.h"

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class TKZRFlatSpinEdit;
class TStandardDatabaseDataModule;
class TVantorDataModule;

class TCustomQueryFrame : public QWidget {
  Q_OBJECT

 public:
  TCustomQueryFrame(QWidget* AOwner, TVantorDataModule* LibraryModule,
                    TStandardDatabaseDataModule* StandardModule = nullptr);

  QString Operator = QStringLiteral("AND");
  QPointer<QAction> SearchAction;
  // Runs the load dialog modally; tests replace it.
  std::function<int(QDialog&)> RunModal;

  // The criteria as the controls hold them, and back.
  TCustomQuery Query() const;
  void SetQuery(const TCustomQuery& Query);

  TItemQuery BuildDetailQuery() const;
  TItemQuery BuildMixQuery() const;
  // Saves under Name in Folder; a refused name or a failed write is reported. False then.
  bool SaveQuery(const QString& Folder, const QString& Name);
  // Lets the user choose a saved query of Folder and loads it; false when cancelled or broken.
  bool LoadQuery(const QString& Folder);
  void ClearQuery();
  // The library and volume names of the library database.
  void FillLibraryLists();
  void SetGenres(const QStringList& Names);

  QLineEdit *ArtistEdit, *FeatArtistEdit, *TitleEdit, *SubtitleEdit, *RemixEdit, *AlbumEdit, *ComposerEdit,
      *LyricistEdit, *MoodEdit, *PreferenceEdit, *SituationEdit, *TempoEdit, *PathEdit, *FilenameEdit,
      *OrgArtistEdit, *OrgTitleEdit, *OrgLyricistEdit, *AllEdit;
  QComboBox *GenreComboBox, *RatingComboBox, *CollectionComboBox, *AliasComboBox;
  QComboBox *RecYearOPComboBox, *RelYearOPComboBox, *BROpComboBox, *FreqOPComboBox, *LengthOPComboBox,
      *FileSizeOPComboBox, *OrgYearOPComboBox;
  TKZRFlatSpinEdit *RecYearSpinEdit, *RecYearSpinEdit2, *RelYearSpinEdit, *RelYearSpinEdit2, *BRSpinEdit,
      *BRSpinEdit2, *FreqSpinEdit, *FreqSpinEdit2, *FileSizeSpinEdit, *FileSizeSpinEdit2, *OrgYearSpinEdit,
      *OrgYearSpinEdit2;
  QLineEdit *LengthMaskEdit, *LengthMaskEdit2;
  // The six panels under their headers "Panel1" ... "Panel6".
  QWidget *RecordingPanel, *CategoriesPanel, *FilePanel, *OriginalPanel, *AllPanel, *FilterrmPanel;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The controls of one criterion: a text edit or combo, or an operator with two values.
  struct TControls {
    QLineEdit* Edit = nullptr;
    QComboBox* Combo = nullptr;
    QLineEdit* Value = nullptr;
    QLineEdit* Value2 = nullptr;
  };
  void BuildUi();
  QWidget* AddPanel(QWidget* Parent, int Number, const QString& Caption, QWidget*& Body, const char* BodyName);
  void ShowSecondValue(int Criterion);
  void WatchKeys(QWidget* Control);

  TVantorDataModule* LibraryModule_;
  TStandardDatabaseDataModule* StandardModule_;
  std::array<TControls, CriterionCount> Controls_;
  std::array<QLabel*, 6> Headers_{};
};
