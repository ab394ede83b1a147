/*
 * Shows a local page and decides what a clicked link does. The browser reports clicks instead of
 * following them; the frame hands web links to the desktop and sends local ones back through
 * Navigate, the same path the first page takes.
 */
#include "oquin/OquinViewFrameUnit.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QVBoxLayout>

QVariant TOquinBrowser::loadResource(int type, const QUrl& name) {
  const QUrl Url = name.isRelative() ? source().resolved(name) : name;
  // An address still without a scheme, as when no page is loaded to resolve it against, goes on to
  // the base class.
  if (!Url.isLocalFile() && !Url.scheme().isEmpty()) return {};
  return QTextBrowser::loadResource(type, Url);
}

TOquinViewFrame::TOquinViewFrame(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OquinViewFrame"));
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  OquinWebBrowser = new TOquinBrowser(this);
  OquinWebBrowser->setObjectName(QStringLiteral("OquinWebBrowser"));
  OquinWebBrowser->setOpenLinks(false);
  OquinWebBrowser->setOpenExternalLinks(false);
  Layout->addWidget(OquinWebBrowser);
  connect(OquinWebBrowser, &QTextBrowser::anchorClicked, this, &TOquinViewFrame::LinkClicked);
}

void TOquinViewFrame::Navigate(const QString& Path) {
  // Recorded before the checks, so it holds the requested path even when nothing is shown.
  LastAddress_ = Path;
  if (Path.isEmpty() || !QFileInfo(Path).isFile()) return;
  const QUrl Url = QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath());
  // Page names repeat from one file to the next: the same name must be read again.
  if (OquinWebBrowser->source() == Url) OquinWebBrowser->reload();
  else OquinWebBrowser->setSource(Url);
}

// Links with any other scheme are ignored.
void TOquinViewFrame::LinkClicked(const QUrl& Url) {
  const QString Scheme = Url.scheme().toLower();
  if (Scheme == QLatin1String("http") || Scheme == QLatin1String("https")) QDesktopServices::openUrl(Url);
  else if (Url.isLocalFile()) Navigate(Url.toLocalFile());
}
