#pragma once
// Another program that writes into a file in place while this one saves it, as a tagger
// does (it opens the file, reads it, seeks and writes its change, closes it), driven line by
// line from the test: python3 (Debian's, with mutagen for the read-backs) in a process of its
// own. Every answer is a line it prints once its work is done; the waits for them end at the
// shared event ceiling.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <optional>

class OtherWriter {
 public:
  OtherWriter();
  ~OtherWriter();
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;

  // Whether the program runs (python3 with mutagen); a test fails without it.
  bool running() const { return running_; }

  // Writes `bytes` at the start of `path` (open, seek, write, close); true once written.
  bool poke(const QString& path, const QByteArray& bytes);
  // Opens `path` for writing and keeps it open; true once it is open.
  bool hold(const QString& path);
  // Writes `bytes` at the start of the file held, through the handle opened then, and closes
  // it; true once written.
  bool release(const QByteArray& bytes);

  // After `delayUs` microseconds, writes `value` (six digits) as the value of the file's tag
  // field OTHER: after "OTHER\0" (an ID3v2 TXXX frame in Latin-1) or "OTHER=" (a Vorbis
  // comment, its Ogg page's checksum made anew), found in the file as read. Returns at once;
  // wrote() waits for the write's end.
  void writeFieldAfter(const QString& path, int delayUs, const QByteArray& value);
  // The end of that write: true when it was written, false when the field was not found or
  // the program gave no answer.
  bool wrote();

  // The values of the file's fields OTHER and title as mutagen reads them (ID3v2 TXXX:OTHER
  // and TIT2, or the Vorbis comments), as {other, title}; nullopt when it cannot read them.
  std::optional<std::pair<QString, QString>> fields(const QString& path);

 private:
  QByteArray ask(const QByteArray& command);
  void send(const QByteArray& command);
  QByteArray answer();

  QProcess process_;
  bool running_ = false;
};
