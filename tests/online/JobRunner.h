#pragma once
// Helpers for the look-up job tests: running a job until it ends, collecting its status
// texts, watching it read its pages off the window's thread, pages at the download cap,
// picture bytes to serve, and the files a folder holds.

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QStringList>
#include <gtest/gtest.h>

#include "online/AbstractHttpThreadUnit.h"
#include "platform/http.h"
#include "support/off_thread_gate.h"
#include "support/picture_bytes.h"
#include "support/stub_http_server.h"

// Starts Job and waits for its end (a minute at most); the status texts sent go to *Statuses.
inline bool RunJob(TAbstractHttpThread* Job, QStringList* Statuses = nullptr) {
  if (Statuses)
    QObject::connect(Job, &TAbstractHttpThread::OnStatus, Job,
                     [Statuses](QObject*, const QString& Text) { Statuses->append(Text); });
  QSignalSpy done(Job, &TAbstractHttpThread::OnTerminate);
  Job->Start();
  const bool ended = done.wait(60000);
  EXPECT_TRUE(ended) << "the job did not end";
  EXPECT_EQ(done.count(), 1);
  return ended;
}

// Starts Job and holds each of the first Reads pages it reads at the gate in turn: while a
// page is held, it is being read off the window's thread, the window's thread answers
// events, and the look-up has gone no further (no new request to Server, no end). Each is
// then let go; the job must end after the last.
inline void ExpectEachPageReadOffTheWindowsThread(TAbstractHttpThread* Job, StubHttpServer& Server, int Reads) {
  OffThreadGate gate;
  QSignalSpy done(Job, &TAbstractHttpThread::OnTerminate);
  Job->Start();
  for (int read = 1; read <= Reads; ++read) {
    ASSERT_TRUE(gate.WaitHeld(read)) << "page " << read << " was not read off the window's thread";
    EXPECT_FALSE(gate.OnWindowThread()) << "page " << read;
    const qsizetype requests = Server.requests.size();
    EXPECT_TRUE(AnswersEvents()) << "page " << read;
    EXPECT_EQ(Server.requests.size(), requests) << "the look-up went on before page " << read << " was read";
    EXPECT_EQ(done.count(), 0) << "page " << read;
    gate.ReleaseOne();
  }
  ASSERT_TRUE(done.wait(60000)) << "the job did not end";
  EXPECT_EQ(gate.Held(), Reads);
}

// Content after as much filler (elements left open, line breaks) as takes the page to just
// under the download cap.
inline QByteArray AtTheDownloadCap(const QByteArray& Content) {
  const QByteArray unit = "<font class=smallFont>filler<br>\n";
  const qsizetype room = platform::HttpRequest::kMaxPageBytes - Content.size() - 64;
  return unit.repeated(room / unit.size()) + Content;
}

// The names of the files in Folder and every folder below it, relative to Folder.
inline QStringList FilesIn(const QString& Folder) {
  QStringList out;
  QDir dir(Folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) out << name;
  for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    for (const QString& name : FilesIn(Folder + u'/' + sub)) out << sub + u'/' + name;
  return out;
}

// Lets queued events run for a short while (to see that nothing arrives late).
inline void Settle(int Ms = 200) {
  QSignalSpy never(QCoreApplication::instance(), &QObject::destroyed);
  never.wait(Ms);
}
