#pragma once
// The fonts shared by welcome pages and window headers. One instance exists at a time:
// every Create hands out that instance and counts a reference, every Release drops one,
// and the last Release frees the fonts.

#include <QColor>
#include <QFont>

class QWidget;

class TUserInterface {
 public:
  static TUserInterface* Create();
  void Release();

  // Label tags understood by StyleLabels.
  enum LabelTag { TitleTag = 1, BoldTag = 2, MessageTag = 3, BoldMessageTag = 4 };
  // Gives every label inside Container the font its "tag" property asks for;
  // labels with any other tag are left alone.
  void StyleLabels(QWidget* Container) const;

  const QFont& TitleFont() const { return titleFont_; }
  const QColor& TitleColor() const { return titleColor_; }
  const QFont& BoldFont() const { return boldFont_; }
  const QColor& BoldColor() const { return boldColor_; }
  const QFont& MessageFont() const { return messageFont_; }

  // The header font on a system with the given font families installed.
  static QFont TitleFontFor(const QStringList& installed);

  static int ReferenceCount();

 private:
  TUserInterface();
  QFont titleFont_;
  QColor titleColor_;
  QFont boldFont_;
  QColor boldColor_;
  QFont messageFont_;
};
