/*
 * Renders the tags of one audio file to an HTML page in stages that hand over through files in the
 * working folder of the process: the tags are exported, merged with filter and language file into
 * plk40.xml, run through the template's XSLT, given a footer and written as a numbered page.
 * Render calls LoadTemplate on the way to fill the file names and footer colours the later stages
 * use. Reasons for failure go to LastError as HTML with CRLF line breaks, ready for
 * RenderErrorPage. The list of working folders and the table of held pages belong to the process,
 * not to one TDocRender.
 */
#include "oquin/DocRenderUnit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "oquin/OquinDataDocument.h"
#include "oquin/OquinPageLinks.h"
#include "platform/private_folder.h"
#include "platform/dialogs.h"
#include "platform/safe_write.h"
#include "platform/xslt.h"
#include "tags/MP3Object.h"

namespace {

// Footer colours for a template that names none: light draws the top border, dark the bottom
// border, normal the background.
const QString DefaultLight = QStringLiteral("white");
const QString DefaultDark = QStringLiteral("#495994");
const QString DefaultNormal = QStringLiteral("#8D9DD8");
// How many page numbers are tried before the page counts as unwritable.
constexpr int PageTries = 100;

// The folder with a trailing "/"; an empty one stands for the root.
QString withSlashOrRoot(const QString& Folder) { return Folder.endsWith(u'/') ? Folder : Folder + u'/'; }
// The absolute folder of a file, ready for a name to be appended: "/a/b.xml" gives "/a/", and
// "/b.xml" gives "/" without a doubled slash.
QString folderOf(const QString& File) { return withSlashOrRoot(QFileInfo(File).absolutePath()); }

// Escapes angle brackets, ampersands and double quotes, so the result fits both in text and in a
// double-quoted attribute.
QString html(const QString& Text) { return Text.toHtmlEscaped(); }

// The working sub-folder of this process, removed with everything in it when the process
// ends (or the plug-in is unloaded).
class ProcessFolders {
 public:
  ~ProcessFolders() {
    for (const QString& F : made_) QDir(F).removeRecursively();
  }
  // Render reports its folder on each run, so a folder already listed is not added again.
  void made(const QString& Folder) {
    if (!made_.contains(Folder)) made_ << Folder;
  }

 private:
  QStringList made_;
};
// Built on first use, so the clean-up at exit exists only in a process that made a working folder.
ProcessFolders& processFolders() {
  static ProcessFolders Folders;
  return Folders;
}

// The pages this process shows, held (flock) until it writes the next page of the same
// name, as a browser holds the page it shows.
QHash<QString, int>& heldPages() {
  // The key is output folder plus base name without the number; the value is the open descriptor
  // that carries the lock. One name therefore holds at most one page.
  static QHash<QString, int> Held;
  return Held;
}

const char* const CreditLine = "Rendered by Oquin from the tags of the playing file";

}  // namespace

// FilterFile and TransformFile start empty and are filled by LoadTemplate. WorkFolder gets its
// trailing slash here because ProcessFolder appends to it directly.
TDocRender::TDocRender(const QString& FileName, const QString& Encoding, const QString& PluginFolder,
                       const QString& LanguageFile, const QString& WorkFolder, const QString& TemplateFile)
    : Encoding(Encoding),
      TemplateFile(TemplateFile),
      LanguageFile(LanguageFile),
      FileName(FileName),
      WorkFolder(withSlashOrRoot(WorkFolder)),
      PluginFolder(PluginFolder),
      FooterLight(DefaultLight),
      FooterDark(DefaultDark),
      FooterNormal(DefaultNormal) {}

// With WorkFolder "/tmp/w/" and process id 4711 this is "/tmp/w/vt2-4711/". The trailing slash
// matters, since Render appends bare file names.
QString TDocRender::ProcessFolder() const {
  return WorkFolder + QStringLiteral("vt2-%1/").arg(QCoreApplication::applicationPid());
}

QString TDocRender::HelpIcon() const { return withSlashOrRoot(PluginFolder) + QStringLiteral("oquin/info.gif"); }
QString TDocRender::HelpPage() const { return withSlashOrRoot(PluginFolder) + QStringLiteral("oquin/help/index.html"); }

