#pragma once
// The index of a backup ("index.vrf"): INI sections of "key=value" lines, in CRLF lines of
// UTF-8. Keys and values are whole paths; the characters that would end or split a line
// ("%", "=", CR, LF) are written as "%25", "%3D", "%0D" and "%0A", and a key's first ";"
// or "[" (a comment, a section header) as "%3B" or "%5B", so any path reads back as itself.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class TBackupIndexFile {
 public:
  using TEntries = QList<QPair<QString, QString>>;

  // Adds an entry to a section (created at the end when new); a key already there is replaced.
  void Write(const QString& Section, const QString& Key, const QString& Value);
  // The value of an entry; Default when the section or the key is missing.
  QString Read(const QString& Section, const QString& Key, const QString& Default = QString()) const;
  // The entries of a section in their order; empty when it is missing.
  TEntries Entries(const QString& Section) const;

  QByteArray ToText() const;
  // nullopt for text that is no index: a line outside a section, a line without "=", a
  // section header without its "]", or bytes that are not UTF-8.
  static std::optional<TBackupIndexFile> Parse(const QByteArray& Text);

 private:
  QList<QPair<QString, TEntries>> Sections;
};
