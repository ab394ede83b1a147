/*
 * Builds CDDB commands and xmcd entries, sends them over HTTP and turns the replies into matches
 * and disc records. A lookup runs query() with the disc's offsets and then read() with one of the
 * matches; submit() checks a disc, then posts its entry. All three end in wait(), which leaves the
 * reply as lines without line ends, the form that replyCode(), parseMatch() and listBody() rely
 * on. Writing and parsing mirror each other: what appendField() escapes and splits, parseXmcd()
 * joins and decodes. request_ is set only while wait() runs a request, and cancel() acts on it.
 */
#include "platform/cddb.h"

#include <QEventLoop>
#include <algorithm>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include "platform/cd_toc.h"

namespace platform {
namespace {

// Offsets count CD frames, 75 to the second, so dividing the lead-out by this gives the playing
// time in whole seconds.
constexpr int kFramesPerSecond = 75;
// The hello names a user and a host; these stand for nobody and nothing of this machine.
constexpr const char* kHello = "anonymous localhost Vantor2 2";

// A command as a query value: words joined by "+", each percent-encoded.
QByteArray formValue(const QString& text) {
  QByteArrayList words;
  // Each word is encoded before the join, so a "+" inside a word becomes "%2B" and a bare "+"
  // stands for a space alone.
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) words.append(QUrl::toPercentEncoding(word));
  return words.join('+');
}

// The code must be three digits followed by white space or the line's end: "200 rock ..." gives
// 200, while "2000" or an empty line gives -1, which callers treat as a malformed reply.
int replyCode(const QString& line) {
  static const QRegularExpression code(QStringLiteral("^([0-9]{3})(\\s|$)"));
  const auto m = code.match(line);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// "categ discid title" of a query answer or a list line.
bool parseMatch(const QString& text, CddbMatch& match) {
  const QStringList parts = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // The title may be missing, the category and the id may not: read() builds its command from
  // those two.
  if (parts.size() < 2) return false;
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{8}$"));
  if (!hex.match(parts[1]).hasMatch()) return false;
  match.Category = parts[0];
  match.DiscId = parts[1];
  // The title is put together again from its words, so runs of spaces in it shrink to one.
  match.Title = parts.mid(2).join(QLatin1Char(' '));
  return true;
}

// The lines after the first up to the terminating ".".
QStringList listBody(const QStringList& lines) {
  QStringList body;
  for (qsizetype i = 1; i < lines.size() && lines[i] != QLatin1String("."); ++i) body.append(lines[i]);
  return body;
}

// Works from left to right and consumes both characters of an escape at once, so an escaped
// backslash followed by "n" comes out as a backslash and an "n", not as a line break. A chain of
// plain replacements would get that wrong.
QString decodeEscapes(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    // A backslash at the very end has nothing to escape and is kept as it is; an unknown escape
    // further down likewise keeps both its characters.
    if (c != QLatin1Char('\\') || i + 1 == value.size()) {
      out.append(c);
      continue;
    }
    const QChar next = value[++i];
    if (next == QLatin1Char('n')) out.append(QLatin1Char('\n'));
    else if (next == QLatin1Char('t')) out.append(QLatin1Char('\t'));
    else if (next == QLatin1Char('\\')) out.append(QLatin1Char('\\'));
    else out.append(c).append(next);
  }
  return out;
}

// Written between artist and title by xmcdEntry() and searched for by parseXmcd(); the spaces
// belong to it, so a name such as "AC/DC" is not cut.
const QString kSeparator = QStringLiteral(" / ");

// The reverse of decodeEscapes(), except that carriage returns are dropped: a CR LF line break
// goes out as one escaped line feed.
QString encodeEscapes(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else if (c != QLatin1Char('\r')) out += c;
  }
  return out;
}

