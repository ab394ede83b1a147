#pragma once
// TFilenameToTag: the filename-to-tag engine that also chooses the template fitting a name
// best. Every candidate (user templates first, then the built-in ones) is matched once;
// the one with the most captured fields wins, earlier candidates winning ties. With
// Verbose, ties between different field sets are settled by a remembered choice or by
// asking the user in "Multiple templates found".

#include <optional>

#include "templates/FilenameToTagSubUnit.h"

class QWidget;
struct TFilenameFields;

class TFilenameToTag : public TFilenameToTagSubClass {
  Q_OBJECT

 public:
  // The result of FindBestTemplate when the user cancelled the choice.
  static QString AbortResult();  // "ABORT"

  TFilenameToTag(QObject* Owner, bool UseFullPath, IMainForm* Host);

  // The template to apply to StrippedName (set before by SetFileName); empty when no
  // candidate matches; AbortResult() when the user cancelled the selection dialog.
  QString FindBestTemplate(bool Verbose);

  // Owner of the selection dialog; none unless a caller sets one.
  QWidget* SelectionOwner = nullptr;
  // After a choice in the dialog: whether the user asked to keep the template.
  bool SaveTemplate = false;
};

// The fields the engine with full paths finds in FileName, for the quick tag editor's
// "Filename to Tag": empty fields when no template fits, nullopt when the user cancelled
// the template choice. Owner owns the engine for the one look-up.
std::optional<TFilenameFields> FilenameFieldsFromEngine(QObject* Owner, IMainForm* Host, const QString& FileName);
