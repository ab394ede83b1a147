#include "templates/FilenameToTagSubUnit.h"

#include <libxml/xmlsave.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "platform/dialogs.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"
#include "platform/xml.h"
#include "tags/LibraryHelpers.h"
#include "templates/FN2TConstantsUnit.h"
#include "templates/GenericToolAccessorUnit.h"

namespace {

// The option names of the settings file, in the order the lists are written.
const QString kReplaceOriginal = QStringLiteral("FN2T Replace Original Words");
const QString kReplaceReplacement = QStringLiteral("FN2T Replace Replacement Words");
const QString kUserTemplate = QStringLiteral("FN2T User Defined Template");
const QString kRemoveWords = QStringLiteral("FN2T Remove Words");
const QString kRemoveLastWords = QStringLiteral("FN2T Remove Last Words");
// A replace word (or replacement) that is one blank is kept as this text in the file.
const QString kSpace = QStringLiteral("%space");

// A settings file is a few lists of words; anything this large is not one.
constexpr qint64 kMaxSettingsFileSize = 16 * 1024 * 1024;

// One capture of a text code: any first character but those that separate the parts of a
// path or cannot be in a file name, then letters of every script (with their combining
// marks), digits, blanks and the punctuation names usually hold. No capture ever holds a
// "/" or a "\", so none crosses a folder boundary.
const QString kTextGroup = QString::fromUtf8(R"(([^\\/:?*<>|][@,_\p{L}\p{M}¿`´'\d\s\-\.\+\&\!()]*))");
const QString kDigitsGroup = QStringLiteral(R"(([\d]+))");
const QString kYearGroup = QStringLiteral(R"(([\d]{4}))");

// The 15 codes with the group each becomes, in the order the expression builder replaces them.
struct CodeGroup {
  QLatin1String Code;
  const QString& Group;
};
const CodeGroup kCodeGroups[] = {
    {QLatin1String("%art"), kTextGroup},   {QLatin1String("%far"), kTextGroup},   {QLatin1String("%tit"), kTextGroup},
    {QLatin1String("%sti"), kTextGroup},   {QLatin1String("%rmx"), kTextGroup},   {QLatin1String("%com"), kTextGroup},
    {QLatin1String("%alb"), kTextGroup},   {QLatin1String("%ctr"), kDigitsGroup}, {QLatin1String("%ttr"), kDigitsGroup},
    {QLatin1String("%ccd"), kDigitsGroup}, {QLatin1String("%tcd"), kDigitsGroup}, {QLatin1String("%rcy"), kYearGroup},
    {QLatin1String("%rly"), kYearGroup},   {QLatin1String("%bpm"), kDigitsGroup}, {QLatin1String("%del"), kTextGroup},
};

bool IsCode(QStringView Text) {
  for (const CodeGroup& c : kCodeGroups)
    if (Text == c.Code) return true;
  return false;
}

// The codes that became capture groups, in the order of their groups. For a template whose
// every "%" starts one of the 15 codes this is GetTemplateCodes; a stray "%" (literal text
// in the expression) then does not shift the captures after it onto the wrong fields.
QStringList CaptureCodes(const QString& Template) {
  QStringList codes;
  for (qsizetype i = 0; (i = Template.indexOf(u'%', i)) >= 0;) {
    const QStringView code = QStringView(Template).mid(i, 4);
    if (IsCode(code)) {
      codes << code.toString();
      i += 4;
    } else {
      ++i;
    }
  }
  return codes;
}

// ASCII letters in upper case, every other character as it is.
QString FoldAscii(const QString& Text) {
  QString folded = Text;
  for (QChar& c : folded)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 0x20);
  return folded;
}

QString FromFileWord(const QString& Text) { return Text == kSpace ? QStringLiteral(" ") : Text; }
QString ToFileWord(const QString& Text) { return Text == QLatin1String(" ") ? kSpace : Text; }

// The "Template Path" setting, through the main window's settings store when it has one.
QString TemplateFolder(IMainForm* Host) {
  TStandardDatabaseDataModule* module = Host ? Host->GetStandardDataModule() : nullptr;
  if (module && module->RegVantor) return module->RegVantor->GetFN2TTemplatePath();
  TRegVantor settings;
  return settings.GetFN2TTemplatePath();
}

}  // namespace

