#pragma once
// Typing as a user types, one key a character, also characters QTest's key names do not
// reach (accented letters, other scripts): each is a key press carrying its text, as a
// keyboard layout that has the character sends it.

#include <QString>
#include <QTest>
#include <QWidget>

inline void TypeKeys(QWidget* Widget, const QString& Text) {
  for (const QChar Character : Text) {
    if (Character.unicode() >= 0x20 && Character.unicode() < 0x7f)
      QTest::keyClick(Widget, char(Character.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(Character), Qt::NoModifier);
  }
}
