/*
 * Builds a persisted rowset document as one string and converts it to bytes at the end.
 * BuildXMLRowset joins the fixed header, the output of schema(), one row() per record and the
 * closing tags. Elements opened in one piece are closed in another, so the order of the pieces
 * matters. Text values pass through EscapeRowsetText on their way into a row, which is what lets
 * the final Latin-1 conversion keep them.
 */
#include "core/KZRRowsetExport.h"

#include "core/VocabularyTables.h"
#include "tags/size_text.h"
#include "tags/xml_escape.h"

namespace {

struct Attribute {
  const char* Name;
  int MaxLength;  // 0 for an integer; -1 for a long text
};

// The position in this table becomes the column number in the schema: "filename" is 1 and
// "channels" is 52. Moving an entry therefore renumbers the columns after it. The size 52 is
// repeated as the loop limit in schema(), so both must change together.
const Attribute Attributes[52] = {
    {"filename", -1},       {"path", -1},           {"artist", 64},        {"title", 64},
    {"subtitle", 64},       {"album", 64},          {"remix", 64},         {"recyear", 0},
    {"songlength", 64},     {"songlength_int", 0},  {"filesize", 64},      {"filesize_int", 0},
    {"bpm", 6},             {"genre", 64},          {"tags", 3},           {"track", 5},
    {"cd", 5},              {"enctype", 64},        {"enctype_int", 0},    {"bitrate", 0},
    {"frequency", 0},       {"tempo", 64},          {"mood", 64},          {"preference", 64},
    {"situation", 64},      {"featured_artist", 64}, {"artistsortorder", 64}, {"titlesortorder", 64},
    {"albumsortorder", 64}, {"comment", 64},        {"composer", 64},      {"copyright", 64},
    {"encoded_by", 64},     {"media", 64},          {"orgyear", 0},        {"produced", 64},
    {"publisher", 64},      {"relyear", 0},         {"software_settings", 64}, {"lyricist", 64},
    {"set_subtitle", 64},   {"language", 64},       {"org_artist", 64},    {"org_title", 64},
    {"org_lyricist", 64},   {"band_orch", 64},      {"conductor", 64},     {"collection", 64},
    {"alias", 64},          {"mpeg_type", 64},      {"encoder", 64},       {"channels", 64},
};

// The z prefix is bound to "#RowsetSchema", which points at the Schema id two lines below it; the
// two names must stay equal. Schema and ElementType are left open here because schema() adds their
// content and closes them.
const char* const Header =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
    "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
    "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
    "xmlns:z=\"#RowsetSchema\">\r\n"
    "<s:Schema id=\"RowsetSchema\">\r\n"
    "<s:ElementType name=\"row\" content=\"eltOnly\" rs:updatable=\"true\">\r\n";

QString schema() {
  QString s;
  for (int i = 0; i < 52; ++i) {
    const Attribute& a = Attributes[i];
    // Both places marked %1 take the column name, and the zero-based index is raised by one for
    // rs:number.
    s += QStringLiteral(
             "<s:AttributeType name=\"%1\" rs:number=\"%2\" rs:nullable=\"true\" rs:maydefer=\"true\" "
             "rs:writeunknown=\"true\" rs:basetable=\"tblMP3_Detail\" rs:basecolumn=\"%1\">\r\n")
             .arg(QLatin1String(a.Name))
             .arg(i + 1);
    // Zero and negative lengths are markers and must be tested before the plain case. "recyear"
    // (0) becomes an int, "path" (-1) a long string, and "bpm" (6) a string with maxLength 6.
    if (a.MaxLength == 0)
      s += QStringLiteral(
          "<s:datatype dt:type=\"int\" dt:maxLength=\"4\" rs:precision=\"10\" rs:fixedlength=\"true\"/>\r\n");
    else if (a.MaxLength < 0)
      s += QStringLiteral("<s:datatype dt:type=\"string\" dt:maxLength=\"536870910\" rs:long=\"true\"/>\r\n");
    else
      s += QStringLiteral("<s:datatype dt:type=\"string\" dt:maxLength=\"%1\"/>\r\n").arg(a.MaxLength);
    s += QStringLiteral("</s:AttributeType>\r\n");
  }
  // Closes the ElementType and Schema elements that Header opened.
  s += QStringLiteral("<s:extends type=\"rs:rowbase\"/>\r\n</s:ElementType>\r\n</s:Schema>\r\n");
  return s;
}

QString row(const TKZRNodeData& d) {
  QString r = QStringLiteral("<z:row");
  // Both arguments go into one arg() call, which fills the places in a single pass. With chained
  // calls, a title that contains "%2" or similar could be taken for a place marker. The name is
  // written as it is, so it must be a valid attribute name.
  auto text = [&](const char* name, const QString& value) {
    r += QStringLiteral(" %1='%2'").arg(QLatin1String(name), EscapeRowsetText(value));
  };
  // Chaining is fine here, since the names hold no percent sign and digits need no escaping.
  auto number = [&](const char* name, qint64 value) {
    r += QStringLiteral(" %1='%2'").arg(QLatin1String(name)).arg(value);
  };
  text("filename", d.FileName);
  text("path", d.Path);
  text("artist", d.Artist);
  text("title", d.Title);
  text("subtitle", d.Subtitle);
  text("album", d.Album);
  text("remix", d.Remix);
  number("recyear", d.RecordingYear);
  text("songlength", d.LengthText);
  number("songlength_int", d.LengthSeconds);
  // The size is written twice: as megabyte text for reading and as the plain byte count for
  // calculation.
  text("filesize", BytesToMegabytesText(quint64(d.FileSize)));
  number("filesize_int", d.FileSize);
  text("bpm", d.BPM);
  text("genre", d.Genre);
  text("tags", NameAt(TagKindCodes, d.TagKinds));
  text("track", d.Track);
  text("cd", d.CD);
  text("enctype", NameAt(BitRateModeNames, d.EncodingType));
  number("vbr_cbr", d.EncodingType);
  number("bitrate", d.Bitrate);
  number("frequency", d.Frequency);
  text("tempo", d.Tempo);
  text("mood", d.Mood);
  text("preference", d.Preference);
  text("situation", d.Situation);
  text("featured_artist", d.FeaturedArtist);
  text("artistsortorder", d.ArtistSortOrder);
  text("titlesortorder", d.TitleSortOrder);
  text("albumsortorder", d.AlbumSortOrder);
  text("comment", d.Comment);
  text("composer", d.Composer);
  text("copyright", d.Copyright);
  text("encoded_by", d.EncodedBy);
  text("media", d.Media);
  number("orgyear", d.OriginalYear);
  text("produced", d.Produced);
  text("publisher", d.Publisher);
  number("relyear", d.ReleaseYear);
  text("software_settings", d.SoftwareSettings);
  text("lyricist", d.Lyricist);
  text("set_subtitle", d.SetSubtitle);
  text("language", d.Language);
  text("org_artist", d.OriginalArtist);
  text("org_title", d.OriginalTitle);
  text("org_lyricist", d.OriginalLyricist);
  text("band_orch", d.Band);
  text("conductor", d.Conductor);
  // The next three attributes take their values from record fields with different names: Library,
  // Volume and FormatText.
  text("collection", d.Library);
  text("alias", d.Volume);
  text("mpeg_type", d.FormatText);
  text("encoder", d.Encoder);
  text("channels", NameAt(ChannelModeNames, d.ChannelMode));
  r += QStringLiteral(" />\r\n");
  return r;
}

}  // namespace

