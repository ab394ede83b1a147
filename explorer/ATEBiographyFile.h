#pragma once
// "Import" and "Export" of the advanced tag editor's biography: the memo's lines read from
// or written to a text file the user chooses (an open dialog, a save dialog).
//
// How the editor window embeds and drives it:
//   auto* Bio = new TATEBiographyFile(*this, this); put actImportBio and actExportBio
//   beside the biography memo.

#include <QObject>

class IATEHost;
class QAction;

class TATEBiographyFile : public QObject {
  Q_OBJECT
 public:
  TATEBiographyFile(IATEHost& Host, QObject* Parent);

  QAction* actImportBio;
  QAction* actExportBio;

 public slots:
  void actImportBioExecute();
  void actExportBioExecute();

 private:
  IATEHost& host_;
};
