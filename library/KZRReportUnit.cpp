/*
 * Turns a list of tracks into a report by library, volume, folder and file, as plain text, an HTML
 * page or a sheet. LoadFromContainer sorts the container's tracks and passes them to AddFile,
 * which hangs them in tree_. BuildRows flattens tree_ into rows_ and keeps the widths and the
 * header, border and name settings, so it has to run before WriteText, WriteHTML or Sheet, and
 * with the same mode, because the indents depend on it. The column table ties the caption a caller
 * passes in to a text slot of each row. Long loops report every 256 rows and end early when told
 * to stop.
 */
#include "library/KZRReportUnit.h"

#include <QCollator>
#include <QColor>
#include <QFontDatabase>
#include <algorithm>
#include <array>
#include <vector>

#include "core/KZRContainer.h"
#include "core/VocabularyTables.h"
#include "tags/LibraryHelpers.h"

namespace {

// Slots in TReportItem::Texts. The tags come last because tag number n lives in slot kTag + n; a
// new slot has to go before kTag, with kTag moved up by one.
constexpr int kName = 0, kVolumes = 1, kFolders = 2, kFiles = 3, kSize = 4, kLength = 5, kBitrate = 6, kTag = 7;

struct TColumnKind {
  // The key callers use to name a column. It may differ from Header: "Number Of Files" is printed
  // as "Files".
  const char* Caption;
  int Text;  // index into TReportItem::Texts
  const char* Header;
  bool Right;
  // Width in characters before the files are measured. It is at least the length of Header, so a
  // heading fits even when all values below it are short.
  int StartWidth;
};

// Every column the dialog offers, with where its value lives and how it is laid out.
const TColumnKind kColumns[] = {
    {"Number Of Volumes", kVolumes, "Volumes", true, 10},
    {"Number Of Folders", kFolders, "Folders", true, 10},
    {"Number Of Files", kFiles, "Files", true, 10},
    {"Size", kSize, "Size", true, 10},
    {"Length", kLength, "HH:MM:SS", true, 10},
    {"Bitrate", kBitrate, "Bitrate", true, 10},
    {"BPM", kTag + rtBPM, "BPM", false, 8},
    {"Artist", kTag + rtArtist, "Artist", false, 6},
    {"Title", kTag + rtTitle, "Title", false, 5},
    {"Subtitle", kTag + rtSubtitle, "Subtitle", false, 8},
    {"Remix", kTag + rtRemix, "Remix", false, 5},
    {"Album", kTag + rtAlbum, "Album", false, 5},
    {"Genre", kTag + rtGenre, "Genre", false, 5},
    {"Track", kTag + rtTrack, "Track", true, 5},
    {"CD", kTag + rtCD, "CD", true, 2},
    {"Rec. Year", kTag + rtRecYear, "Rec. Year", true, 9},
    {"Rel. Year", kTag + rtRelYear, "Rel. Year", true, 9},
    {"Album Subtitle", kTag + rtAlbumSubtitle, "Album Subtitle", false, 14},
    {"Band", kTag + rtBand, "Band", false, 4},
    {"Comment", kTag + rtComment, "Comment", false, 7},
    {"Composer", kTag + rtComposer, "Composer", false, 8},
    {"Conductor", kTag + rtConductor, "Conductor", false, 9},
    {"Copyright", kTag + rtCopyright, "Copyright", false, 9},
    {"Featured Artist", kTag + rtFeaturedArtist, "Featured Artist", false, 15},
    {"Lyricist", kTag + rtLyricist, "Lyricist", false, 8},
    {"Mood", kTag + rtMood, "Mood", false, 4},
    {"Preference", kTag + rtPreference, "Preference", false, 10},
    {"Publisher", kTag + rtPublisher, "Publisher", false, 9},
    {"Rating", kTag + rtRating, "Rating", false, 6},
    {"Situation", kTag + rtSituation, "Situation", false, 9},
    {"Tempo", kTag + rtTempo, "Tempo", false, 5},
    {"Tags", kTag + rtTags, "Tags", false, 4},
};

// Matches the exact caption, case included. An unknown caption gives nullptr, which the callers
// have to handle: they then show an empty, left-aligned value and use the caption itself as
// heading.
const TColumnKind* FindColumn(const QString& Caption) {
  for (const TColumnKind& Column : kColumns)
    if (Caption == QLatin1String(Column.Caption)) return &Column;
  return nullptr;
}

// Two decimals, and "0.00" for an empty group instead of a division by zero. A sum of 7 over 2
// files gives "3.50".
QString Average(double Sum, qint64 Count) { return QString::asprintf("%.2f", Count > 0 ? Sum / double(Count) : 0.0); }

// Counts and sums over every file below a group.
struct TTotals {
  qint64 Volumes = 0, Folders = 0, Files = 0, Size = 0, Length = 0, Bitrate = 0;
  double BPM = 0;
  void Add(const TListFileItem& File) {
    ++Files;
    Size += File.Size;
    Length += File.Length;
    Bitrate += File.Bitrate;
    BPM += File.Tags[rtBPM].toDouble();  // a text that is not a number gives 0
  }
  // Each overload counts its own item and then hands its children to the next one down. A volume
  // with 3 folders of 10 files adds 1 to Volumes, 3 to Folders and 30 to Files.
  void Add(const TListPathItem& Folder) {
    ++Folders;
    for (const TListFileItem& File : Folder.Items) Add(File);
  }
  void Add(const TListAliasItem& Volume) {
    ++Volumes;
    for (const TListPathItem& Folder : Volume.Items) Add(Folder);
  }
  // Everything below a group, the group itself not counted.
  template <class Child>
  static TTotals Below(const TListGroupItem<Child>& Group) {
    // Starting at the children picks the right Add overload for each kind of group. For a folder,
    // Volumes and Folders therefore stay 0.
    TTotals Totals;
    for (const Child& Item : Group.Items) Totals.Add(Item);
    return Totals;
  }
};

// Level is 0 for a library, 1 for a volume and 2 for a folder. Counts that mean nothing at a level
// stay empty: a volume has no volume count, a folder neither volume nor folder count. The averages
// divide by all files, so BPM texts "120" and "" give 60.00.
TReportItem GroupRow(int Level, const QString& Indent, const QString& Name, const TTotals& Totals) {
  TReportItem Row;
  Row.Level = Level;
  Row.Indent = Indent;
  Row.Texts[kName] = Name;
  if (Level == 0) Row.Texts[kVolumes] = QString::number(Totals.Volumes);
  if (Level <= 1) Row.Texts[kFolders] = QString::number(Totals.Folders);
  Row.Texts[kFiles] = QString::number(Totals.Files);
  Row.Texts[kSize] = BytesToSizeText(quint64(Totals.Size));
  Row.Texts[kLength] = TKZRContainer::SecondsToText(Totals.Length, true);
  Row.Texts[kBitrate] = Average(double(Totals.Bitrate), Totals.Files);
  Row.Texts[kTag + rtBPM] = Average(Totals.BPM, Totals.Files);
  return Row;
}

QString Escaped(const QString& Text) { return Text.toHtmlEscaped(); }
// An empty text becomes a non-breaking space, so that the table cell still has content and its
// border is drawn in browsers that skip empty cells.
QString CellText(const QString& Text) { return Text.isEmpty() ? QStringLiteral("&nbsp;") : Escaped(Text); }
// Rows between two reports to the step of a long run.
constexpr int kReportRowsPerStep = 256;

QString AlignAttribute(bool Right) { return Right ? QStringLiteral(" align=\"right\"") : QString(); }
QString Padded(const QString& Text, int Width, bool Right) {
  return Right ? PadLeft(Text, Width) : PadRight(Text, Width);
}

}  // namespace

