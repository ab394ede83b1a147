#pragma once
// The field lists of the remove-tags tool: one frame per tag kind, each a check list of the
// kind's fields with "Select &All", "Select &None" and "<< Back". While a frame is shown the
// dialog's OK button is off; "<< Back" turns it on again and hides the frame.

#include <QFrame>
#include <QStringList>

#include "explorer/WipeTagsLogic.h"

class QLabel;
class QListWidget;
class QPushButton;

class TWipeTagFieldFrame : public QFrame {
  Q_OBJECT
 public:
  TWipeTagFieldFrame(TWipeTagKind Kind, QWidget* Parent);

  // The dialog's OK button, handed over by the dialog's constructor.
  void SetOKButton(QPushButton* Button) { OKButton_ = Button; }

  TWipeTagKind Kind() const { return Kind_; }
  QStringList CheckedFields() const;
  // True when every item is checked (also for a list without items).
  bool AllChecked() const;
  // The frame's part of the run's choice.
  TWipeTagChoice Choice(bool KindChecked) const;

  QLabel* Label1;
  QListWidget* CheckListBox;
  QPushButton* AllButton;
  QPushButton* NoneButton;
  QPushButton* BackButton;

 public slots:
  void AllButtonClick();
  void NoneButtonClick();
  void BackButtonClick();

 private:
  void CheckEvery(bool Checked);

  TWipeTagKind Kind_;
  QPushButton* OKButton_ = nullptr;
};

class TWipeTagID31Frame : public TWipeTagFieldFrame {
  Q_OBJECT
 public:
  explicit TWipeTagID31Frame(QWidget* Parent) : TWipeTagFieldFrame(TWipeTagKind::ID3v1, Parent) {}
};

class TWipeTagID32Frame : public TWipeTagFieldFrame {
  Q_OBJECT
 public:
  explicit TWipeTagID32Frame(QWidget* Parent) : TWipeTagFieldFrame(TWipeTagKind::ID3v2, Parent) {}
};

class TWipeTagL32Frame : public TWipeTagFieldFrame {
  Q_OBJECT
 public:
  explicit TWipeTagL32Frame(QWidget* Parent) : TWipeTagFieldFrame(TWipeTagKind::Lyrics3, Parent) {}
};
