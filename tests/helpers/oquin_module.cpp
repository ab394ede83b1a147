// A loadable module made from the renderer's target alone, as the media-player plug-in is:
// it renders one file with the given settings and gives back the page's path.
#include <cstring>

#include "oquin/DocRenderUnit.h"

extern "C" __attribute__((visibility("default"))) int oquin_module_render(const char* file, const char* plugins,
                                                                        const char* language, const char* work,
                                                                        const char* index, char* page, int size) {
  TDocRender r(QString::fromUtf8(file), QStringLiteral("ISO-8859-1"), QString::fromUtf8(plugins),
               QString::fromUtf8(language), QString::fromUtf8(work), QString::fromUtf8(index));
  const QByteArray result = r.Render(QString::fromUtf8(work), QStringLiteral("gen")).toUtf8();
  if (result.isEmpty() || result.size() >= size) return 0;
  std::memcpy(page, result.constData(), size_t(result.size()) + 1);
  return 1;
}
