/*
 * Reads the cover database into memory on construction and matches an artist and album against it
 * by Soundex code. items_ and codes_ grow together, so one index addresses both, and Search puts
 * such indexes into its two match lists. Each Search replaces the matches of the one before.
 */
#include "online/CacheCoverListUnit.h"

#include <QFile>

#include "online/Soundex.h"
#include "platform/http.h"

namespace {

// The lines of a text as a list of lines reads them: a final line end adds no empty line.
QStringList splitLines(const QString& text) {
  QStringList lines = text.split(u'\n');
  if (text.endsWith(u'\n')) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  return lines;
}

}  // namespace

TCacheCoverList::TCacheCoverList(const QString& FileName) : fileName_(FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    LoadError = file.errorString();
    return;
  }
  const QStringList lines = splitLines(platform::decodeText(file.readAll()));
  for (qsizetype i = 0; i + 3 < lines.size(); i += 4) {
    TCoverItem item{lines[i].trimmed(), lines[i + 1].trimmed(), lines[i + 2], lines[i + 3]};
    // Has to come before the move below, which takes the strings out of item.
    codes_.append(Soundex(item.Artist + u' ' + item.Album));
    items_.append(std::move(item));
  }
}

void TCacheCoverList::Search(const QString& Artist, const QString& Album) {
  exact_.clear();
  resembling_.clear();
  const QString query = Artist + u' ' + Album;
  const QString code = Soundex(query);
  // An empty code would equal that of any entry without a code, so such a query matches nothing.
  if (code.isEmpty()) return;
  for (int i = 0; i < int(items_.size()); ++i) {
    if (codes_[i] != code) continue;
    const TCoverItem& item = items_[i];
    if (query.compare(item.Artist + u' ' + item.Album, Qt::CaseInsensitive) == 0)
      exact_.append(i);
    else
      resembling_.append(i);
  }
}