// One background per row level, read by RowColor: library, volume, folder, file.
TKZRBasicReport::TKZRBasicReport() {
  colors_ = {QStringLiteral("#AAAAAA"), QStringLiteral("#CCCCCC"), QStringLiteral("#EDEDED"),
             QStringLiteral("#FEFEFE")};
}

// Each name has to equal a Caption in kColumns, or FindColumn won't find it. The comma is the
// separator, so a caption can't contain one.
QStringList TKZRBasicReport::DefaultColumnCaptions() {
  return QStringLiteral(
             "Number Of Volumes,Number Of Folders,Number Of Files,Size,Length,Bitrate,Artist,Title,Subtitle,Remix,"
             "Album,Genre,Track,CD,Rec. Year,Rel. Year,Album Subtitle,Band,BPM,Comment,Composer,Conductor,Copyright,"
             "Featured Artist,Lyricist,Mood,Preference,Publisher,Rating,Situation,Subtitle,Tempo,Tags")
      .split(QLatin1Char(','));
}

// Red sits in the lowest byte of the input and in the highest of the result: 0xFF8000 has red 00,
// green 80 and blue FF and gives "0080FF". The top byte is dropped, and the zero padding keeps six
// digits when red is small. The result has no hash; WithHash adds it.
QString TKZRBasicReport::BGRToHTMLColor(int Color) {
  const auto Value = quint32(Color);
  const quint32 Red = Value & 0xFF, Green = (Value >> 8) & 0xFF, Blue = (Value >> 16) & 0xFF;
  return QStringLiteral("%1").arg((Red << 16) | (Green << 8) | Blue, 6, 16, QLatin1Char('0')).toUpper();
}

