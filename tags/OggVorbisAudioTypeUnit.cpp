#include "tags/OggVorbisAudioTypeUnit.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <optional>

#include "platform/dialogs.h"
#include "tags/CommentUtils.h"
#include "tags/media_file.h"
#include "tags/vorbis_comment_rewriter.h"
#include "tags/vorbis_headers.h"

namespace {

// The eleven fields, in the order they are written, with the names written.
struct FieldName {
  const char* written;
  QString TOggVorbisFields::*text;  // nullptr for the track number
};
const FieldName kFields[] = {
    {"Title", &TOggVorbisFields::Title},         {"Version", &TOggVorbisFields::Version},
    {"Album", &TOggVorbisFields::Album},         {"TrackNumber", nullptr},
    {"Artist", &TOggVorbisFields::Artist},       {"Organization", &TOggVorbisFields::Organization},
    {"Comment", &TOggVorbisFields::Comment},     {"Genre", &TOggVorbisFields::Genre},
    {"Date", &TOggVorbisFields::Date},           {"Location", &TOggVorbisFields::Location},
    {"Copyright", &TOggVorbisFields::Copyright},
};

// A field's text as written; the track with its total after a slash ("5/12"), or alone when
// `plainTrack` (its total then has a comment of its own).
QString fieldText(const TOggVorbisFields& fields, const FieldName& field, bool plainTrack = false) {
  if (field.text) return fields.*field.text;
  if (fields.TrackNumber == 0) return {};
  QString text = QString::number(fields.TrackNumber);
  if (fields.TrackTotal != 0 && !plainTrack) text += QLatin1Char('/') + QString::number(fields.TrackTotal);
  return text;
}

// The names other taggers keep a track's total under, beside a TRACKNUMBER of the track alone.
bool isTrackTotalName(const QString& name) {
  return name.compare(QLatin1String("TRACKTOTAL"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("TOTALTRACKS"), Qt::CaseInsensitive) == 0;
}

// A number of a track or of a total: 0 to 255, else 0.
quint8 trackNumber(const QString& text) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok);
  return ok && number >= 0 && number <= 255 ? quint8(number) : 0;
}

const FieldName* fieldNamed(const QString& name) {
  const QString upper = name.toUpper();
  for (const FieldName& field : kFields)
    if (upper == QLatin1String(field.written).toString().toUpper()) return &field;
  return nullptr;
}

const FieldName& trackField() {
  static const FieldName& track = *fieldNamed(QStringLiteral("TRACKNUMBER"));
  return track;
}

// How far back from the end the last page's capture pattern is looked for.
constexpr qint64 kTailScan = 50 * 240 + 10;

// Granule position of the last page of stream `serial` near the end; 0 when none is found.
qint64 lastGranule(QIODevice& stream, qint64 size, int serial) {
  const qint64 start = std::max<qint64>(0, size - kTailScan);
  if (!stream.seek(start)) return 0;
  const QByteArray tail = stream.read(size - start);
  for (qsizetype at = tail.lastIndexOf("OggS"); at >= 0; at = at > 0 ? tail.lastIndexOf("OggS", at - 1) : -1) {
    if (at + 27 > tail.size() || tail[at + 4] != 0) continue;
    const uchar* header = reinterpret_cast<const uchar*>(tail.constData()) + at;
    const qint64 granule = qFromLittleEndian<qint64>(header + 6);
    if (int(qFromLittleEndian<quint32>(header + 14)) == serial && granule >= 0) return granule;
  }
  return 0;
}

}  // namespace

TOggVorbisFields TOggVorbisAudioType::FieldsFromComments(const QList<QByteArray>& comments) {
  TOggVorbisFields fields;
  // A name given more than once shows its first value, as other readers show it.
  QList<const FieldName*> seen;
  std::optional<quint8> ownTotal;  // the first TRACKTOTAL or TOTALTRACKS
  for (const TStrComment& comment : GetComments(comments)) {
    if (!ownTotal && !comment.Name.isEmpty() && isTrackTotalName(comment.Name)) ownTotal = trackNumber(comment.Value);
    const FieldName* field = comment.Name.isEmpty() ? nullptr : fieldNamed(comment.Name);
    if (!field || seen.contains(field)) continue;
    seen.append(field);
    if (field->text) {
      fields.*field->text = comment.Value;
    } else {
      // "5/12", as many taggers store a track of a disc: track 5 of 12.
      const qsizetype slash = comment.Value.indexOf(QLatin1Char('/'));
      fields.TrackNumber = trackNumber(slash < 0 ? comment.Value : comment.Value.left(slash));
      fields.TrackTotal = slash < 0 || fields.TrackNumber == 0 ? 0 : trackNumber(comment.Value.mid(slash + 1));
    }
  }
  if (fields.TrackTotal == 0 && ownTotal) fields.TrackTotal = *ownTotal;
  return fields;
}