// "KEY=value" lines of at most 256 bytes: a long value continues on further lines of the
// same key, never cut inside an escape or a character.
void appendField(QByteArray& entry, const QString& key, const QString& value) {
  const QString escaped = encodeEscapes(value);
  // The 256 bytes include the key, the "=" and the line feed. For "TTITLE0" that is 256 - 1 - 8 =
  // 247 bytes of value on each line.
  const qsizetype room = 256 - 1 - (key.size() + 1);
  qsizetype at = 0;
  // The body runs at least once, so an empty value still writes its "KEY=" line, as PLAYORDER
  // needs.
  do {
    qsizetype end = at;
    qsizetype bytes = 0;
    while (end < escaped.size()) {
      // A backslash and the character after it, or the two halves of a surrogate pair, move as one
      // step and so stay on the same line.
      const bool pair = escaped[end] == QLatin1Char('\\') || escaped[end].isHighSurrogate();
      const qsizetype step = pair && end + 1 < escaped.size() ? 2 : 1;
      // Room is measured in UTF-8 bytes, not characters: an "é" takes two of them.
      const qsizetype size = escaped.mid(end, step).toUtf8().size();
      if (bytes + size > room) break;
      bytes += size;
      end += step;
    }
    entry += key.toUtf8() + '=' + escaped.mid(at, end - at).toUtf8() + '\n';
    at = end;
  } while (at < escaped.size());
}