// Can be applied twice without harm, since a leading hash is kept as it is.
QString TKZRBasicReport::WithHash(const QString& Color) {
  return Color.startsWith(QLatin1Char('#')) ? Color : QLatin1Char('#') + Color;
}

void TKZRBasicReport::AddFile(const QString& Library, const QString& Volume, const QString& Folder,
                              const TListFileItem& File) {
  TListPathItem& Path = tree_.Add(Library).Add(Volume).Add(Folder);
  // A name the folder already holds makes no second row and doesn't count in the totals.
  if (Path.ItemExists(File.Name) >= 0) return;  // the first values stay
  Path.Append(File, File.Name);
}

// Adds to what tree_ already holds; nothing is emptied here. False when stopped, and the files
// added up to then stay in the tree.
bool TKZRBasicReport::LoadFromContainer(TKZRContainer& Container, const TReportStep& Step) {
  // The report runs by library, volume, folder and file name, compared as the list sorts
  // them; the list itself keeps the order the user gave it.
  struct TKeyedRow {
    std::array<QString, 4> Keys;  // library, volume, folder, file name
    // Points into the container's own data, so its items must not be deleted while Step runs.
    const TKZRNodeData* Data;
  };
  std::vector<TKeyedRow> Rows;
  for (TKZRNode* Node = Container.GetFirstItem(); Node; Node = Container.GetNextItem(Node)) {
    const TKZRNodeData* D = Container.GetItem(Node);
    // The keys are folded once per row here, not at each comparison of the sort. They serve only
    // for sorting; the report shows the names as they were.
    Rows.push_back({{D->Library.toCaseFolded(), D->Volume.toCaseFolded(), D->Path.toCaseFolded(),
                     D->FileName.toCaseFolded()},
                    D});
  }
  QCollator Collator;
  Collator.setCaseSensitivity(Qt::CaseInsensitive);
  // The first key that differs decides. Stable, so rows equal in all four keys keep the order of
  // the list, and AddFile then keeps the values of the one listed first.
  std::stable_sort(Rows.begin(), Rows.end(), [&Collator](const TKeyedRow& A, const TKeyedRow& B) {
    for (std::size_t i = 0; i < A.Keys.size(); ++i)
      if (const int Order = Collator.compare(A.Keys[i], B.Keys[i]); Order != 0) return Order < 0;
    return false;
  });
  const int Total = int(Rows.size());
  for (int Done = 0; Done < Total; ++Done) {
    // Also true for row 0, so a stop is noticed before any work. With 600 rows the calls come at
    // 0, 256 and 512, and the one after the loop reports 600.
    if (Done % kReportRowsPerStep == 0 && !ReportStepGoesOn(Step, Done, Total)) return false;
    const TKZRNodeData& D = *Rows[std::size_t(Done)].Data;
    TListFileItem File;
    File.Name = D.FileName;
    File.Size = D.FileSize;
    File.Length = D.LengthSeconds;
    File.Bitrate = D.Bitrate;
    TReportTags& T = File.Tags;
    T[rtAlbumSubtitle] = D.SetSubtitle;
    T[rtBand] = D.Band;
    T[rtBPM] = D.BPM;
    T[rtComment] = D.Comment;
    T[rtComposer] = D.Composer;
    T[rtConductor] = D.Conductor;
    T[rtCopyright] = D.Copyright;
    T[rtFeaturedArtist] = D.FeaturedArtist;
    T[rtLyricist] = D.Lyricist;
    T[rtMood] = D.Mood;
    T[rtPreference] = D.Preference;
    T[rtPublisher] = D.Publisher;
    T[rtRating] = QString::number(D.Rating);
    T[rtSituation] = D.Situation;
    T[rtTempo] = D.Tempo;
    // A value beyond the table of names gives an empty text instead of a read past its end.
    T[rtTags] = D.TagKinds < TagKindNames.size() ? TagKindNames[D.TagKinds] : QString();
    T[rtArtist] = D.Artist;
    T[rtAlbum] = D.Album;
    T[rtTitle] = D.Title;
    T[rtRemix] = D.Remix;
    T[rtSubtitle] = D.Subtitle;
    T[rtGenre] = D.Genre;
    T[rtRecYear] = QString::number(D.RecordingYear);
    T[rtRelYear] = QString::number(D.ReleaseYear);
    T[rtTrack] = D.Track;
    T[rtCD] = D.CD;
    AddFile(D.Library, D.Volume, D.Path, File);
  }
  // The last report can still say stop, so false is possible even though every row was added.
  return ReportStepGoesOn(Step, Total, Total);
}