void TRememberedTemplates::Add(const QString& Key, const QString& Template) {
  Keys << Key;
  Templates << Template;
  ++Count;
}

QString TFilenameToTagSubClass::SettingsFileName() { return QStringLiteral("fn2tsettings.xml"); }
QString TFilenameToTagSubClass::TemplateID() { return QStringLiteral("#vt2fn2ttemplate"); }
QString TFilenameToTagSubClass::LoadListsErrorMessage() { return QStringLiteral("Error in Filename To Tag Load Lists!"); }

TFilenameToTagSubClass::TFilenameToTagSubClass(QObject* Owner, bool useFullPath, IMainForm* host)
    : QObject(Owner), Host(host) {
  SetMatchMode(0);
  SettingsFolder = TRegVantor::AddTrailingBackslash(TemplateFolder(Host));
  UseFullPath = useFullPath;
  LoadSettings();
}

TFilenameToTagSubClass::~TFilenameToTagSubClass() {
  // Only a file that was read is written back: a damaged one stays for the user to mend.
  if (WriteBackOnDestroy && LoadSucceeded && !SaveSettings())
    platform::dialogs().ShowMessage(QStringLiteral("The filename to tag settings could not be saved.\r\r%1")
                                        .arg(LastSettingsError));
}

// ---- Settings file --------------------------------------------------------------------

void TFilenameToTagSubClass::LoadSettings() {
  ReplaceWords.clear();
  ReplacementWords.clear();
  UserTemplates.clear();
  RemoveWords.clear();
  RemoveLastWords.clear();
  BuiltInCandidates.clear();
  LastSettingsError.clear();

  LoadSucceeded = LoadSettingsFile();
  if (!LoadSucceeded) {
    // Nothing half read: the lists stay empty, and the file is left as it is.
    ReplaceWords.clear();
    ReplacementWords.clear();
    UserTemplates.clear();
    RemoveWords.clear();
    RemoveLastWords.clear();
    platform::dialogs().MessageDlg(LoadListsErrorMessage(), platform::MsgType::Information, platform::MsgButton::OK);
  }
  LoadBuiltInCandidates();
  Candidates = UserTemplates + BuiltInCandidates;
}

bool TFilenameToTagSubClass::LoadSettingsFile() {
  const QString path = SettingsFolder + SettingsFileName();
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return true;  // nothing saved yet: empty lists

  const auto fail = [this, &path](const QString& why) {
    LastSettingsError = QStringLiteral("%1: %2").arg(path, why);
    return false;
  };
  QFile file(path);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("the file cannot be read"));
  const QByteArray data = file.read(kMaxSettingsFileSize + 1);
  if (data.size() > kMaxSettingsFileSize) return fail(QStringLiteral("the file is too large"));
  const platform::xml::Ptr<xmlDoc> doc = platform::xml::parseUntrusted(data);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root) return fail(QStringLiteral("the file is not well-formed XML"));
  TXMLTemplateType document(root);
  if (document.GetId() != TemplateID()) return fail(QStringLiteral("the file holds no filename to tag settings"));

  TXMLOptionsType options = document.GetOptions();
  for (int i = 0, count = options.GetCount(); i < count; ++i) {
    const TXMLOptionType option = options.GetItem(i);
    const QString name = option.GetName();
    const QString text = option.GetText();
    if (name == kReplaceOriginal)
      ReplaceWords << FromFileWord(text);
    else if (name == kReplaceReplacement)
      ReplacementWords << FromFileWord(text);
    else if (name == kUserTemplate)
      UserTemplates << text;
    else if (name == kRemoveWords)
      RemoveWords << text;
    else if (name == kRemoveLastWords)
      RemoveLastWords << text;
  }
  return true;
}

