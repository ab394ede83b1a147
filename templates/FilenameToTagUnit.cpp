#include "templates/FilenameToTagUnit.h"

QString TFilenameToTag::AbortResult() { return QStringLiteral("ABORT"); }

TFilenameToTag::TFilenameToTag(QObject* Owner, bool UseFullPath, IMainForm* Host)
    : TFilenameToTagSubClass(Owner, UseFullPath, Host) {}

QString TFilenameToTag::FindBestTemplate(bool) { return {}; }