// The four flags choose which levels get a row; a level left out is still walked, so its children
// appear. When stopped, it returns false with rows_ holding only the part built so far.
bool TKZRBasicReport::BuildRows(bool Libraries, bool Volumes, bool Folders, bool Filenames, int Mode, bool Exclude,
                                bool Border, bool Headers, const TReportStep& Step) {
  const QString Unit = Mode == mdText ? QStringLiteral("  ") : Mode == mdHTML ? QStringLiteral("&nbsp;&nbsp;") : QString();
  const QString VolumeIndent = Unit;
  // Each shown level pushes the ones below it in by one unit. In text mode a file is indented by 6
  // spaces with volumes and folders shown, by 4 with only one of them and by 2 with neither.
  const QString FolderIndent = Unit + (Volumes ? Unit : QString());
  const QString FileIndent = Unit + (Volumes ? Unit : QString()) + (Folders ? Unit : QString());

  rows_.clear();
  headers_ = Headers;
  border_ = Border;
  exclude_ = Exclude;
  widths_.fill(10);
  widths_[kName] = 4;
  for (const TColumnKind& Column : kColumns) widths_[std::size_t(Column.Text)] = Column.StartWidth;

  // Progress counts files, not report rows, so the group rows don't move it.
  int Total = 0, Done = 0;
  for (const TListCollectionItem& Library : tree_.Items)
    for (const TListAliasItem& Volume : Library.Items)
      for (const TListPathItem& Folder : Volume.Items) Total += int(Folder.Items.size());
  for (const TListCollectionItem& Library : tree_.Items) {
    if (Libraries) rows_.push_back(GroupRow(0, QString(), Library.Name, TTotals::Below(Library)));
    for (const TListAliasItem& Volume : Library.Items) {
      if (Volumes) rows_.push_back(GroupRow(1, VolumeIndent, Volume.Name, TTotals::Below(Volume)));
      for (const TListPathItem& Folder : Volume.Items) {
        if (Folders) rows_.push_back(GroupRow(2, FolderIndent, Folder.Name, TTotals::Below(Folder)));
        if (!Filenames) continue;
        for (const TListFileItem& File : Folder.Items) {
          // Done is already raised when the report is made, so Done - 1 is the number of files
          // finished: at the 257th file it reports 256.
          if (Done++ % kReportRowsPerStep == 0 && !ReportStepGoesOn(Step, Done - 1, Total)) return false;
          TReportItem Row;
          Row.Level = 3;
          Row.Indent = FileIndent;
          Row.Texts[kName] = File.Name;
          Row.Texts[kSize] = BytesToSizeText(quint64(File.Size));
          Row.Texts[kLength] = TKZRContainer::SecondsToText(File.Length, false);
          Row.Texts[kBitrate] = QString::number(File.Bitrate);
          // Tags keep their order, so the enum value of a tag picks its slot here just as it does
          // in kColumns.
          for (int Tag = 0; Tag < rtTagCount; ++Tag) Row.Texts[std::size_t(kTag + Tag)] = File.Tags[std::size_t(Tag)];
          // The indent counts as part of the name, because WriteText pads the two together.
          widths_[kName] = qMax(widths_[kName], int(FileIndent.size() + File.Name.size()));
          for (int Text = kTag; Text < TReportItem::TextCount; ++Text)
            widths_[std::size_t(Text)] = qMax(widths_[std::size_t(Text)], int(Row.Texts[std::size_t(Text)].size()));
          rows_.push_back(std::move(Row));
        }
      }
    }
  }
  for (int Fixed : {kVolumes, kFolders, kFiles, kSize, kLength, kBitrate}) widths_[std::size_t(Fixed)] = 10;
  // The loop over the files widens this column like the other tags; setting it back keeps it at 8
  // characters whatever the files hold.
  widths_[kTag + rtBPM] = 8;
  return ReportStepGoesOn(Step, Total, Total);
}