void TFilenameToTagSubClass::LoadBuiltInCandidates() {
  BuiltInCandidates.clear();
  if (!UseFullPath) {
    BuiltInCandidates = BuiltInTemplates();
    return;
  }
  QStringList codes;
  for (const QString& prefix : FolderPrefixes()) {
    GetTemplateCodes(prefix, codes);
    for (const QString& t : BuiltInTemplates()) {
      const bool holdsPrefixCode =
          std::any_of(codes.cbegin(), codes.cend(), [&t](const QString& code) { return t.contains(code); });
      if (!holdsPrefixCode) BuiltInCandidates << prefix + t;
    }
  }
}

bool TFilenameToTagSubClass::SaveSettings() {
  const QString path = SettingsFolder + SettingsFileName();
  const auto fail = [this, &path](const QString& why) {
    LastSettingsError = QStringLiteral("%1: %2").arg(path, why);
    return false;
  };
  if (!LoadSucceeded) return fail(QStringLiteral("the file was not read, so it is not replaced"));

  const struct {
    const QString& Name;
    const QStringList& List;
    QString (*ToFile)(const QString&);
  } lists[] = {
      {kReplaceOriginal, ReplaceWords, ToFileWord},   {kReplaceReplacement, ReplacementWords, ToFileWord},
      {kUserTemplate, UserTemplates, nullptr},        {kRemoveWords, RemoveWords, nullptr},
      {kRemoveLastWords, RemoveLastWords, nullptr},
  };
  platform::xml::Ptr<xmlDoc> doc(TXMLTemplateType::NewDocument());
  TXMLTemplateType document(xmlDocGetRootElement(doc.get()));
  document.SetId(TemplateID());
  TXMLOptionsType options = document.GetOptions();
  for (const auto& l : lists)
    for (const QString& entry : l.List) {
      // Written anyway, such a text would make a file that no reader accepts.
      if (!platform::xml::isXmlText(entry))
        return fail(QStringLiteral("the entry \"%1\" holds a character XML does not allow").arg(entry));
      TXMLOptionType option = options.Add();
      option.SetName(l.Name);
      option.SetText(l.ToFile ? l.ToFile(entry) : entry);
    }

  // The root element alone, one element a line, indented; UTF-8 without a declaration.
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
  xmlSaveCtxt* save = buffer ? xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL) : nullptr;
  if (!save) return fail(QStringLiteral("out of memory"));
  const long written = xmlSaveTree(save, xmlDocGetRootElement(doc.get()));
  if (xmlSaveClose(save) < 0 || written < 0) return fail(QStringLiteral("the settings could not be put into XML"));
  QByteArray data(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
  if (!data.endsWith('\n')) data += '\n';

  if (!QDir().mkpath(SettingsFolder)) return fail(QStringLiteral("the folder cannot be created"));
  QString error;
  platform::SaveNotes notes;
  if (!platform::safeWriteFile(path, data, &error, &notes)) return fail(error);
  // Nothing else is said of a save that went through, so what it could not keep is said alone.
  platform::warnSavedFileNotes(path, notes);
  return true;
}

// ---- Names and templates ------------------------------------------------------------

void TFilenameToTagSubClass::SetFileName(const QString& FileName) {
  const qsizetype n = FileName.size();
  NameWithoutExtension = (n >= 4 && FileName.at(n - 4) == u'.') ? FileName.left(n - 4) : FileName;
  StrippedName = StripName(NameWithoutExtension);
}

QString TFilenameToTagSubClass::StripName(const QString& Name) const {
  QString name = Name;
  for (const QString& word : RemoveWords)
    if (!word.isEmpty()) name.remove(word, Qt::CaseSensitive);
  for (const QString& word : RemoveLastWords) {
    if (word.isEmpty()) continue;
    const qsizetype first = FoldAscii(name).indexOf(FoldAscii(word));
    if (first >= 0 && first == name.size() - word.size()) name.chop(word.size());
  }
  // A word without a replacement (a file edited by hand) is left alone.
  for (qsizetype i = 0; i < ReplaceWords.size() && i < ReplacementWords.size(); ++i)
    if (!ReplaceWords.at(i).isEmpty()) name.replace(ReplaceWords.at(i), ReplacementWords.at(i), Qt::CaseSensitive);
  return name;
}

