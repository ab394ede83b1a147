#include "templates/FilenameToTagSubUnit.h"

void TDuplicates::Add(const QString& Key, const QString& Template) {
  Keys << Key;
  Templates << Template;
  ++Count;
}

QString TFilenameToTagSubClass::SettingsFileName() { return QStringLiteral("fn2tsettings.xml"); }
QString TFilenameToTagSubClass::TemplateID() { return QStringLiteral("#vt2fn2ttemplate"); }
QString TFilenameToTagSubClass::LoadListsErrorMessage() { return QStringLiteral("Error in Filename To Tag Load Lists!"); }

TFilenameToTagSubClass::TFilenameToTagSubClass(QObject* Owner, bool useFullPath, IMainForm* host)
    : QObject(Owner), UseFullPath(useFullPath), Host(host) {}
TFilenameToTagSubClass::~TFilenameToTagSubClass() = default;
void TFilenameToTagSubClass::LoadSettings() {}
bool TFilenameToTagSubClass::SaveSettings() { return false; }
void TFilenameToTagSubClass::SetFileName(const QString&) {}
bool TFilenameToTagSubClass::ApplyTemplate(const QString&) { return false; }
void TFilenameToTagSubClass::SetMatchMode(quint8) {}
QString TFilenameToTagSubClass::TemplateToRegExpr(const QString&) const { return {}; }
void TFilenameToTagSubClass::GetTemplateCodes(const QString&, QStringList& List) const { List.clear(); }
QString TFilenameToTagSubClass::StripName(const QString& Name) const { return Name; }
QRegularExpressionMatch TFilenameToTagSubClass::MatchTemplate(const QString&) { return {}; }
