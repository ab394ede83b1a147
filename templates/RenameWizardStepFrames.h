#pragma once
// The rename wizard's smaller steps: the welcome page, the template choice, the field
// choice and the final preview. The wizard (TFRW_BaseForm) embeds one of each and moves
// between them; each frame only keeps its own controls in order.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "templates/RenameWizardEngine.h"

class QAction;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TRenameWizardWelcomeFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TRenameWizardWelcomeFrame(QWidget* Parent = nullptr);
  QCheckBox* DontShowCheckBox;
};

class TRenameWizardSelectTemplateFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TRenameWizardSelectTemplateFrame(QWidget* Parent = nullptr);
  // Lists every rename template in TemplateFolder; keeps the selected name when it is
  // still there, else selects `Preferred` or the first entry.
  void Rescan(const QString& Preferred = QString());
  void UpdateNext();
  // 0 create, 1 modify, 2 use.
  int Mode() const;
  void SetMode(int Mode);
  QString SelectedName() const;
  QString SelectedFile() const;

  QString TemplateFolder;
  QPointer<QAction> NextAction;
  QRadioButton* NewRadioButton;
  QRadioButton* ModifyRadioButton;
  QRadioButton* UseRadioButton;
  QListWidget* TemplatesListBox;
  QPushButton* DeleteTemplateButton;

 private:
  QStringList Files_;
};

class TRenameWizardSelectFieldsFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TRenameWizardSelectFieldsFrame(QWidget* Parent = nullptr);
  QStringList SelectedFields() const;
  void UpdateButtons();

  QPointer<QAction> NextAction;
  QListWidget* AvailableListBox;
  QListWidget* SelectedListBox;
  QPushButton* AddButton;
  QPushButton* RemoveButton;
  QPushButton* AddAllButton;
  QPushButton* RemoveAllButton;
  QPushButton* UpButton;
  QPushButton* DownButton;

 private:
  void MoveItem(QListWidget* From, QListWidget* To);
  void MoveAll(QListWidget* From, QListWidget* To);
  void Exchange(int Delta);
};

class TRenameWizardFinalPreviewFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TRenameWizardFinalPreviewFrame(QWidget* Parent = nullptr);
  // Two rows per file: 2k the new name (editable with F2) and its action, 2k+1 the current name.
  void SetRows(const std::vector<TRenameRow>& Rows);
  std::vector<TRenameRow> Rows() const;
  // Shows which rows clash (same destination as another file).
  void ShowClashes(const std::vector<TRenameRow>& Rows);

  bool NamesOnly = true;
  QTreeWidget* PreviewListView;
  QComboBox* ActionComboBox;
  QPushButton* ApplyToAllButton;

 signals:
  void rowsEdited();

 private:
  void SelectionChanged();
  bool Filling_ = false;
};
