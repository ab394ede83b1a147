#include "core/KZRNodeData.h"

QString TKZRNodeData::FullPath() const {
  if (Path.isEmpty() || Path.endsWith(QLatin1Char('/'))) return Path + FileName;
  return Path + QLatin1Char('/') + FileName;
}
