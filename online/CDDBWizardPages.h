#pragma once
// The pages of the CDDB wizard: welcome, how the disc is identified, the running query, and
// the result grid. They hold controls and texts only; the wizard window (CDDBWizardForm)
// shows one at a time and acts on their buttons.

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TKZRStringGrid;

// The tooltip of the commands CDDB servers do not offer (account, music browser).
QString CDDBNotOfferedHint();

class TCDDDBW_WelcomeFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TCDDDBW_WelcomeFrame(QWidget* Parent = nullptr);
  QPushButton* RegisterAccountButton;
  QPushButton* ProxyButton;
  QCheckBox* HideStartDialogCheckBox;
};

class TCDDBW_SelectTOCFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TCDDBW_SelectTOCFrame(QWidget* Parent = nullptr);
  // 0 audio CD, 1 the audio files' lengths, 2 each file's own table of contents.
  int TOCMode() const;
  void SetTOCMode(int Mode);

  QRadioButton* AudioCDRadioButton;
  QRadioButton* MP3RadioButton;
  QRadioButton* FilenameRadioButton;
  QCheckBox* UsePaddingCheckBox;
  QCheckBox* AutoSortCheckBox;
  QCheckBox* UseCapitalizerCheckBox;
};

class TCDDBW_ProgressFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TCDDBW_ProgressFrame(QWidget* Parent = nullptr);
  QLabel* HeaderLabel;
  QLabel* ProgressLabel;
};

class TCDDBW_ResultsFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TCDDBW_ResultsFrame(QWidget* Parent = nullptr);

  TKZRStringGrid* KZRStringGrid;
  QLabel* OrderLabel;        // the files whose own track numbers differ from their rows
  QPushButton* OrderButton;  // orders the files by those numbers
  QPushButton* MusicBrowserButton;
  QPushButton* ApplyToColumnButton;
  QPushButton* EditContentButton;
  QToolButton* SettingsButton;  // drops down the settings menu
  QAction* actUseCapitalizer;
  QAction* actSaveID31;
  QAction* actMergeWithExisting;
  QAction* actConfigureCapitalizer;
};
