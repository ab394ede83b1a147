#pragma once
// The credits grid: the production credits (function and name) or the musician credits
// (instrument and artist) of a tag as labelled rows, two rows per pair. The caller names
// the tool, loads the field's text and, on OK, puts GetCreditsText back into the field.

#include "core/ToolBaseFormUnit.h"

class QAction;
class QPushButton;
class QTableWidget;

class TIPLMCLToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TIPLMCLToolBaseForm(QWidget* AOwner = nullptr);
  ~TIPLMCLToolBaseForm() override;

  void LoadInvolvedPeople(const QString& Text);
  void LoadMusicianCredits(const QString& Text);
  // The values of every row, a CR LF after each, without the empty pairs at the end.
  QString GetCreditsText() const;
  // 0 production credits, 1 musician credits.
  int Kind() const { return kind_; }

  QTableWidget* StringGrid;
  QAction* ToolButton1;
  QAction* DeleteToolButton;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void ToolButton1Click();
  void DeleteToolButtonClick();

 protected:
  void done(int r) override;

 private:
  void Load(int Kind, const QString& Text);
  void AppendRows(const QStringList& Values);
  void UpdateDelete();

  int kind_ = 0;
};

// The dialog while its caller holds it; cleared when it is freed.
extern TIPLMCLToolBaseForm* IPLMCLToolBaseForm;
