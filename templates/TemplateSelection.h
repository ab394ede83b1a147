#pragma once
// What the best-template search asks of the "Multiple templates found" dialog, without
// the search depending on any window class. Defined with the dialog.

#include <QString>
#include <QStringList>

class IMainForm;
class QWidget;

struct TTemplateSelection {
  bool Accepted = false;  // ended with OK
  QString Template;       // the user-defined template when one was typed, else the chosen entry
  bool SaveTemplate = false;
  bool AlwaysUse = false;
};

// Shows Templates for the (already cleaned) Name modally and returns what the user settled.
TTemplateSelection SelectTemplate(QWidget* Owner, IMainForm* Host, const QStringList& Templates, const QString& Name);