// RightAligned is written on every call, to false for an unknown caption, so the caller needn't
// set it first.
QString TKZRBasicReport::GetColumnValue(const QString& Caption, const TReportItem& Row, bool& RightAligned) const {
  const TColumnKind* Column = FindColumn(Caption);
  RightAligned = Column && Column->Right;
  return Column ? Row.Texts[std::size_t(Column->Text)] : QString();
}

int TKZRBasicReport::GetColumnWidth(const QString& Caption) const {
  const TColumnKind* Column = FindColumn(Caption);
  return Column ? widths_[std::size_t(Column->Text)] : 10;
}

void TKZRBasicReport::WriteHeader(QStringList& Lines, const QList<TReportColumn>& Columns, int Mode) const {
  if (!headers_) return;
  if (Mode == mdText) {
    const QString Sep = Separator();
    // Blanks as long as the separator, so the dashes stay under their own columns.
    const QString SepUnder(Sep.size(), QLatin1Char(' '));
    QString Line, Under;
    if (!exclude_) {
      const QString Name = PadRight(QStringLiteral("Name"), widths_[kName]);
      Line += Name + Sep;
      Under += QString(Name.size(), QLatin1Char('-')) + SepUnder;
    }
    for (int i = 0; i < Columns.size(); ++i) {
      if (!Columns[i].Ticked) continue;
      const TColumnKind* Column = FindColumn(Columns[i].Caption);
      const QString Header = Column ? QLatin1String(Column->Header) : Columns[i].Caption;
      const QString Text = Padded(Header, GetColumnWidth(Columns[i].Caption), Column && Column->Right);
      Line += Text;
      Under += QString(Text.size(), QLatin1Char('-'));
      // WriteText decides on its separators by the same test. The two have to change together, or
      // headings and values no longer line up.
      if (i != Columns.size() - 1) {
        Line += Sep;
        Under += SepUnder;
      }
    }
    Lines << Line << Under;
  } else if (Mode == mdHTML) {
    Lines << QStringLiteral("<TR>");
    QString Cells;
    if (!exclude_) Cells += QStringLiteral("<TD><span class=\"title\">Name</span></TD>");
    for (const TReportColumn& Entry : Columns) {
      if (!Entry.Ticked) continue;
      const TColumnKind* Column = FindColumn(Entry.Caption);
      const QString Header = Column ? QLatin1String(Column->Header) : Entry.Caption;
      Cells += QStringLiteral("<TD%1><span class=\"title\">%2</span></TD>")
                   .arg(AlignAttribute(Column && Column->Right), CellText(Header));
    }
    Lines << Cells << QStringLiteral("</TR>");
  }
}