// Returns the parsed document, owned by the caller, or null with LastError set. The texts put into
// the message are escaped because LastError is itself markup: RenderErrorPage changes only its
// line breaks.
platform::xml::Ptr<xmlDoc> TDocRender::LoadDocument(const QString& File, const QString& Role) {
  platform::xml::LoadError E;
  platform::xml::Ptr<xmlDoc> Doc = platform::xml::loadUntrusted(File, &E);
  if (Doc) return Doc;
  LastError = QStringLiteral(
                  "Error loading XML document.\r\n\r\n<b>Document:</b> %1\r\n<b>Error number:</b> %2\r\n"
                  "<b>Reason:</b> %3\r\n<b>Line:</b> %4\r\n<b>Column:</b> %5\r\n<b>Message:</b> %6")
                  .arg(html(File))
                  .arg(E.code)
                  .arg(html(E.reason))
                  .arg(E.line)
                  .arg(E.column)
                  .arg(html(Role));
  if (E.code == platform::xml::ObjectNotFound)
    LastError += QStringLiteral(
        "\r\n\r\n<b>Possible solution</b>\r\nCheck that you have a valid template and or language file set in the "
        "preferences.");
  return nullptr;
}

// Reads the template's index file into FilterFile, TransformFile and the footer colours. If the
// index does not load, or its root is not TEMPLATE, these members keep the values they had.
void TDocRender::LoadTemplate() {
  platform::xml::Ptr<xmlDoc> Index = LoadDocument(TemplateFile, QStringLiteral("index"));
  if (!Index) return;
  xmlNode* Root = xmlDocGetRootElement(Index.get());
  if (!Root || !xmlStrEqual(Root->name, BAD_CAST "TEMPLATE")) return;
  // Goes down one level per name, taking the first child element that matches. Without a match N
  // becomes null, the remaining names then find no children, and the result is null.
  const auto Find = [&](xmlNode* From, std::initializer_list<const char*> Path) -> xmlNode* {
    xmlNode* N = From;
    for (const char* Name : Path) {
      xmlNode* Next = nullptr;
      for (xmlNode* C = N ? N->children : nullptr; C && !Next; C = C->next)
        if (C->type == XML_ELEMENT_NODE && xmlStrEqual(C->name, BAD_CAST Name)) Next = C;
      N = Next;
    }
    return N;
  };
  // A missing element and a blank one both give an empty text, so the defaults below cover both.
  const auto Text = [&](std::initializer_list<const char*> Path) {
    xmlNode* N = Find(Root, Path);
    return N ? platform::xml::text(N).trimmed() : QString();
  };
  const QString Folder = folderOf(TemplateFile);
  const QString Filter = Text({"filelist", "filter"});
  const QString Transformer = Text({"filelist", "transformer"});
  // Names in the index are relative to the index's own folder. An empty name must stay empty
  // rather than become the bare folder, because Render chooses the built-in filter by testing
  // FilterFile for empty.
  FilterFile = Filter.isEmpty() ? QString() : Folder + Filter;
  TransformFile = Transformer.isEmpty() ? QString() : Folder + Transformer;
  const QString Light = Text({"footer", "light"});
  const QString Dark = Text({"footer", "dark"});
  const QString Normal = Text({"footer", "normal"});
  // Set on each successful load, so colours from an earlier template do not linger.
  FooterLight = Light.isEmpty() ? DefaultLight : Light;
  FooterDark = Dark.isEmpty() ? DefaultDark : Dark;
  FooterNormal = Normal.isEmpty() ? DefaultNormal : Normal;
  QStringList Missing;
  // Each child element, whatever it is called, holds one file name. Missing files lead to a single
  // notice and do not stop the rendering.
  if (xmlNode* Dependencies = Find(Root, {"dependencies"}))
    for (xmlNode* C = Dependencies->children; C; C = C->next)
      if (C->type == XML_ELEMENT_NODE) {
        const QString Name = platform::xml::text(C).trimmed();
        if (!QFileInfo::exists(Folder + Name)) Missing << Name;
      }
  if (!Missing.isEmpty())
    platform::dialogs().MessageDlg(
        QStringLiteral("The template was missing \r\nthe following files:\r\n\r\n%1\r\n\r\nThe template might not work "
                       "correctly.")
            .arg(Missing.join(QStringLiteral("\r\n"))),
        platform::MsgType::Information, platform::OK);
}

