#pragma once
// The cover pictures the summary panel shows: which attached picture of a file's ID3v2 tag
// stands for a picture type, its bytes as stored, and the extension those bytes really
// have. Widget-free, so the panel's picture rules are tested without windows.

#include <QByteArray>
#include <QString>
#include <optional>

class TMP3Object;

struct TSummaryPicture {
  int Index = -1;       // the picture's index among the tag's attached pictures
  QString Description;  // as stored; may be empty
  QString Extension;    // the extension of the format the bytes are in ("bin" when none is known)
  QByteArray Data;      // the picture's bytes as stored in the tag
};

// Loads only the ID3v2 tag of FileName (no other tag, no stream information).
bool LoadPictureTag(TMP3Object& Object, const QString& FileName);

// The first attached picture of PictureType in Object's loaded tag; nullopt when there is
// none, or when its bytes cannot be read from the file any more.
std::optional<TSummaryPicture> FindSummaryPicture(const TMP3Object& Object, int PictureType);

// Writes Data into a new file "~pic<random>.<Extension>" in Folder (never over an existing
// file; the session clean-up removes it at exit). The new path, or empty on failure.
QString WriteTemporaryPicture(const QString& Folder, const TSummaryPicture& Picture);

// Writes Data as the whole of FileName, replacing it only once every byte is written.
bool SavePictureFile(const QString& FileName, const QByteArray& Data, QString* Error = nullptr);
