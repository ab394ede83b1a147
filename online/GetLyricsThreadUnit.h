#pragma once
// One request of the lyrics search: mode 0 reads a search result page (and at most ten
// nested result pages it links to) and delivers each hit through OnResult(title, link);
// mode 1 reads a lyrics page and delivers its text with an empty link. Hits that link to
// the advertising host are left out. Requests go through the configured proxy.

#include <QStringList>

#include "online/AbstractHttpThreadUnit.h"

class TGetLyricsThread : public TAbstractHttpThread {
  Q_OBJECT
 public:
  static constexpr int kMaxNestedPages = 10;

  // Site: the lyrics site's base address; AdHost: the advertising host (may be empty).
  TGetLyricsThread(int Mode, const QString& Site, const QString& AdHost, const platform::HttpProxy& Proxy,
                   QObject* Owner);

  int Mode;
  QString ResultTitle;
  QString ResultLink;

  // The lyrics text of a lyrics page; empty when the page has none.
  static QString ParseLyrics(const QString& Page);

 signals:
  void OnResult(QObject* Sender, const QString& Title, const QString& Link);

 protected:
  void Execute() override;
  void Work(qint64 Received, qint64 Expected) override;
  QString PassStatus() const override { return QStringLiteral("Querying"); }

 private:
  // Walks the hits in list_ until the text is used up or a nested page must be fetched.
  void ContinueList();
  // Delivers the hits of one nested page; its own nested links are skipped.
  void ReadNestedPage(QString Text);
  // Takes the next hit off the front of Text; false when there is none left.
  bool NextHit(QString& Text, QString& Title, QString& Link);
  static QString ResultsOf(const QString& Page);
  void Deliver(const QString& Title, const QString& Link);
  void Done();

  QString site_;
  QString adHost_;
  QString list_;
  int nested_ = 0;
};
