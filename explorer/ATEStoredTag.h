#pragma once
// Export and import of a single stored tag by the advanced tag editor: the pages' ID3v2
// tag into a ".TG2" file or their ID3 v1.1 tag into a ".TG1" file, and such a file back
// into the pages. The window builds and loads the tags (IATEHost); this unit asks for the
// files and reads and writes them.
//
// How the editor window embeds and drives it:
//   auto* Stored = new TATEStoredTag(*this, *Lists, this);
//   ImportTagsToolButton's menu: actExportD32Tag, actExportD31Tag, separator,
//   actImportID32, actImportID31.

#include <QObject>

class IATEHost;
class QAction;
class QWidget;
class TATETagLists;

class TATEStoredTag : public QObject {
  Q_OBJECT
 public:
  TATEStoredTag(IATEHost& Host, TATETagLists& Lists, QWidget* Window);
  ~TATEStoredTag() override;

  QAction* actExportD32Tag;
  QAction* actExportD31Tag;
  QAction* actImportID32;
  QAction* actImportID31;

  // The file work of the actions, for a chosen name; false when nothing was written/read.
  bool ExportID3v2(const QString& FileName);
  bool ExportID3v1(const QString& FileName);
  bool ImportID3v2(const QString& FileName);
  bool ImportID3v1(const QString& FileName);

 public slots:
  void actExportD32TagExecute();
  void actExportD31TagExecute();
  void actImportID32Execute();
  void actImportID31Execute();

 private:
  IATEHost& host_;
  TATETagLists& lists_;
};
