#pragma once
// Answers the modal windows the plug-in opens inside the host: a message box is read and
// closed with its OK (or first) button, a dialog with an "OKButton" is confirmed with it.
// It works through the host's application alone, so it answers the built library's
// windows too, whose dialogs seam the tests cannot reach.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

class ModalScript {
 public:
  ModalScript() {
    QObject::connect(&Timer_, &QTimer::timeout, [this] { Answer(); });
    Timer_.start(20);
  }
  QStringList Messages;  // the texts of the message boxes, in order
  QStringList Titles;    // their window titles
  QStringList Windows;   // the object names of the dialogs confirmed

 private:
  void Answer() {
    for (QWidget* W : QApplication::topLevelWidgets()) {
      if (!W->isVisible()) continue;
      if (auto* Box = qobject_cast<QMessageBox*>(W)) {
        Messages << Box->text();
        Titles << Box->windowTitle();
        QAbstractButton* Ok = Box->button(QMessageBox::Ok);
        (Ok ? Ok : Box->buttons().value(0))->click();
      } else if (auto* Ok = W->findChild<QPushButton*>(QStringLiteral("OKButton")); Ok && W->isModal()) {
        Windows << W->objectName();
        Ok->click();
      }
      return;
    }
  }
  QTimer Timer_;
};