namespace {
// A date that starts with a four-digit year followed by more of the date ("2010-05-06",
// "2010-05"); the year is the first capture.
const QRegularExpression& fullDate() {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-\\d"));
  return pattern;
}
}  // namespace

int TOggVorbisAudioType::YearOfDate(const QString& date) {
  bool ok = false;
  const int number = date.trimmed().toInt(&ok);
  if (ok) return number;
  const QRegularExpressionMatch match = fullDate().match(date.trimmed());
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString TOggVorbisAudioType::DateWithYear(const QString& date, int year) {
  const QString trimmed = date.trimmed();
  if (year >= 1000 && year <= 9999 && fullDate().match(trimmed).hasMatch())
    return QString::number(year) + trimmed.mid(4);
  return QString::number(year);
}

double TOggVorbisAudioType::GetDuration() const {
  if (Samples > 0) return SampleRate > 0 ? double(Samples) / SampleRate : 0;
  if (NominalBitRate > 0 && Channels > 0) return double(FileSize) / NominalBitRate / Channels / 125 * 2;
  return 0;
}

int TOggVorbisAudioType::ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString& fileName) {
  *this = TOggVorbisAudioType();
  FileName = fileName;
  HasID3v1 = hasID3v1;
  HeaderOffset = id3v2Size > 0 ? id3v2Size + 10 : 0;

  const qint64 size = stream.size();
  VorbisHeaders headers;
  readVorbisHeaders(stream, std::clamp<qint64>(HeaderOffset, 0, size), headers);

  const QByteArray& identification = headers.packets[0];
  if (headers.packetCount >= 1 && identification.size() >= 30 && identification.startsWith("\x01vorbis")) {
    const uchar* id = reinterpret_cast<const uchar*>(identification.constData());
    Valid = true;
    FileSize = size;
    const int channels = id[11];
    const qint64 rate = qFromLittleEndian<quint32>(id + 12);
    const qint64 nominal = qFromLittleEndian<qint32>(id + 20) / 1000;
    Channels = channels == 1 || channels == 2 ? quint8(channels) : 0;
    SampleRate = rate >= 8000 && rate <= 192000 ? rate : 0;
    NominalBitRate = nominal >= 16 && nominal <= 350 ? int(nominal) : 0;
    Samples = lastGranule(stream, size, headers.serial);
  }
  HeaderEnd = headers.packetCount == 3 ? headers.headerEnd : 0;
  if (headers.parsed) {
    CodecValid = true;
    CodecChannels = headers.channels;
    CodecRate = headers.rate;
    CodecNominalBitRate = std::max<qint64>(0, headers.nominalBitRate);
    Vendor = QString::fromUtf8(headers.vendor);
    HasComments = !headers.comments.isEmpty();
    Fields = FieldsFromComments(headers.comments);
  }
  return -1;
}

void TOggVorbisAudioType::AssignTo(TAbstractAudioType& dest) const {
  if (auto* oggDest = dynamic_cast<TOggVorbisAudioType*>(&dest)) *oggDest = *this;
}

