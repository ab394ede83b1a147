#include "core/KZRNodeData.h"

#include <QStringBuilder>

QString TKZRNodeData::FullPath() const {
  if (Path.isEmpty() || Path.endsWith(QLatin1Char('/'))) return Path + FileName;
  return Path % QLatin1Char('/') % FileName;  // one allocation: a list's every row asks
}