// The help link appears only if its icon exists; otherwise a non-breaking space fills the cell.
// Paths become encoded file URLs first and are then escaped for the attribute.
QString TDocRender::Footer() const {
  const QString Right =
      QFileInfo::exists(HelpIcon())
          ? QStringLiteral("<a href=\"%1\" target=\"_blank\"><img src=\"%2\" border=\"0\" alt=\"Oquin - Help\"></a>")
                .arg(html(QUrl::fromLocalFile(HelpPage()).toString(QUrl::FullyEncoded)),
                     html(QUrl::fromLocalFile(HelpIcon()).toString(QUrl::FullyEncoded)))
          : QStringLiteral("&nbsp;");
  // One arg call with three values replaces the markers in a single pass, so a per cent sign in a
  // template's colour is not taken for a marker.
  const QString Style = QStringLiteral(
                            "text-decoration: none; padding-top: 2px; padding-right: 2px; padding-bottom: 2px; "
                            "padding-left: 6px; background-color: %1; margin-top: 0px; margin-right: 0px; "
                            "margin-bottom: 0px; margin-left: 0px; border: #FFFFFF solid; border-color: %2 white %3; "
                            "border-width: 1px 0px 1px;")
                            .arg(html(FooterNormal), html(FooterLight), html(FooterDark));
  // The closing body tag is part of the footer: Render puts this text in place of the page's own
  // closing tag, and WriteFixedPage relies on it to close the body.
  return QStringList{
      QStringLiteral("<div style=\"%1\">").arg(Style),
      QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"96%\"><tr>"),
      QStringLiteral("<td><span style=\"font-family: Verdana, Arial; font-size: 7.5pt; color: #343434;\">%1</span></td>")
          .arg(QLatin1String(CreditLine)),
      QStringLiteral("<td align=\"right\">%1</td>").arg(Right),
      QStringLiteral("</tr></table>"),
      QStringLiteral("</div>"),
      QStringLiteral("</body>"),
  }
      .join(QStringLiteral("\r\n"));
}

// The root name TEMPLATE and the four section names must match what BuildOquinDataDocument looks
// up; a section under another name would let no field through.
QByteArray TDocRender::DefaultFilter() {
  static const char* const V2[] = {
      "ARTIST", "FEATUREDARTIST", "BAND", "CONDUCTOR", "ARTISTSORTORDER", "ARTISTWEBPAGE", "CONTENTGROUPDESCRIPTION",
      "TITLE", "SUBTITLE", "LYRICIST", "COMPOSER", "TITLESORTORDER", "COPYRIGHT", "PUBLISHER", "PUBLISHERWEBPAGE",
      "ORIGINALALBUM", "ORIGINALARTIST", "ORIGINALTEXTWRITER", "ORIGINALYEAR", "ORIGINALDATE", "ALBUM",
      "ALBUMSORTORDER", "SETSUBTITLE", "AUDIOSRCURL", "OFFICIALAUDIOFILEURL", "MEDIA", "TRACK", "CD", "RECORDINGYEAR",
      "RECORDINGDATE", "RELEASEYEAR", "RELEASEDATE", "INITIALKEY", "LANGUAGE", "GENRE", "MOOD", "PRODUCEDNOTE",
      "REMIX", "STUDIO", "BPM", "MUSICIANCREDITSLIST", "PRODUCTIONCREDITSLIST", "RADIOSTATION", "ENCODEDBY",
      "FILEOWNER", "ORIGINALFILENAME", "SOFTWARESETTINGS", "ENCODEDDATE", "TEMPO", "SITUATION", "PREFERENCE",
      "RATING", "TAGSIZE", "TAGGINGTIME", "VERSION", "PICTURE", "VERSION", "USERWEBLINK", "USERCOMMENT", "VANTOR2MIX",
      "UNSYNCHRONIZEDLYRICS"};
  static const char* const V1[] = {"TITLE", "COMMENT", "ARTIST", "ALBUM", "YEAR", "TRACK", "GENRE"};
  static const char* const O[] = {"TITLE", "ALBUM", "TRACK", "ARTIST", "PUBLISHER", "COMMENT", "GENRE", "YEAR",
                                  "STUDIO", "COPYRIGHT"};
  static const char* const M[] = {"BITRATE",  "LENGTH",   "FILESIZE", "ENCODINGTYPE", "FREQUENCY",
                                  "FORMAT",   "FILETYPE", "EMPHASIS", "ENCODER"};
  QByteArray X = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                 "<TEMPLATE ID=\"Pellam 4.0 Filter\" DESCRIPTION=\"Standard template\">\r\n";
  // Only the presence of an element counts in a filter, so fields are written as empty elements.
  // Their order here has no effect, as the data document follows the order of the export.
  const auto Section = [&](const char* Name, const auto& Fields) {
    X += QByteArray("<") + Name + ">\r\n";
    for (const char* F : Fields) X += QByteArray("<") + F + "/>\r\n";
    X += QByteArray("</") + Name + ">\r\n";
  };
  Section("ID3V2_FIELDS", V2);
  Section("ID3V1_FIELDS", V1);
  Section("OGG_FIELDS", O);
  Section("MPEG_FIELDS", M);
  return X + "</TEMPLATE>\r\n";
}

