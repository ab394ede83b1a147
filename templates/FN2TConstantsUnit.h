#pragma once
// The built-in filename-to-tag templates and the folder prefixes of full-path reading.
// The order of the templates decides ties between equally good matches.

#include <QStringList>

// The 99 built-in templates, best first.
const QStringList& BuiltInTemplates();
// "%alb/", "%art/", "%art - %alb/": put before the built-in templates when whole paths are read.
const QStringList& FolderPrefixes();
