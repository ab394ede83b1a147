#pragma once
// Turns the tags of one audio file into an HTML page through a template: the file's tag
// export, reduced to the fields a filter names and captioned by a language file, is
// written as a data document, transformed by the template's XSLT, finished with a footer
// and saved as a numbered page. When that fails, a fixed error page takes its place.
//
// Working files go to a sub-folder of WorkFolder that belongs to this process (removed at
// exit), so the program and the plug-in never read each other's half-written files.
// A page stays held by the process that wrote it until that process writes the next page
// of the same name, so another process writing at the same time takes the next number.

#include <QList>
#include <QString>

#include <utility>

#include "platform/xml.h"

class TDocRender {
 public:
  TDocRender(const QString& FileName, const QString& Encoding, const QString& PluginFolder,
             const QString& LanguageFile, const QString& WorkFolder, const QString& TemplateFile);

  // Renders FileName into OutputFolder + BaseName + number + ".html"; returns the page, or
  // empty when rendering failed (LastError then says why, unless the file did not exist).
  QString Render(const QString& OutputFolder, const QString& BaseName);
  // Writes the error page (Caption as heading, LastError as text) to OutputFolder + BaseName.
  QString RenderErrorPage(const QString& OutputFolder, const QString& BaseName, const QString& Caption);
  // Writes a page in the error page's look for what has no tags to render (an audio-CD
  // track): Caption as heading, then a line per field, its name and its value as text.
  QString RenderFieldsPage(const QString& OutputFolder, const QString& BaseName, const QString& Caption,
                           const QList<std::pair<QString, QString>>& Fields);
  // The one way documents are loaded; on failure LastError names the file, the role and the
  // parser's error.
  platform::xml::Ptr<xmlDoc> LoadDocument(const QString& FileName, const QString& Role);

  QString Encoding, FilterFile, TemplateFile, LanguageFile, FileName, TransformFile, WorkFolder, PluginFolder,
      LastError, FooterLight, FooterDark, FooterNormal;

  // The folder of this process below WorkFolder that holds the working files.
  QString ProcessFolder() const;
  // The built-in filter, used when the template names none.
  static QByteArray DefaultFilter();
  // Lets go of every page this process still holds (a plug-in about to be unloaded).
  static void ReleasePages();

 private:
  void LoadTemplate();
  QString Footer() const;
  QString HelpIcon() const;
  QString HelpPage() const;
  QString WritePage(const QString& OutputFolder, const QString& BaseName, const QByteArray& Html);
  // The fixed page (its head, Caption as heading, Body below it, the footer) written to
  // OutputFolder + BaseName.
  QString WriteFixedPage(const QString& OutputFolder, const QString& BaseName, const QString& Caption,
                         const QString& Body);
};