QString TDocRender::Render(const QString& OutputFolder, const QString& BaseName) {
  if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) return {};
  const QString Work = ProcessFolder();
  // The parent comes first, since the process folder lies inside it.
  if (!platform::makePrivateFolder(WorkFolder) || !platform::makePrivateFolder(Work)) {
    LastError = QStringLiteral("The folder %1 could not be created.").arg(html(Work));
    return {};
  }
  processFolders().made(Work);

  TMP3Object Tags(true, true, false);
  Tags.ExportTagXML(FileName, Work, QStringLiteral("exp.xml"));

  // Has to run before FilterFile and TransformFile are used. When the template names no filter, it
  // also clears the path of a built-in filter left by an earlier Render.
  LoadTemplate();
  if (FilterFile.isEmpty()) {
    FilterFile = Work + QStringLiteral("oquin_filter.xml");
    QString Error;
    // The built-in filter goes through a file so that it is loaded and reported on like a
    // template's own filter.
    if (!platform::safeReplaceFile(FilterFile, DefaultFilter(), &Error)) {
      LastError = QStringLiteral("The file %1 could not be written: %2").arg(html(FilterFile), html(Error));
      return {};
    }
  }
  const auto Filter = LoadDocument(FilterFile, QStringLiteral("FilterFile"));
  if (!Filter) return {};
  const auto Export = LoadDocument(Work + QStringLiteral("exp.xml"), QStringLiteral("DataFile"));
  if (!Export) return {};
  const auto Language = LoadDocument(LanguageFile, QStringLiteral("LanguageFile"));
  if (!Language) return {};
  // Not const like the others, because the stylesheet is moved into transform below and must not
  // be used after that.
  auto Transform = LoadDocument(TransformFile, QStringLiteral("TransformFile"));
  if (!Transform) return {};

  // The merged document is written in the chosen Encoding and read back, so the transform works on
  // a parsed tree of exactly what the file holds.
  const QString DataFile = Work + QStringLiteral("plk40.xml");
  QString Error;
  if (!platform::safeReplaceFile(DataFile, BuildOquinDataDocument(Export.get(), Filter.get(), Language.get(), Encoding),
                               &Error)) {
    LastError = QStringLiteral("The file %1 could not be written: %2").arg(html(DataFile), html(Error));
    return {};
  }
  const auto Data = LoadDocument(DataFile, QStringLiteral("Data"));
  if (!Data) return {};

  // The template may read its own files (imports, document()) and nothing else; its page
  // may link to the web and to the renderer's own files only.
  const TOquinLinkRules Links{folderOf(TransformFile), withSlashOrRoot(OutputFolder),
                              {withSlashOrRoot(PluginFolder), folderOf(TemplateFile), folderOf(TransformFile), WorkFolder,
                               withSlashOrRoot(OutputFolder)}};
  // The callback receives the result page as a tree, so the link rules work on nodes instead of
  // searching text.
  const auto Result = platform::xml::transform(std::move(Transform), Data.get(), folderOf(TransformFile),
                                               [&Links](xmlDoc* Page) { RestrictPageLinks(Page, Links); });
  if (!Result.ok) {
    // Escaping comes before the line breaks are widened to CRLF, the form RenderErrorPage turns
    // into HTML breaks.
    LastError = QStringLiteral("Error transforming the data document.\r\n\r\n<b>Document:</b> %1\r\n<b>Reason:</b> %2")
                    .arg(html(TransformFile), html(Result.error).replace(u'\n', QStringLiteral("\r\n")));
    if (Result.exceeded) LastError += QStringLiteral("\r\n\r\nChoose another template in the preferences.");
    return {};
  }

  // Values are text in the page: nothing of it is turned back into markup.
  QString Page = QString::fromUtf8(Result.output);
  // Matched in any letter case, as a template may write the tag in capitals. The 7 below is the
  // length of that tag; a page without it gets no footer.
  const qsizetype Body = Page.indexOf(QLatin1String("</body>"), 0, Qt::CaseInsensitive);
  if (Body >= 0) Page.replace(Body, 7, Footer());
  // The folder ends in a slash, so a template puts a file name directly after the placeholder.
  Page.replace(QLatin1String("~templatedir~"), folderOf(TransformFile));
  return WritePage(withSlashOrRoot(OutputFolder), BaseName, Page.toUtf8());
}

