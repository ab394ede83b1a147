#pragma once
// The view that shows the renderer's page: a text browser that runs no script and loads
// nothing but local files. Web links open in the desktop's browser; local links (the help
// page) open in the view itself.

#include <QString>
#include <QTextBrowser>
#include <QWidget>

class TOquinBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  using QTextBrowser::QTextBrowser;
  // Only local files; any other address (a remote picture in a tag) gives nothing.
  QVariant loadResource(int type, const QUrl& name) override;
};

class TOquinViewFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TOquinViewFrame(QWidget* parent = nullptr);

  // Shows the page at Path (a local file), reloading it when it is the page shown already.
  // Errors of the browser are swallowed.
  void Navigate(const QString& Path);
  QString LastAddress() const { return LastAddress_; }

  TOquinBrowser* OquinWebBrowser;

 private:
  void LinkClicked(const QUrl& Url);
  QString LastAddress_;
};