// Where the first control character of `value` stands that an entry cannot carry; -1 when
// there is none. Extended data keeps its line breaks and tabs (escaped in the entry).
qsizetype forbiddenControl(const QString& value, bool extended) {
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    // The category covers U+0000 to U+001F and U+007F to U+009F, so line breaks and tabs count as
    // well unless the value is extended data.
    if (c.category() != QChar::Other_Control) continue;
    if (extended && (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r'))) continue;
    return i;
  }
  return -1;
}

// What is wrong with one value named `name`; empty when nothing.
QString valueProblem(const QString& name, const QString& value, int cap, bool extended = false) {
  // The length counts UTF-16 units, so a character outside the basic plane counts as two.
  if (value.size() > cap)
    return QStringLiteral("%1 is %2 characters long; a CDDB server takes at most %3. Shorten it and submit again.")
        .arg(name)
        .arg(value.size())
        .arg(cap);
  if (const qsizetype at = forbiddenControl(value, extended); at >= 0)
    return QStringLiteral("%1 holds a control character (0x%2), which a CDDB submission cannot carry. Remove it and "
                          "submit again.")
        .arg(name)
        .arg(QString::number(value[at].unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0')));
  return {};
}

}  // namespace

// Reports the first problem only, in the order of the checks. Names are trimmed here just as
// xmcdEntry() trims them, so what is measured is what would be sent; extended data is not trimmed
// in either place.
QString cddbSubmissionProblem(const CddbDisc& disc, int tracks, const QString& email) {
  QString problem = valueProblem(QStringLiteral("The e-mail address"), email.trimmed(), kCddbMaxEmail);
  const auto check = [&problem](const QString& name, const QString& value, int cap, bool extended = false) {
    // Once a problem is found, the later checks do nothing and the first message stands.
    if (problem.isEmpty()) problem = valueProblem(name, value, cap, extended);
  };
  check(QStringLiteral("The disc's Artist"), disc.Artist.trimmed(), kCddbMaxName);
  check(QStringLiteral("The disc's Title"), disc.Title.trimmed(), kCddbMaxName);
  check(QStringLiteral("The disc's Year"), disc.Year.trimmed(), kCddbMaxYear);
  check(QStringLiteral("The disc's Genre"), disc.Genre.trimmed(), kCddbMaxName);
  check(QStringLiteral("The disc's Extended Data"), disc.Extended, kCddbMaxExtended, true);
  for (int t = 0; t < tracks; ++t) {
    const QString track = QString::number(t + 1);
    // Track artists are checked only when the entry will carry them. value(t) gives an empty
    // string past the end of a list, so lists shorter than the track count pass.
    if (disc.VariousArtists)
      check(QStringLiteral("The Artist of track %1").arg(track), disc.TrackArtists.value(t).trimmed(), kCddbMaxName);
    check(QStringLiteral("The Title of track %1").arg(track), disc.TrackTitles.value(t).trimmed(), kCddbMaxName);
    check(QStringLiteral("The Extended Data of track %1").arg(track), disc.TrackExtended.value(t), kCddbMaxExtended,
          true);
  }
  return problem;
}

// submit() compares the disc's category with these exactly, so the spelling and the small letters
// matter.
QStringList cddbCategories() {
  return {QStringLiteral("blues"), QStringLiteral("classical"), QStringLiteral("country"), QStringLiteral("data"),
          QStringLiteral("folk"),  QStringLiteral("jazz"),      QStringLiteral("misc"),    QStringLiteral("newage"),
          QStringLiteral("reggae"), QStringLiteral("rock"),     QStringLiteral("soundtrack")};
}

QByteArray xmcdEntry(const CddbDisc& disc, const QVector<int>& offsets, const QString& submittedVia) {
  if (offsets.size() < 2) return {};
  QByteArray entry = "# xmcd\n#\n# Track frame offsets:\n";
  // The last offset is the lead-out, not a track, so the loop stops before it.
  for (qsizetype i = 0; i + 1 < offsets.size(); ++i) entry += "#\t" + QByteArray::number(offsets[i]) + '\n';
  entry += "#\n# Disc length: " + QByteArray::number(offsets.last() / kFramesPerSecond) + " seconds\n#\n";
  // A disc the server does not know has revision -1 and goes out as 0; an entry read at revision 3
  // goes out as 4.
  entry += "# Revision: " + QByteArray::number(qMax(0, disc.Revision + 1)) + '\n';
  entry += "# Submitted via: " + submittedVia.toUtf8() + "\n#\n";
  // Padded to eight digits, since an id with leading zeros would otherwise print shorter.
  appendField(entry, QStringLiteral("DISCID"), QString::number(discId(offsets), 16).rightJustified(8, QLatin1Char('0')));
  appendField(entry, QStringLiteral("DTITLE"),
              disc.Artist.trimmed().isEmpty() ? disc.Title.trimmed() : disc.Artist.trimmed() + kSeparator + disc.Title.trimmed());
  appendField(entry, QStringLiteral("DYEAR"), disc.Year.trimmed());
  appendField(entry, QStringLiteral("DGENRE"), disc.Genre.trimmed());
  const int tracks = int(offsets.size() - 1);
  for (int t = 0; t < tracks; ++t) {
    const QString title = disc.TrackTitles.value(t).trimmed();
    const QString artist = disc.TrackArtists.value(t).trimmed();
    // Keys count tracks from 0, so track 1 is TTITLE0. A various-artists track without an artist
    // is written as its title alone, with no separator in front.
    appendField(entry, QStringLiteral("TTITLE%1").arg(t),
                disc.VariousArtists && !artist.isEmpty() ? artist + kSeparator + title : title);
  }
  appendField(entry, QStringLiteral("EXTD"), disc.Extended);
  for (int t = 0; t < tracks; ++t) appendField(entry, QStringLiteral("EXTT%1").arg(t), disc.TrackExtended.value(t));
  appendField(entry, QStringLiteral("PLAYORDER"), QString());
  return entry;
}

// Offsets {150, 20000, 45000} describe two tracks and a lead-out: the command ends in "2 150 20000
// 600", where 600 is 45000 / 75.
QString cddbQueryCommand(const QVector<int>& offsets) {
  if (offsets.size() < 2) return {};
  QStringList words{QStringLiteral("cddb query"), QString::number(discId(offsets), 16).rightJustified(8, QLatin1Char('0')),
                    QString::number(offsets.size() - 1)};
  for (qsizetype i = 0; i + 1 < offsets.size(); ++i) words.append(QString::number(offsets[i]));
  words.append(QString::number(offsets.last() / kFramesPerSecond));
  return words.join(QLatin1Char(' '));
}

QString decodeCddbText(const QByteArray& bytes) {
  // Stateless makes a character cut off at the end of the bytes count as an error instead of being
  // held back for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The conversion runs when its result is assigned to a QString. Keeping the decoder's return
  // value in an auto variable would leave hasError() with nothing to report yet.
  const QString text = utf8(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Collects the raw values by key first and decodes them only afterwards, so an escape split over
// two lines of the same key is whole again before decodeEscapes() sees it.
CddbDisc parseXmcd(const QString& text, const QString& category) {
  // Values in the order their keys first appear; a repeated key continues its value.
  QMap<QString, QString> values;
  int maxTrack = -1;
  // An entry without a "# Revision:" line is at revision 0.
  int revision = 0;
  static const QRegularExpression revisionLine(QStringLiteral("^#\\s*Revision:\\s*([0-9]+)\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression trackKey(QStringLiteral("^(TTITLE|EXTT)([0-9]+)$"));
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.startsWith(QLatin1Char('#'))) {
      const auto m = revisionLine.match(line);
      // Nine digits always fit an int, and leave room for the one that xmcdEntry() adds.
      if (m.hasMatch()) revision = m.captured(1).left(9).toInt();
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Skips blank lines and others without a key before the "=".
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed().toUpper();
    // The value is not trimmed here: a space at the point where a long value was split belongs to
    // the text.
    values[key] += line.mid(eq + 1);
    const auto m = trackKey.match(key);
    // Index 98 is track 99, the highest a CD can have. A key such as TTITLE500 therefore cannot
    // make the lists longer than 99 entries.
    if (m.hasMatch()) maxTrack = qMax(maxTrack, qMin(m.captured(2).toInt(), 98));
  }
  CddbDisc disc;
  disc.Category = category;
  disc.Revision = revision;
  // DISCID may list several ids separated by commas; the first is taken.
  disc.DiscId = decodeEscapes(values.value(QStringLiteral("DISCID"))).section(QLatin1Char(','), 0, 0).trimmed();
  const QString dtitle = decodeEscapes(values.value(QStringLiteral("DTITLE")));
  const qsizetype cut = dtitle.indexOf(kSeparator);
  disc.Artist = (cut < 0 ? dtitle : dtitle.left(cut)).trimmed();
  disc.Title = (cut < 0 ? dtitle : dtitle.mid(cut + kSeparator.size())).trimmed();
  disc.Year = decodeEscapes(values.value(QStringLiteral("DYEAR"))).trimmed();
  disc.Genre = decodeEscapes(values.value(QStringLiteral("DGENRE"))).trimmed();
  if (disc.Genre.isEmpty()) disc.Genre = category;
  disc.Extended = decodeEscapes(values.value(QStringLiteral("EXTD")));
  // Both lists get an entry for each index up to the highest seen, so they stay parallel; a
  // missing key leaves an empty string.
  for (int t = 0; t <= maxTrack; ++t) {
    disc.TrackTitles.append(decodeEscapes(values.value(QStringLiteral("TTITLE%1").arg(t))));
    disc.TrackExtended.append(decodeEscapes(values.value(QStringLiteral("EXTT%1").arg(t))));
  }
  // One title without the separator is enough to make this a single-artist disc with its titles
  // left whole. The empty check matters because all_of is true for an empty list.
  disc.VariousArtists = !disc.TrackTitles.isEmpty() &&
                        std::all_of(disc.TrackTitles.cbegin(), disc.TrackTitles.cend(),
                                    [](const QString& t) { return t.contains(kSeparator); });
  if (disc.VariousArtists) {
    for (QString& title : disc.TrackTitles) {
      // The check above guarantees a match. Only the first separator cuts: "A / B / C" gives
      // artist "A" and title "B / C".
      const qsizetype at = title.indexOf(kSeparator);
      disc.TrackArtists.append(title.left(at).trimmed());
      title = title.mid(at + kSeparator.size()).trimmed();
    }
  }
  return disc;
}

CddbClient::CddbClient(QObject* parent) : QObject(parent) {}

// Meant to be called from an event handler while wait() runs its loop; does nothing when no
// request is running.
void CddbClient::cancel() {
  if (request_) request_->abort();
}

bool CddbClient::send(const QString& command, QStringList& lines, QString& error, bool& cancelled) {
  cancelled = false;
  QUrl url(server_);
  if (!HttpRequest::isAllowedUrl(url)) {
    error = QStringLiteral("The CDDB server address \"%1\" is not a web address").arg(server_);
    return false;
  }
  // Both values go into one arg() call, which fills the places in a single pass. Chained calls
  // would take a percent code inside the command, such as "%2B", for a place to fill.
  url.setQuery(QStringLiteral("cmd=%1&hello=%2&proto=6")
                   .arg(QString::fromLatin1(formValue(command)), QString::fromLatin1(formValue(QLatin1String(kHello)))),
               QUrl::StrictMode);
  HttpRequest request;
  return wait(request, [&] { request.get(url, HttpRequest::Kind::Page); }, lines, error, cancelled);
}

// Shared by send() and submit(), which differ only in how `begin` starts the request. It blocks
// its caller while events are still handled, and request_ has room for one request, so callers
// should see isBusy() false before starting another.
bool CddbClient::wait(HttpRequest& request, const std::function<void()>& begin, QStringList& lines, QString& error,
                      bool& cancelled) {
  cancelled = false;
  request.setProxy(proxy_);
  request.setTimeoutMs(timeoutMs_);
  HttpResult result;
  QEventLoop loop;
  // Connected before the request begins, so its end cannot be missed. The lambda writes to locals
  // of this call, and the connection goes when `loop` does.
  connect(&request, &HttpRequest::finished, &loop, [&](const HttpResult& r) {
    result = r;
    loop.quit();
  });
  request_ = &request;
  begin();
  loop.exec();
  // `request` belongs to the caller's stack frame, so the pointer must not outlive this call.
  request_ = nullptr;
  // Tested before `ok`, so a cancelled request gives the fixed text rather than a network error.
  if (result.aborted) {
    cancelled = true;
    error = cancelledText();
    return false;
  }
  if (!result.ok) {
    error = result.error;
    return false;
  }
  // An empty body still gives one empty line, which replyCode() answers with -1.
  lines = decodeCddbText(result.body).split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return true;
}

// Kind starts as Error, so the paths that set only r.Error already carry the right outcome. A
// `break` means a known code whose content could not be read, and leads to the message at the end.
CddbClient::QueryResult CddbClient::query(const QVector<int>& offsets) {
  QueryResult r;
  QStringList lines;
  bool cancelled = false;
  if (!send(cddbQueryCommand(offsets), lines, r.Error, cancelled)) {
    r.Kind = cancelled ? Outcome::Cancelled : Outcome::Error;
    return r;
  }
  const QString first = lines.value(0);
  switch (replyCode(first)) {
    case 200: {
      CddbMatch match;
      // mid(4) drops the three digits and the space after them.
      if (!parseMatch(first.mid(4), match)) break;
      r.Kind = Outcome::Exact;
      r.Matches.append(match);
      return r;
    }
    case 202:
      r.Kind = Outcome::None;
      return r;
    case 210:
    case 211: {
      for (const QString& line : listBody(lines)) {
        CddbMatch match;
        // Unreadable lines are skipped; the reply counts as malformed only when no line is left.
        if (parseMatch(line, match)) r.Matches.append(match);
      }
      if (r.Matches.isEmpty()) break;
      r.Kind = Outcome::Several;
      return r;
    }
    case -1:
      r.Error = QStringLiteral("The CDDB server's reply is malformed");
      return r;
    default:
      r.Error = QStringLiteral("The CDDB server answered: %1").arg(first.trimmed());
      return r;
  }
  r.Error = QStringLiteral("The CDDB server's reply is malformed: %1").arg(first.trimmed());
  return r;
}

bool CddbClient::read(const CddbMatch& match, CddbDisc& disc, QString& error, bool* cancelled) {
  QStringList lines;
  bool wasCancelled = false;
  const bool sent = send(QStringLiteral("cddb read %1 %2").arg(match.Category, match.DiscId), lines, error, wasCancelled);
  // Set before the early return, so the caller can tell a cancelled read from a failed one.
  if (cancelled) *cancelled = wasCancelled;
  if (!sent) return false;
  const QString first = lines.value(0);
  const int code = replyCode(first);
  if (code != 210) {
    error = code < 0 ? QStringLiteral("The CDDB server's reply is malformed")
                     : QStringLiteral("The CDDB server answered: %1").arg(first.trimmed());
    return false;
  }
  // `disc` is assigned only on success. The category comes from the match, as parseXmcd() takes
  // none from the entry's own keys.
  disc = parseXmcd(listBody(lines).join(QLatin1Char('\n')), match.Category);
  if (disc.DiscId.isEmpty()) disc.DiscId = match.DiscId;
  return true;
}

// Every check comes before the request, so a refused value costs no traffic. The test mode takes
// the same path and differs only in the Submit-Mode header.
bool CddbClient::submit(const CddbDisc& disc, const QVector<int>& offsets, const CddbSubmission& submission,
                        QString& error, bool* cancelled) {
  if (cancelled) *cancelled = false;
  const QUrl url(submission.Address.trimmed());
  if (!HttpRequest::isAllowedUrl(url)) {
    error = QStringLiteral("The CDDB submission address \"%1\" is not a web address.").arg(submission.Address);
    return false;
  }
  // Nothing is sent while a value cannot go into the entry or the header as it stands.
  const QString problem = cddbSubmissionProblem(disc, int(qMax<qsizetype>(0, offsets.size() - 1)), submission.Email);
  if (!problem.isEmpty()) {
    error = problem;
    return false;
  }
  // Wants one "@", no white space and a dot in the domain: "me@localhost" is refused.
  static const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
  if (!mail.match(submission.Email.trimmed()).hasMatch()) {
    error = QStringLiteral("\"%1\" is not an e-mail address. The CDDB server sends its answer to the submission "
                           "there.").arg(submission.Email.trimmed());
    return false;
  }
  if (!cddbCategories().contains(disc.Category)) {
    error = QStringLiteral("\"%1\" is not a CDDB category. Choose one of: %2.")
                .arg(disc.Category, cddbCategories().join(QStringLiteral(", ")));
    return false;
  }
  if (disc.Title.trimmed().isEmpty()) {
    error = QStringLiteral("The disc has no title.");
    return false;
  }
  const QByteArray entry = xmcdEntry(disc, offsets, QStringLiteral("Vantor2 2"));
  // xmcdEntry() returns nothing for fewer than two offsets, so discId() below runs only with at
  // least one track and a lead-out.
  if (entry.isEmpty()) {
    error = QStringLiteral("The disc has no table of contents to submit.");
    return false;
  }
  const QList<QPair<QByteArray, QByteArray>> headers{
      {"Category", disc.Category.toLatin1()},
      {"Discid", QByteArray::number(discId(offsets), 16).rightJustified(8, '0')},
      {"User-Email", submission.Email.trimmed().toUtf8()},
      {"Submit-Mode", submission.Test ? "test" : "submit"},
      {"Charset", "UTF-8"},
      {"Content-Type", "text/plain; charset=UTF-8"}};
  HttpRequest request;
  QStringList lines;
  bool wasCancelled = false;
  const bool sent = wait(request, [&] { request.post(url, entry, headers); }, lines, error, wasCancelled);
  if (cancelled) *cancelled = wasCancelled;
  if (!sent) {
    // The cancelled text stays without a prefix, so it still equals cancelledText().
    if (!wasCancelled) error = QStringLiteral("The disc could not be sent to the CDDB server: %1").arg(error);
    return false;
  }
  const QString first = lines.value(0).trimmed();
  if (replyCode(first) != 200) {
    error = QStringLiteral("The CDDB server refused the disc: %1")
                .arg(first.isEmpty() ? QStringLiteral("(no answer)") : first);
    return false;
  }
  return true;
}

}  // namespace platform