// Closing a descriptor drops its lock. The table is emptied as well, or a later WritePage would
// close a number that may by then belong to another file.
void TDocRender::ReleasePages() {
  for (const int Fd : std::as_const(heldPages())) ::close(Fd);
  heldPages().clear();
}

// Writes the page under the first number whose file can be opened and locked, and keeps it locked
// on success. Returns its path, or empty with LastError set.
QString TDocRender::WritePage(const QString& OutputFolder, const QString& BaseName, const QByteArray& Html) {
  // The old lock has to go before the loop: flock ties a lock to one open, so this process would
  // be refused its own page and move on to the next number.
  const QString Key = OutputFolder + BaseName;
  // The page this process showed last is free again for this process.
  if (heldPages().contains(Key)) ::close(heldPages().take(Key));
  platform::makePrivateFolder(OutputFolder);
  QString LastReason;
  // Example: with base name "tags", if other processes hold tags0.html and tags1.html, the page
  // becomes tags2.html. Counting restarts at 0 on each call, so low numbers are reused once free.
  for (int Number = 0; Number < PageTries; ++Number) {
    const QString Page = QStringLiteral("%1%2%3.html").arg(OutputFolder, BaseName).arg(Number);
    const QByteArray Path = QFile::encodeName(Page);
    // There is no O_TRUNC, because that would empty a page another process is showing before the
    // lock is tested. O_CLOEXEC keeps a started program from inheriting the descriptor and with it
    // the lock. O_NOFOLLOW refuses a symbolic link as the page, and the next number is tried.
    const int Fd = ::open(Path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (Fd < 0) {
      LastReason = QString::fromLocal8Bit(std::strerror(errno));
      continue;
    }
    // Held by another process that shows it: try the next number.
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
      LastReason = QStringLiteral("The page is in use");
      ::close(Fd);
      continue;
    }
    // Only now, with the lock held, may the old content go; without this, a shorter page would
    // keep the tail of the longer one before it.
    bool Written = ::ftruncate(Fd, 0) == 0;
    // write may take fewer bytes than asked: if 60000 of 100000 are taken, Done is 60000 and the
    // next round offers the other 40000.
    for (qsizetype Done = 0; Written && Done < Html.size();) {
      const ssize_t N = ::write(Fd, Html.constData() + Done, size_t(Html.size() - Done));
      // Zero bytes count as failure too, or the loop might never end.
      if (N <= 0) Written = false;
      else Done += N;
    }
    // A failed write ends the attempt; other numbers are tried only when a page cannot be opened
    // or locked.
    if (!Written) {
      LastError = QStringLiteral("The page %1 could not be written: %2")
                      .arg(html(Page), html(QString::fromLocal8Bit(std::strerror(errno))));
      ::close(Fd);
      return {};
    }
    // The descriptor stays open on purpose, because the lock lasts only as long as it does.
    heldPages().insert(Key, Fd);
    return Page;
  }
  // LastReason describes the last number tried; earlier ones may have failed for another reason.
  LastError = QStringLiteral("No page could be created in %1 (%2 names tried): %3")
                  .arg(html(OutputFolder))
                  .arg(PageTries)
                  .arg(html(LastReason));
  return {};
}

