#pragma once
// The first page of the add-audio-CD assistant: what the assistant does, and the box that
// skips this page next time.

#include <QFrame>

class QCheckBox;

class TAddAudioCDWelcomeFrame : public QFrame {
  Q_OBJECT
 public:
  explicit TAddAudioCDWelcomeFrame(QWidget* AOwner = nullptr);

  QCheckBox* HideStartDialogCheckBox;
};
