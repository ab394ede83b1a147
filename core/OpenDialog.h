#pragma once
// A file-open dialog kept as a component: callers set its filter and read the chosen
// names afterwards. The filter is a "|"-separated list of caption and mask pairs, masks
// separated by ";" ("MP3 Audio Files (*.mp3)|*.mp3|...").

#include <QObject>
#include <QStringList>

class QWidget;

class TOpenDialog : public QObject {
  Q_OBJECT
 public:
  explicit TOpenDialog(QObject* owner = nullptr);

  QString Filter;
  int FilterIndex = 1;  // 1-based, as callers count the filter pairs
  QString Title;
  QString InitialDir;
  QStringList Files;  // the names chosen by the last run

  bool Execute(QWidget* parent = nullptr);

  // The filter as name filters of the dialog: each caption with its masks, the caption's
  // own parenthesised mask list replaced by the real masks separated by spaces.
  static QStringList NameFilters(const QString& filter);
};