// Works on a copy, so LastError keeps its CRLF form. The text is not escaped here: whoever sets
// LastError must escape the values in it.
QString TDocRender::RenderErrorPage(const QString& OutputFolder, const QString& BaseName, const QString& Caption) {
  QString Message = LastError;
  Message.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  return WriteFixedPage(OutputFolder, BaseName, Caption, Message);
}

// Names and values are escaped here because WriteFixedPage takes its Body as finished markup. An
// empty list gives a table without rows.
QString TDocRender::RenderFieldsPage(const QString& OutputFolder, const QString& BaseName, const QString& Caption,
                                     const QList<std::pair<QString, QString>>& Fields) {
  QStringList Rows;
  for (const auto& [Name, Value] : Fields)
    Rows << QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(html(Name), html(Value));
  return WriteFixedPage(OutputFolder, BaseName, Caption,
                        QStringLiteral("<table border=\"0\" cellpadding=\"2\" cellspacing=\"0\">%1</table>")
                            .arg(Rows.join(QString())));
}

QString TDocRender::WriteFixedPage(const QString& OutputFolder, const QString& BaseName, const QString& Caption,
                                   const QString& Body) {
  // A template may already have changed the colours, and Footer reads these members, so they are
  // set back to match the fixed style below.
  FooterLight = DefaultLight;
  FooterDark = DefaultDark;
  FooterNormal = DefaultNormal;
  // Caption is plain text and gets escaped, while Body goes in as it is. The declared charset has
  // to agree with the toUtf8 call below.
  const QString Page =
      QStringList{
          QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"),
          QStringLiteral("<html><head>"),
          QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"),
          QStringLiteral("<title>.  . . ..:[ Oquin ]:.. . .  .</title>"),
          QStringLiteral("<style type=\"text/css\">"),
          QStringLiteral("BODY { background-color: #6B7BB6; }"),
          QStringLiteral(".emptyhead { font-family: Trebuchet MS, Arial, Helvetica, sans-serif; font-size: 10pt; "
                         "font-weight: bold; color: white; text-decoration: none; padding: 2px 2px 2px 6px; "
                         "background-color: #8D9DD8; margin: 0px; border: #FFFFFF solid; "
                         "border-color: white white #495994; border-width: 1px 0px 1px; }"),
          QStringLiteral("</style></head>"),
          QStringLiteral("<body LEFTMARGIN=\"0\" TOPMARGIN=\"0\" BOTTOMMARGIN=\"0\" RIGHTMARGIN=\"0\">"),
          QStringLiteral("<div class=\"emptyhead\">%1</div>").arg(html(Caption)),
          QStringLiteral("<div style=\"font-family: Tahoma; font-size: 8pt; color: white\">%1</div>").arg(Body),
          Footer(),
      }
          .join(QStringLiteral("\r\n")) +
      QStringLiteral("\r\n");
  // BaseName is the complete file name here: no number or extension is added, so each call
  // replaces the same file.
  const QString File = withSlashOrRoot(OutputFolder) + BaseName;
  platform::makePrivateFolder(withSlashOrRoot(OutputFolder));
  platform::safeReplaceFile(File, Page.toUtf8());
  return File;
}