QString TFilenameToTagSubClass::TemplateToRegExpr(const QString& Template) const {
  QString expr = Template;
  expr.replace(u'\\', QLatin1String(R"(\\)"));
  for (const char16_t c : {u'.', u'[', u']', u'(', u')'}) expr.replace(QChar(c), QLatin1String("\\") + QChar(c));
  for (const CodeGroup& c : kCodeGroups) expr.replace(c.Code, c.Group);
  return expr;
}

void TFilenameToTagSubClass::GetTemplateCodes(const QString& Template, QStringList& List) const {
  List.clear();
  for (qsizetype i = 0; (i = Template.indexOf(u'%', i)) >= 0; i += 4) List << Template.mid(i, 4);
}

void TFilenameToTagSubClass::SetMatchMode(quint8 Mode) {
  MatchMode = Mode;
  if (Mode == 0 || Mode == 1) Compiled.clear();
  if (Mode == 0) {
    RegExpr.setPatternOptions(QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    Anchored = false;
  } else if (Mode == 1) {
    RegExpr.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    Anchored = true;
  }
}

QRegularExpressionMatch TFilenameToTagSubClass::MatchTemplate(const QString& Template) {
  // Searches try the same candidates for every name: each is compiled once per match mode.
  auto compiled = Compiled.find(Template);
  if (compiled == Compiled.end()) {
    RegExpr.setPattern(TemplateToRegExpr(Template));
    RegExpr.optimize();
    compiled = Compiled.insert(Template, RegExpr);
  }
  if (!compiled->isValid()) return {};
  return compiled->match(StrippedName, 0, QRegularExpression::NormalMatch,
                         Anchored ? QRegularExpression::AnchorAtOffsetMatchOption : QRegularExpression::NoMatchOption);
}

// ---- Applying a template --------------------------------------------------------------

void TFilenameToTagSubClass::ClearFields() {
  for (QString* f : {&Artist, &Album, &Title, &Subtitle, &Remix, &Comment, &FeaturedArtist, &CurrentTrack,
                     &TotalTracks, &CurrentCD, &TotalCDs, &ReleaseYear, &RecordingYear, &BPM, &DeletedText})
    f->clear();
}

bool TFilenameToTagSubClass::ApplyTemplate(const QString& Template) {
  if (Template.isEmpty()) return false;
  ClearFields();
  const QRegularExpressionMatch match = MatchTemplate(Template);
  if (!match.hasMatch()) return false;
  const QStringList codes = CaptureCodes(Template);
  for (int k = 1; k <= match.lastCapturedIndex() && k <= codes.size(); ++k) StoreCapture(codes.at(k - 1), match.captured(k));
  return true;
}

void TFilenameToTagSubClass::StoreCapture(const QString& Code, const QString& Text) {
  const struct {
    QLatin1String Code;
    QString* Field;
  } texts[] = {
      {QLatin1String("%art"), &Artist},  {QLatin1String("%far"), &FeaturedArtist}, {QLatin1String("%tit"), &Title},
      {QLatin1String("%sti"), &Subtitle}, {QLatin1String("%rmx"), &Remix},         {QLatin1String("%com"), &Comment},
      {QLatin1String("%alb"), &Album},    {QLatin1String("%del"), &DeletedText},
  };
  for (const auto& t : texts)
    if (Code == t.Code) {
      *t.Field += Trim(Text);
      return;
    }
  if (Code == QLatin1String("%ctr")) {
    // Three digits or more: the first is the disc ("101" is disc 01, track 01; "003" has no disc).
    if (Text.size() <= 2) {
      CurrentTrack += Text;
    } else {
      CurrentCD = Text.at(0) == u'0' ? QString() : QLatin1String("0") + Text.at(0);
      CurrentTrack += Text.mid(1);
    }
  } else if (Code == QLatin1String("%ttr")) {
    TotalTracks = Text;
  } else if (Code == QLatin1String("%ccd")) {
    CurrentCD += Text;
  } else if (Code == QLatin1String("%tcd")) {
    TotalCDs += Text;
  } else if (Code == QLatin1String("%bpm")) {
    BPM = Text;
  } else if (Code == QLatin1String("%rly")) {
    ReleaseYear = Text;
  } else if (Code == QLatin1String("%rcy")) {
    RecordingYear = Text;
  }
}
