/*
 * Polls for an active modal QMessageBox every 10 ms and, when it finds one, notes its text, checks
 * its placing, saves a picture if asked and clicks its first button. The polling hangs on a
 * QTimer, so it needs a running event loop, and it also works inside a box's own exec loop while
 * the caller is blocked there. MessageBoxFault does the placing check and can be called without a
 * watch.
 */
#include "message_box_watch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include "event_wait.h"
#include "screen_size.h"
#include "screenshot.h"
#include "window_manager_screen.h"

QString MessageBoxFault(QMessageBox& Box) {
  QStringList Faults;
  if (RunsUnderWindowManager()) {
    const QString Display = qEnvironmentVariable("DISPLAY");
    const QRect Area = ReadWorkArea(Display);
    QString Fault;
    // A box that never fits is told by the fault found last.
    (void)QTest::qWaitFor(
        [&] { return (Fault = WholeInsideFault(ReadServerWindow(Display, Box.winId()), Area)).isEmpty(); },
        kEventCeilingMs);
    if (!Fault.isEmpty()) Faults << Fault;
  } else {
    const QRect Area = Box.screen()->availableGeometry();
    if (!Area.contains(Box.frameGeometry()))
      Faults << QStringLiteral("its frame %1 reaches past the area %2").arg(RectText(Box.frameGeometry()), RectText(Area));
  }
  if (Box.minimumWidth() > Box.width() || Box.minimumHeight() > Box.height())
    Faults << QStringLiteral("it is smaller than its least size");
  for (QAbstractButton* Button : Box.buttons()) {
    // Mapped into the box's coordinates, since a button's own position is relative to its direct
    // parent, which need not be the box.
    const QRect At(Button->mapTo(&Box, QPoint(0, 0)), Button->size());
    if (!Button->isVisible() || !Box.rect().contains(At))
      Faults << QStringLiteral("its button %1 lies at %2 out of sight").arg(Button->text(), RectText(At));
  }
  return Faults.join(QStringLiteral("; "));
}

MessageBoxWatch::MessageBoxWatch(const QString& ShotName) : shotName_(ShotName) {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start();
}

MessageBoxWatch::~MessageBoxWatch() { timer_.stop(); }

void MessageBoxWatch::Clear() {
  texts_.clear();
  faults_.clear();
}

void MessageBoxWatch::Look() {
  // The checks below wait for the window manager, running events meanwhile: the box they
  // look at is not taken for a new one.
  if (answering_) return;
  auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!Box || !Box->isVisible() || Box->buttons().isEmpty()) return;
  answering_ = true;
  // A few rounds of events let pending layout and paint work run before the box is measured and
  // pictured.
  for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
  texts_ << Box->text();
  const QString Fault = MessageBoxFault(*Box);
  // The number is the box's place in texts_, so it restarts at 1 after Clear, while shots_ counts
  // on. Text and fault go in through one arg call, so a "%3" inside the box's text is not filled
  // in.
  if (!Fault.isEmpty()) faults_ << QStringLiteral("box %1 (%2...): %3").arg(texts_.size()).arg(Box->text().left(60), Fault);
  if (!shotName_.isEmpty()) SaveShot(Box, QStringLiteral("%1_%2").arg(shotName_).arg(++shots_));
  Box->buttons().value(0)->click();
  // Closed before the next look, so that it is not counted twice.
  (void)QTest::qWaitFor([Box] { return QApplication::activeModalWidget() != Box; }, kEventCeilingMs);
  answering_ = false;
}
