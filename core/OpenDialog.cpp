/*
 * Runs a Qt file dialog from a filter string of caption and mask pairs and keeps the chosen files
 * and filter for the caller.
 */
#include "core/OpenDialog.h"

#include <QFileDialog>
#include <QRegularExpression>

TOpenDialog::TOpenDialog(QObject* owner) : QObject(owner) {}

QStringList TOpenDialog::NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList result;
  static const QRegularExpression trailingList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  // Steps over pairs; a last caption without masks is left out. MP3 (*.mp3)|*.mp3;*.mp2 becomes
  // MP3 (*.mp3 *.mp2).
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString caption = parts[i];
    caption.remove(trailingList);
    QStringList masks;
    for (const QString& mask : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (!mask.trimmed().isEmpty()) masks << mask.trimmed();
    result << caption + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result;
}

bool TOpenDialog::Execute(QWidget* parent) {
  QFileDialog dialog(parent, Title, InitialDir);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const QStringList filters = NameFilters(Filter);
  dialog.setNameFilters(filters);
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
  // Cancelling leaves Files and FilterIndex as they were.
  if (dialog.exec() != QDialog::Accepted) return false;
  Files = dialog.selectedFiles();
  // Back to counting from 1; a filter not found gives 0, which preselects nothing on the next run.
  FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return !Files.isEmpty();
}

