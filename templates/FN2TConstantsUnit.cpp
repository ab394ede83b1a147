/*
 * Serves two constant string lists by reference, each built once on its first call.
 */
#include "templates/FN2TConstantsUnit.h"

const QStringList& BuiltInTemplates() {
  static const QStringList list;
  return list;
}
const QStringList& FolderPrefixes() {
  static const QStringList list{QStringLiteral("%alb/"), QStringLiteral("%art/"), QStringLiteral("%art - %alb/")};
  return list;
}
