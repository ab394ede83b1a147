// Renders one file again and again into a shared work folder and checks, after every
// render, that the page it got shows its own file's title. Exit code 0 when every page did.
// Arguments: file title plugins language work index count
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "oquin/DocRenderUnit.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() != 8) return 2;
  for (int i = 0; i < a.at(7).toInt(); ++i) {
    TDocRender r(a.at(1), QStringLiteral("ISO-8859-1"), a.at(3), a.at(4), a.at(5), a.at(6));
    const QString page = r.Render(a.at(5), QStringLiteral("vt2plk40"));
    QFile f(page);
    if (page.isEmpty() || !f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "no page: %s\n", qPrintable(r.LastError));
      return 1;
    }
    if (!QString::fromUtf8(f.readAll()).contains(a.at(2))) {
      std::fprintf(stderr, "page %s shows another file\n", qPrintable(page));
      return 1;
    }
  }
  return 0;
}
