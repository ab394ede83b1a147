#pragma once
// A CDDB server for tests on the stub HTTP server: answers "cddb query" with a scripted
// reply, "cddb read" with the xmcd entry of the category and disc asked for and a POST to
// its submission address with a scripted answer (keeping what was posted); and the
// table of contents a file carries for a look-up by the file alone.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/stub_http_server.h"
#include "tags/MP3Object.h"

// The decoded value of a query parameter of a CGI request ("+" for blanks).
inline QString QueryValue(const QByteArray& target, const QString& name) {
  const QByteArray query = target.mid(target.indexOf('?') + 1);
  for (QByteArray pair : query.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    if (QString::fromLatin1(pair.left(eq)) != name) continue;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1).replace('+', ' ')));
  }
  return {};
}

inline QByteArray Xmcd(const QByteArray& dtitle, const QList<QByteArray>& titles, const QByteArray& more = {}) {
  QByteArray x = "# xmcd\n#\nDISCID=05014302\nDTITLE=" + dtitle + "\nDYEAR=1999\n";
  for (int i = 0; i < titles.size(); ++i) x += "TTITLE" + QByteArray::number(i) + "=" + titles[i] + "\n";
  return x + more;
}

struct CddbServer {
  StubHttpServer Http;
  QByteArray Query;
  QMap<QString, QByteArray> Entries;  // "categ discid" -> xmcd
  QStringList Commands;
  QByteArray SubmitAnswer = "200 OK, submission has been sent.\r\n";
  QList<StubHttpServer::Request> Submissions;

  CddbServer() {
    Http.handler = [this](const StubHttpServer::Request& r) {
      if (r.path == "/~cddb/submit.cgi") {
        Submissions << r;
        StubHttpServer::Response answer;
        answer.headers = {{"Content-Type", "text/plain"}};
        answer.body = SubmitAnswer;
        return answer;
      }
      const QString cmd = QueryValue(r.target, QStringLiteral("cmd"));
      Commands << cmd;
      StubHttpServer::Response answer;
      answer.headers = {{"Content-Type", "text/plain"}};
      if (cmd.startsWith(QLatin1String("cddb query"))) {
        answer.body = Query;
      } else if (cmd.startsWith(QLatin1String("cddb read "))) {
        const QString key = cmd.mid(10);
        answer.body = Entries.contains(key) ? "210 " + key.toUtf8() + " CD database entry follows\r\n" + Entries[key] + ".\r\n"
                                            : QByteArray("401 " + key.toUtf8() + " No such CD entry in database.\r\n");
      }
      return answer;
    };
  }
  QString Url() const { return Http.base() + QStringLiteral("/~cddb/cddb.cgi"); }
  QString SubmitUrl() const { return Http.base() + QStringLiteral("/~cddb/submit.cgi"); }
};

// Gives the file the disc's table of contents (offsets 150 15075 24375), and a track
// number and a title when not 0 or empty.
inline void WriteDiscTable(const QString& File, int Track, const QString& Title = {}) {
  TMP3Object song;
  ASSERT_TRUE(song.LoadWithAudioData(File));
  song.SetMCDITrackCount(2);
  song.SetMCDITrackOffset(1, 15075);
  song.SetMCDITrackOffset(2, 24375);
  if (Track != 0) song.SetTrackNumber(Track);
  if (!Title.isEmpty()) song.SetTitle(Title);
  ASSERT_TRUE(song.SaveFile(File, false, true, false));
}
