#pragma once
// Stands in for the desktop in tests: installed as the handler of the given URL schemes, it
// records what the program asked the desktop to open instead of starting anything.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class DesktopRecorder : public QObject {
  Q_OBJECT
 public:
  explicit DesktopRecorder(QStringList schemes = {QStringLiteral("file")}) : schemes_(std::move(schemes)) {
    for (const QString& s : schemes_) QDesktopServices::setUrlHandler(s, this, "open");
  }
  ~DesktopRecorder() override {
    for (const QString& s : schemes_) QDesktopServices::unsetUrlHandler(s);
  }

  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened << url; }

 private:
  QStringList schemes_;
};
