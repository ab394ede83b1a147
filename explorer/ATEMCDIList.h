#pragma once
// The music CD identifier of the advanced tag editor's Album page: MCDIListView (track,
// length and CD-frame offset of each track, no check boxes), "&Keep Music CD identifier",
// "Get" (the table of contents of the audio CD in the drive), "Remove" and "Verify" (whether
// the identifier's table of contents is the disc's in the drive).
//
// The embedding window places the panel on its Album page and calls Load from its Album
// loader and Write from its Album writer. Edits are reported through Modified().

#include <QString>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QToolBar;
class QTreeWidget;
class TMP3Object;

class TATEMCDIList : public QWidget {
  Q_OBJECT
 public:
  explicit TATEMCDIList(QWidget* Parent = nullptr);
  ~TATEMCDIList() override;

  // The device "Get" and "Verify" read, empty for the system's default CD drive.
  QString CDDevice;

  int RowCount() const;
  // Track, length, offset.
  QStringList Row(int Index) const;
  void Clear();
  bool Keep() const;
  // Emptied unless "Keep" is checked.
  void KeepRows();
  void AddRow(int Track, int Minutes, int Seconds, int Offset);

  void Load(const TMP3Object& File);
  // An MCDI frame from the rows (fewer than 99); with 99 or more a warning and no frame.
  void Write(TMP3Object& Tag) const;

  QLabel* Label;
  QTreeWidget* MCDIListView;
  QToolBar* ToolBar;
  QCheckBox* KeepMCDICheckBox;
  QAction* actGetMCDI;
  QAction* actClearMCDI;
  QAction* actCDDBVerify;

 signals:
  void Modified();

 public slots:
  void actGetMCDIExecute();
  void actClearMCDIExecute();
  void actCDDBVerifyExecute();

 private:
  // "Remove" and "Verify" go together: both need an identifier.
  void EnableRemove(bool Enabled);
};
