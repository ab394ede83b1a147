#pragma once
// Helpers for the look-up job tests: running a job until it ends, collecting its status
// texts, picture bytes to serve, and the files a folder holds.

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QStringList>
#include <gtest/gtest.h>

#include "online/AbstractHttpThreadUnit.h"
#include "support/picture_bytes.h"

// Starts Job and waits (bounded) for its end; the status texts sent go to *Statuses.
inline bool RunJob(TAbstractHttpThread* Job, QStringList* Statuses = nullptr) {
  if (Statuses)
    QObject::connect(Job, &TAbstractHttpThread::OnStatus, Job,
                     [Statuses](QObject*, const QString& Text) { Statuses->append(Text); });
  QSignalSpy done(Job, &TAbstractHttpThread::OnTerminate);
  Job->Start();
  const bool ended = done.wait(20000);
  EXPECT_TRUE(ended) << "the job did not end";
  EXPECT_EQ(done.count(), 1);
  return ended;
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
