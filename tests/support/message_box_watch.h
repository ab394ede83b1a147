#pragma once
// The program's real message boxes as the user meets them: each box that comes up while a
// watch runs is recorded (its text, and why it does not lie whole inside the screen's free
// area with its buttons in sight), pictured, and answered with its first button, so that a
// command that shows box after box is counted rather than left hanging.

#include <QString>
#include <QStringList>
#include <QTimer>

class QMessageBox;

// Why Box does not lie whole inside the free area with its buttons in sight; empty when it
// does. Under a window manager the frame and the area are the X server's, once the window
// manager has framed the box (waited for within the event ceiling).
QString MessageBoxFault(QMessageBox& Box);

class MessageBoxWatch {
 public:
  // Pictures are saved as <ShotName>_<n>.png (n counting from 1); none without a name.
  explicit MessageBoxWatch(const QString& ShotName = QString());
  ~MessageBoxWatch();
  MessageBoxWatch(const MessageBoxWatch&) = delete;
  MessageBoxWatch& operator=(const MessageBoxWatch&) = delete;

  // The texts of the boxes shown since the watch started (or was cleared), in order.
  const QStringList& Texts() const { return texts_; }
  // What was wrong with them, each fault naming its box.
  const QStringList& Faults() const { return faults_; }
  void Clear();

 private:
  void Look();

  QTimer timer_;
  QString shotName_;
  QStringList texts_;
  QStringList faults_;
  int shots_ = 0;
  bool answering_ = false;
};