// Lines is emptied first. The padding uses the widths BuildRows measured, and when stopped Lines
// holds only part of the report.
bool TKZRBasicReport::WriteText(QStringList& Lines, const QList<TReportColumn>& Columns,
                                const TReportStep& Step) const {
  Lines.clear();
  WriteHeader(Lines, Columns, mdText);
  const QString Sep = Separator();
  const int Total = int(rows_.size());
  for (int Done = 0; Done < Total; ++Done) {
    if (Done % kReportRowsPerStep == 0 && !ReportStepGoesOn(Step, Done, Total)) return false;
    const TReportItem& Row = rows_[std::size_t(Done)];
    QString Line;
    if (!exclude_) Line += PadRight(Row.Indent + Row.Texts[kName], widths_[kName]) + Sep;
    for (int i = 0; i < Columns.size(); ++i) {
      if (!Columns[i].Ticked) continue;
      bool Right = false;
      const QString Value = GetColumnValue(Columns[i].Caption, Row, Right);
      Line += Padded(Value, GetColumnWidth(Columns[i].Caption), Right);
      if (i != Columns.size() - 1) Line += Sep;
    }
    Lines << Line;
  }
  return ReportStepGoesOn(Step, Total, Total);
}

// A level outside the colour table gives white.
QString TKZRBasicReport::RowColor(int Level) const {
  return Level >= 0 && Level < int(colors_.size()) ? colors_[std::size_t(Level)] : QStringLiteral("#FFFFFF");
}

bool TKZRBasicReport::WriteHTML(QStringList& Lines, const QList<TReportColumn>& Columns,
                                const TReportStep& Step) const {
  Lines = QStringList{QStringLiteral("<html>"),
                      QStringLiteral("<head>"),
                      QStringLiteral("<title>Vantor2 Generated List</title>"),
                      QStringLiteral("<style type=\"text/css\">"),
                      QStringLiteral(".title{"),
                      QStringLiteral("font-weight: bold;"),
                      QStringLiteral("}"),
                      QStringLiteral("TD{"),
                      QStringLiteral("font-family: Verdana, Arial, Sans;"),
                      QStringLiteral("font-size: 8pt;"),
                      QStringLiteral("}"),
                      QStringLiteral("</style>"),
                      QStringLiteral("</head>"),
                      QStringLiteral("<body>")};
  Lines << (border_ ? QStringLiteral("<table border=1>") : QStringLiteral("<table>"));
  WriteHeader(Lines, Columns, mdHTML);
  const int Total = int(rows_.size());
  for (int Done = 0; Done < Total; ++Done) {
    if (Done % kReportRowsPerStep == 0 && !ReportStepGoesOn(Step, Done, Total)) return false;
    const TReportItem& Row = rows_[std::size_t(Done)];
    Lines << QStringLiteral("<TR bgcolor=\"%1\">").arg(Escaped(RowColor(Row.Level)));
    QString Cells;
    // The indent is already markup ("&nbsp;"), so only the name is escaped; escaping both would
    // print the entity as text.
    if (!exclude_) Cells += QStringLiteral("<TD NOWRAP>%1</TD>").arg(Row.Indent + Escaped(Row.Texts[kName]));
    for (const TReportColumn& Entry : Columns) {
      if (!Entry.Ticked) continue;
      bool Right = false;
      const QString Value = GetColumnValue(Entry.Caption, Row, Right);
      // Both values go in with one arg call, so a "%1" inside a tag is not taken for a place
      // marker.
      Cells += QStringLiteral("<TD%1 NOWRAP>%2</TD>").arg(AlignAttribute(Right), CellText(Value));
    }
    Lines << Cells << QStringLiteral("</TR>");
  }
  Lines << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
  return ReportStepGoesOn(Step, Total, Total);
}

