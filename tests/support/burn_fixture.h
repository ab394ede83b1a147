#pragma once
// What the burner's tests share: a small tree of files to burn (two folders, one with a
// sub-folder, and a loose file, with accented names), the peers that read a written image
// back (bsdtar extracts it, isoinfo reads its volume descriptor), and a recording fake
// drive that stands in for hardware.

#include <QDir>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

#include "file_bytes.h"
#include "peer_process.h"
#include "qstring_print.h"
#include "platform/burner.h"

struct BurnTree {
  QString Root;
  QString FolderA, FolderB, LooseFile;
  QStringList Items() const { return {FolderA, FolderB, LooseFile}; }
};

// Writes the tree under Root: "Café Album/01 - Été.mp3", "Café Album/Disc 2/02 - Noël.ogg",
// "Second/track.mp3" and the loose file "Loose é.mp3", each with its own bytes.
inline BurnTree MakeBurnTree(const QString& Root) {
  BurnTree Tree{Root, Root + QStringLiteral("/Café Album"), Root + QStringLiteral("/Second"),
                Root + QStringLiteral("/Loose é.mp3")};
  writeFile(Tree.FolderA + QStringLiteral("/01 - Été.mp3"), QByteArray(70000, 'a') + "end-a");
  writeFile(Tree.FolderA + QStringLiteral("/Disc 2/02 - Noël.ogg"), QByteArray(3000, 'b') + "end-b");
  writeFile(Tree.FolderB + QStringLiteral("/track.mp3"), QByteArray(5000, 'c'));
  writeFile(Tree.LooseFile, QByteArray("loose bytes"));
  return Tree;
}

// Every file below Folder with its bytes, by its path relative to Folder.
inline std::map<QString, QByteArray> FilesBelow(const QString& Folder) {
  std::map<QString, QByteArray> Files;
  QDir Dir(Folder);
  const auto walk = [&](const auto& self, const QString& Sub) -> void {
    QDir Here(Folder + QLatin1Char('/') + Sub);
    for (const QFileInfo& Info : Here.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      const QString Relative = Sub.isEmpty() ? Info.fileName() : Sub + QLatin1Char('/') + Info.fileName();
      if (Info.isDir())
        self(self, Relative);
      else
        Files[Relative] = readFileBytes(Info.filePath());
    }
  };
  walk(walk, QString());
  return Files;
}

// Extracts the image with bsdtar into Target; a missing bsdtar fails the test.
inline void ExtractImage(const QString& Image, const QString& Target) {
  QDir().mkpath(Target);
  const PeerResult Result = runProgram(QStringLiteral("/usr/bin/bsdtar"), {QStringLiteral("-xf"), Image, QStringLiteral("-C"), Target});
  ASSERT_TRUE(Result.ran) << "bsdtar (libarchive-tools) is needed";
  ASSERT_EQ(Result.exitCode, 0) << Result.err.toStdString();
}

// The primary volume descriptor's volume id as isoinfo reads it; a missing isoinfo fails.
inline QString ImageVolumeId(const QString& Image) {
  const PeerResult Result = runProgram(QStringLiteral("/usr/bin/isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), Image});
  EXPECT_TRUE(Result.ran) << "isoinfo (genisoimage) is needed";
  for (const QString& Line : Result.out.split(QLatin1Char('\n')))
    if (Line.startsWith(QLatin1String("Volume id:"))) return Line.mid(10).trimmed();
  return QStringLiteral("<none>");
}

// A drive that records what it was asked and finishes at once (or fails, or waits for
// Cancel). It reads nothing from the image.
struct RecordingDrive final : platform::burner::Drive {
  struct Log {
    qint64 Free = 700ll * 1024 * 1024;
    bool HangUntilCancel = false;
    int Writes = 0;
    platform::burner::WriteSettings Settings;
    qint64 ImageSize = 0;
    bool Cancelled = false;
    int Releases = 0;
    bool Ejected = false;
  };
  explicit RecordingDrive(Log& L) : log(L) {}
  qint64 FreeBytes() override { return log.Free; }
  bool Write(platform::burner::DiscImage& Image, const platform::burner::WriteSettings& Settings, QString&) override {
    ++log.Writes;
    log.Settings = Settings;
    log.ImageSize = Image.Size();
    return true;
  }
  platform::burner::BurnStatus Status() override {
    platform::burner::BurnStatus S;
    if (log.HangUntilCancel && !log.Cancelled) return S;
    S.State = log.Cancelled ? platform::burner::BurnState::Failed : platform::burner::BurnState::Done;
    S.BytesWritten = log.ImageSize;
    return S;
  }
  void Cancel() override { log.Cancelled = true; }
  void Release(bool Eject) override {
    ++log.Releases;
    log.Ejected = Eject;
  }
  Log& log;
};

// Drives for the scan: the listed ones; Grab gives recording drives, or libburn's own for
// a "stdio:" device when RealImageFiles is set.
struct FakeDriveSource final : platform::burner::DriveSource {
  QList<platform::burner::DriveInfo> Listed;
  RecordingDrive::Log Log;
  QStringList Grabbed;
  bool RealImageFiles = false;
  platform::burner::DriveSource* Previous;
  FakeDriveSource() : Previous(platform::burner::setDrives(this)) {}
  ~FakeDriveSource() override { platform::burner::setDrives(Previous); }
  QList<platform::burner::DriveInfo> Scan() override { return Listed; }
  std::unique_ptr<platform::burner::Drive> Grab(const QString& Device, QString& Error) override {
    Grabbed << Device;
    if (RealImageFiles && platform::burner::IsImageFileDevice(Device)) {
      return platform::burner::systemDrives().Grab(Device, Error);
    }
    return std::make_unique<RecordingDrive>(Log);
  }
};
