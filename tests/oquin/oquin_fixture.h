#pragma once
// A small renderer set-up for tests: a template folder with its index and stylesheet, a
// filter, a language file, a plug-in folder and a work folder, all below one temporary
// folder; audio files tagged by python3-mutagen (the independent tag writer).

#include <QString>
#include <QTemporaryDir>

struct OquinFixture {
  OquinFixture();
  QString root() const { return dir.path() + u'/'; }
  QString templateFolder() const { return root() + QStringLiteral("templates/plain/"); }
  QString index() const { return templateFolder() + QStringLiteral("oquin_index.xml"); }
  QString language() const { return root() + QStringLiteral("lang/eng.xml"); }
  QString plugins() const { return root() + QStringLiteral("plugins/"); }
  QString work() const { return root() + QStringLiteral("work/"); }

  // Writes the template's stylesheet (and its index, naming it and the filter).
  void setStylesheet(const QByteArray& xsl, bool withFilter = true);
  // A copy of the untagged tone (".mp3" or ".ogg") with the given tags, written by mutagen.
  QString tagged(const QString& name, const QString& title, const QString& extension = QStringLiteral(".mp3"));

  QTemporaryDir dir;
};

// A stylesheet listing every field as "FLDNAME|DISPLAYNAME|CONTENT" in an HTML page.
extern const char* const kListingXsl;