// Works in one pass over the source text, so the "&" of an inserted reference is never escaped
// again. For example, "A & B's" becomes "A&#32;&amp;&#32;B&apos;s".
QString EscapeRowsetText(const QString& Text) {
  QString out;
  out.reserve(Text.size());
  for (const QChar c : Text) {
    switch (c.unicode()) {
      case '&': out += QLatin1String("&amp;"); break;
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      case '\'': out += QLatin1String("&apos;"); break;
      case '"': out += QLatin1String("&quot;"); break;
      case ' ': out += QLatin1String("&#32;"); break;
      // An XML parser turns a literal tab or line break inside an attribute value into a blank; a
      // numeric reference keeps the original character.
      case '\t': out += QLatin1String("&#9;"); break;
      case '\n': out += QLatin1String("&#10;"); break;
      case '\r': out += QLatin1String("&#13;"); break;
      default: out += c;
    }
  }
  // This has to come last: the references it adds for characters outside Latin-1 begin with "&",
  // which the loop above would turn into "&amp;".
  return FitXMLLatin1(out);
}

// The pointers are only read and must not be null. An empty list still gives a complete document,
// with the schema and an rs:data element without rows.
QByteArray BuildXMLRowset(const std::vector<const TKZRNodeData*>& Rows) {
  QString text = QLatin1String(Header) + schema() + QStringLiteral("<rs:data>\r\n");
  for (const TKZRNodeData* d : Rows) text += row(*d);
  text += QStringLiteral("</rs:data>\r\n</xml>\r\n");
  return text.toLatin1();
}