bool TOggVorbisAudioType::Rewrite(const QString& oggFileName, bool wipe, QString* error,
                                  const platform::FileSnapshot* expected, platform::FileSnapshot* written,
                                  bool* changed) {
  const TOggVorbisFields mine = Fields;
  const auto edit = [&](const QList<QByteArray>& current) {
    QList<QByteArray> result;
    if (wipe) return result;
    // A field that differs from what the file says replaces every comment of its name: the
    // first one keeps its place and its name as stored ("TITLE=" stays "TITLE="), the others
    // go; a field the file did not have is added under the name the program writes.
    const TOggVorbisFields theirs = FieldsFromComments(current);
    // A file that keeps its track's total in a comment of its own, beside a TRACKNUMBER
    // without a slash, gets the track alone there and the total in that comment. When the
    // track or its total changes, every such comment that gives another total than the one
    // written is replaced like a field's.
    const bool trackChanged = mine.TrackNumber != theirs.TrackNumber || mine.TrackTotal != theirs.TrackTotal;
    bool ownTotal = false, trackSeen = false, slashedTrack = false;
    QStringList totalsChanged;  // the names of those, upper-cased
    for (const QByteArray& comment : current) {
      const TStrComment split = SplitComment(comment);
      if (split.Name.isEmpty()) continue;
      if (isTrackTotalName(split.Name)) {
        ownTotal = true;
        const QString name = split.Name.toUpper();
        if (trackChanged && trackNumber(split.Value) != mine.TrackTotal && !totalsChanged.contains(name))
          totalsChanged.append(name);
      } else if (!trackSeen && fieldNamed(split.Name) == &trackField()) {
        trackSeen = true;
        slashedTrack = split.Value.contains(QLatin1Char('/'));
      }
    }
    const bool plainTrack = ownTotal && !slashedTrack;
    QList<const FieldName*> changed;
    for (const FieldName& field : kFields)
      if (fieldText(mine, field, plainTrack) != fieldText(theirs, field, plainTrack)) changed.append(&field);
    QList<const FieldName*> placed;
    QStringList totalsPlaced;
    for (const QByteArray& comment : current) {
      const TStrComment split = SplitComment(comment);
      if (!split.Name.isEmpty() && totalsChanged.contains(split.Name.toUpper())) {
        if (totalsPlaced.contains(split.Name.toUpper())) continue;
        totalsPlaced.append(split.Name.toUpper());
        if (mine.TrackTotal != 0)
          result.append(comment.left(comment.indexOf('=') + 1) + QByteArray::number(mine.TrackTotal));
        continue;
      }
      const FieldName* field = split.Name.isEmpty() ? nullptr : fieldNamed(split.Name);
      if (!field || !changed.contains(field)) {
        result.append(comment);
        continue;
      }
      if (placed.contains(field)) continue;
      placed.append(field);
      const QString text = fieldText(mine, *field, plainTrack);
      if (!text.isEmpty()) result.append(comment.left(comment.indexOf('=')) + '=' + text.toUtf8());
    }
    for (const FieldName* field : changed) {
      const QString text = fieldText(mine, *field, plainTrack);
      if (!placed.contains(field) && !text.isEmpty()) result.append(QByteArray(field->written) + '=' + text.toUtf8());
    }
    return result;
  };

  QString why;
  platform::SaveNotes notes;
  switch (rewriteVorbisComments(oggFileName, edit, &why, expected, written, &notes)) {
    case VorbisRewrite::Done:
    case VorbisRewrite::DoneWithOtherWrite:
      // Saved, but perhaps not cleanly: the user hears that another program's change is not
      // in it, or what else the new file could not keep.
      WarnSaveNotes(oggFileName, notes);
      return true;
    case VorbisRewrite::Changed:
      if (changed) *changed = true;
      if (error) *error = why.isEmpty() ? SaveRefusedAsChangedText(oggFileName) : why;
      return false;
    case VorbisRewrite::OpenFailed:
      if (error) *error = QStringLiteral("Cannot open file (Ogg): ") + why;
      return false;
    case VorbisRewrite::WriteFailed:
      if (error) *error = why.isEmpty() ? QStringLiteral("Cannot write comments") : QStringLiteral("Cannot write comments: ") + why;
      return false;
    case VorbisRewrite::ReplaceFailed:
      platform::dialogs().MessageDlg(QStringLiteral("Cannot save changes"), platform::MsgType::Error, platform::OK);
      if (error) *error = QStringLiteral("Cannot save changes");
      return false;
  }
  return false;
}

bool TOggVorbisAudioType::WriteComments(const QString& oggFileName, QString* error,
                                        const platform::FileSnapshot* expected, platform::FileSnapshot* written,
                                        bool* changed) {
  return Rewrite(oggFileName, false, error, expected, written, changed);
}

bool TOggVorbisAudioType::WipeComments(const QString& oggFileName, QString* error) {
  return Rewrite(oggFileName, true, error, nullptr, nullptr, nullptr);
}
