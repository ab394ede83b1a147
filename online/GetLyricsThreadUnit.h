#pragma once
// One request of the lyrics search: mode 0 reads a search result page (and at most ten
// nested result pages it links to) and delivers each hit through OnResult(title, link);
// mode 1 reads a lyrics page and delivers its text with an empty link. Hits that link to
// the advertising host are left out. Requests go through the configured proxy. Pages are
// read on a thread of Qt's pool (see OffThreadWork.h); the results come back to the job on
// its own thread, and never after abort() or the job's end.

#include <QStringList>
#include <vector>

#include "online/AbstractHttpThreadUnit.h"
#include "online/PageText.h"

class TGetLyricsThread : public TAbstractHttpThread {
  Q_OBJECT
 public:
  static constexpr int kMaxNestedPages = 10;
  // Hits delivered in one turn of the event loop.
  static constexpr int kHitsPerTurn = 256;

  // Site: the lyrics site's base address; AdHost: the advertising host (may be empty).
  TGetLyricsThread(int Mode, const QString& Site, const QString& AdHost, const platform::HttpProxy& Proxy,
                   QObject* Owner);

  int Mode;
  QString ResultTitle;
  QString ResultLink;

  // The lyrics text of a lyrics page; empty when the page has none.
  static QString ParseLyrics(const QString& Page);

  struct THit {
    QString Title;  // the link's text, " - " and the hit's note (its artist) when it has one
    QString Link;
  };
  // The hits of a result page in page order: every link after "Search results for".
  static std::vector<THit> ResultHits(const QString& Page);
  static std::vector<THit> ResultHits(const TPageText& Page);

 signals:
  void OnResult(QObject* Sender, const QString& Title, const QString& Link);

 protected:
  void Execute() override;
  void Work(qint64 Received, qint64 Expected) override;
  QString PassStatus() const override { return QStringLiteral("Querying"); }

 private:
  // Delivers the hits from next_ on until the list ends or a nested page must be fetched.
  void ContinueList();
  void Deliver(const QString& Title, const QString& Link);
  void Done();

  QString site_;
  QString adHost_;
  std::vector<THit> hits_;
  size_t next_ = 0;
  int nested_ = 0;
};