// For text, a single column in which each row is one line of WriteText; for HTML, a real table
// with the cells WriteHTML would show. Any other mode gives a sheet without rows. Returns nullptr
// when stopped.
std::unique_ptr<TReportSheet> TKZRBasicReport::Sheet(const QList<TReportColumn>& Columns, int Mode,
                                                     const TReportStep& Step) const {
  if (Mode != mdHTML) {
    // The columns are aligned with blanks, which works only in a font of fixed width.
    auto Sheet = std::make_unique<TReportSheet>(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Sheet->SetColumns({QString()}, {false}, false);
    QStringList Lines;
    if (Mode == mdText && !WriteText(Lines, Columns, Step)) return nullptr;
    for (const QString& Line : Lines) Sheet->AddRow({{Line}, QColor()});
    return Sheet;
  }
  // The page's cell font (the style of its TD cells) and its table.
  QFont Font;
  Font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("Arial"), QStringLiteral("Sans")});
  Font.setPointSizeF(8);
  auto Sheet = std::make_unique<TReportSheet>(Font);
  QStringList Headers;
  QList<bool> Right;
  std::vector<const TColumnKind*> Shown;
  if (!exclude_) {
    Headers << QStringLiteral("Name");
    Right << false;
  }
  for (const TReportColumn& Entry : Columns) {
    if (!Entry.Ticked) continue;
    const TColumnKind* Column = FindColumn(Entry.Caption);
    Headers << (Column ? QLatin1String(Column->Header) : Entry.Caption);
    Right << (Column && Column->Right);
    // Unknown columns are kept as null entries, so that every row has as many cells as there are
    // headings. Looking them up here also saves a search per cell.
    Shown.push_back(Column);
  }
  Sheet->SetColumns(Headers, Right, headers_);
  Sheet->SetGrid(border_);
  const QString Space(1, QChar::Nbsp);
  const int Total = int(rows_.size());
  for (int Done = 0; Done < Total; ++Done) {
    if (Done % kReportRowsPerStep == 0 && !ReportStepGoesOn(Step, Done, Total)) return nullptr;
    const TReportItem& Row = rows_[std::size_t(Done)];
    TReportSheetRow Cells;
    Cells.Background = QColor(RowColor(Row.Level));
    // The cells hold plain text, not HTML: the entities of the indent become real non-breaking
    // spaces, and the name goes in unescaped.
    if (!exclude_) Cells.Cells << QString(Row.Indent).replace(QStringLiteral("&nbsp;"), Space) + Row.Texts[kName];
    for (const TColumnKind* Column : Shown) Cells.Cells << (Column ? Row.Texts[std::size_t(Column->Text)] : QString());
    Sheet->AddRow(std::move(Cells));
  }
  if (!ReportStepGoesOn(Step, Total, Total)) return nullptr;
  return Sheet;
}
