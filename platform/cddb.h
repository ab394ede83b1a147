#pragma once
// Album data from a CDDB server over HTTP: the "cddb query" of a disc's table of contents
// and the "cddb read" of one match, each a GET of the server's CGI address with the command,
// the hello and protocol level 6 (UTF-8). A reply that is not valid UTF-8 is read as
// Latin-1, as servers of older levels send it. The hello names the program only: no user
// and no host of this machine. A request waits in a local event loop, so the caller's
// window keeps painting; cancel() (e.g. from a Cancel button) ends it.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "platform/http.h"

namespace platform {

// One disc as a server lists it for a query.
struct CddbMatch {
  QString Category;
  QString DiscId;
  QString Title;  // "Artist / Album"
};

// One xmcd entry, decoded. What the format does not carry (copyright, language, sort
// names, lyrics, BPM, per-track year and genre) does not appear here.
struct CddbDisc {
  QString Category;
  QString DiscId;
  QString Artist;    // DTITLE before " / "; the whole DTITLE when it has no " / "
  QString Title;     // DTITLE after " / "
  QString Year;      // DYEAR
  QString Genre;     // DGENRE, else the category
  QString Extended;  // EXTD
  // Every track title holds " / ": its artist stands before it.
  bool VariousArtists = false;
  QStringList TrackTitles;    // TTITLEn, without the artist on a various-artists disc
  QStringList TrackArtists;   // on a various-artists disc only
  QStringList TrackExtended;  // EXTTn
  // The entry's "# Revision:" comment (0 for an entry without one); -1 for a disc the
  // server does not know.
  int Revision = -1;
};

// The categories a CDDB server files discs under.
QStringList cddbCategories();

// The xmcd entry of `disc` for a submission: the offsets and the playing time as comments,
// the revision one above the entry's (0 for a new disc), DISCID from the offsets, DTITLE
// "Artist / Title" (the title alone without an artist), DYEAR, DGENRE, TTITLEn ("Artist /
// Title" on a various-artists disc), EXTD, EXTTn and an empty PLAYORDER. Values are
// escaped ("\n", "\t", "\\"); lines end in a line feed. Empty for fewer than two offsets.
QByteArray xmcdEntry(const CddbDisc& disc, const QVector<int>& offsets, const QString& submittedVia);

// What a submission needs besides the entry.
struct CddbSubmission {
  QString Address;  // the server's submit CGI ("http://host/~cddb/submit.cgi")
  QString Email;    // where the server sends its answer about the entry
  bool Test = false;  // "Submit-Mode: test": the server checks the entry and files nothing
};

// The longest values a submission sends: an e-mail address (the longest that mail takes),
// a name (artist, title, genre), a year and extended data. Longer names and extended data
// go over several xmcd lines of the same key; these caps keep an entry within what a
// server files.
constexpr int kCddbMaxEmail = 254;
constexpr int kCddbMaxName = 256;
constexpr int kCddbMaxYear = 4;
constexpr int kCddbMaxExtended = 4096;

// Why `disc` (its first `tracks` tracks) cannot go to a server with `email` as the address
// it answers to: a value holding a control character (extended data may hold line breaks
// and tabs, which the entry escapes) or longer than its cap, the value named as the disc
// editor names it. Empty when nothing is in the way.
QString cddbSubmissionProblem(const CddbDisc& disc, int tracks, const QString& email);

// "cddb query <id> <tracks> <offsets...> <seconds>" of tocOffsets()-style offsets (track
// starts, then the lead-out); empty for fewer than two offsets.
QString cddbQueryCommand(const QVector<int>& offsets);

// The text of a reply: UTF-8 when the bytes are valid UTF-8, else Latin-1.
QString decodeCddbText(const QByteArray& bytes);

// The fields of an xmcd entry (lines "KEY=value", "#" comments). A key repeated on several
// lines has its values joined; "\n", "\t" and "\\" in values are decoded.
CddbDisc parseXmcd(const QString& text, const QString& category = QString());

class CddbClient : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { Exact, Several, None, Error, Cancelled };
  struct QueryResult {
    Outcome Kind = Outcome::Error;
    QList<CddbMatch> Matches;  // one for Exact, the list for Several
    QString Error;             // why, for Error and Cancelled
  };

  explicit CddbClient(QObject* parent = nullptr);

  // The server's CGI address ("http://host/~cddb/cddb.cgi").
  void setServer(const QString& url) { server_ = url; }
  void setProxy(const HttpProxy& proxy) { proxy_ = proxy; }
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }

  QueryResult query(const QVector<int>& offsets);
  // False with `error` set when the entry could not be read (Cancelled: "Operation cancelled").
  bool read(const CddbMatch& match, CddbDisc& disc, QString& error, bool* cancelled = nullptr);

  // Posts the entry of `disc` (xmcdEntry) to the submission address. False with `error`
  // set when it could not be sent or the server refused it (its own answer quoted).
  bool submit(const CddbDisc& disc, const QVector<int>& offsets, const CddbSubmission& submission, QString& error,
              bool* cancelled = nullptr);

  bool isBusy() const { return request_ != nullptr; }
  // Ends the running request; it answers "Operation cancelled".
  void cancel();

  static QString cancelledText() { return QStringLiteral("Operation cancelled"); }

 private:
  // The reply's lines without line ends; false with `error` set when no reply came.
  bool send(const QString& command, QStringList& lines, QString& error, bool& cancelled);
  // Runs `request` (started by `begin`) in a local event loop; the reply's lines.
  bool wait(HttpRequest& request, const std::function<void()>& begin, QStringList& lines, QString& error,
            bool& cancelled);

  QString server_;
  HttpProxy proxy_;
  int timeoutMs_ = 30000;
  HttpRequest* request_ = nullptr;
};

}  // namespace platform
