/*
 * Drives a python child process that changes files while the test goes on, using one text line per
 * command on its standard input and one line per answer on its output. Most methods go through
 * ask, which sends and then waits for the answer; writeFieldAfter only sends, and wrote collects
 * its answer later. Answers carry no mark of their command and are matched by order alone, so
 * wrote must be called before the next command that asks.
 */
#include "support/other_writer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "support/event_wait.h"

namespace {

// The value overwrites as many bytes as it has itself, so it must be as long as the stored one. In
// an Ogg file the whole page is rewritten: its size is 27 header bytes, the segment table and the
// sum of that table, so two segments of 255 and 45 bytes give 27 + 2 + 300 = 329. The checksum is
// computed with its own four bytes set to zero.
const char* const kOtherWriterScript = R"PY(
import json, struct, sys, time

def crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table

TABLE = crc_table()

def ogg_crc(data):
    c = 0
    for b in data:
        c = ((c << 8) & 0xFFFFFFFF) ^ TABLE[((c >> 24) & 0xFF) ^ b]
    return c

def write_field(path, value):
    ogg = path.endswith(".ogg")
    marker = b"OTHER=" if ogg else b"OTHER\x00"
    with open(path, "r+b") as f:
        data = f.read()
        i = data.find(marker)
        if i < 0:
            return "nofield"
        at = i + len(marker)
        if ogg:
            page = data.rfind(b"OggS", 0, i)
            count = data[page + 26]
            size = 27 + count + sum(data[page + 27:page + 27 + count])
            body = bytearray(data[page:page + size])
            body[at - page:at - page + len(value)] = value
            body[22:26] = b"\0\0\0\0"
            body[22:26] = struct.pack("<I", ogg_crc(bytes(body)))
            f.seek(page)
            f.write(body)
        else:
            f.seek(at)
            f.write(value)
    return "ok"

def fields(path):
    if path.endswith(".ogg"):
        from mutagen.oggvorbis import OggVorbis
        f = OggVorbis(path)
        return {"other": f.get("other", [""])[0], "title": f.get("title", [""])[0]}
    from mutagen.id3 import ID3
    t = ID3(path)
    other = t.getall("TXXX:OTHER")
    return {"other": str(other[0].text[0]) if other else "", "title": str(t["TIT2"].text[0]) if "TIT2" in t else ""}

import mutagen.id3, mutagen.oggvorbis
print("ready", flush=True)
held = None
for line in sys.stdin:
    words = line.rstrip("\n").split(" ")
    what = words[0]
    path = bytes.fromhex(words[1]).decode() if len(words) > 1 and words[1] != "-" else ""
    try:
        if what == "poke":
            with open(path, "r+b") as f:
                f.seek(0)
                f.write(bytes.fromhex(words[2]))
            print("poked", flush=True)
        elif what == "hold":
            held = open(path, "r+b")
            print("held", flush=True)
        elif what == "release":
            held.seek(0)
            held.write(bytes.fromhex(words[2]))
            held.close()
            held = None
            print("released", flush=True)
        elif what == "field":
            time.sleep(int(words[2]) / 1e6)
            print("wrote " + write_field(path, words[3].encode()), flush=True)
        elif what == "read":
            print(json.dumps(fields(path)), flush=True)
    except Exception as e:
        print("failed " + repr(e).replace("\n", " "), flush=True)
)PY";

// Hex keeps a path with spaces in one word, since the script splits commands at spaces.
QByteArray otherWriterPathHex(const QString& path) { return path.toUtf8().toHex(); }

}  // namespace

OtherWriter::OtherWriter() {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(kOtherWriterScript)});
  // The script prints "ready" after importing mutagen, so a missing module also leaves running_
  // false.
  running_ = process_.waitForStarted(kEventCeilingMs) && answer() == "ready";
}

OtherWriter::~OtherWriter() {
  // The end of its input ends the script's loop, so it exits by itself; it is killed only if that
  // takes too long.
  process_.closeWriteChannel();
  if (!process_.waitForFinished(kEventCeilingMs)) {
    process_.kill();
    process_.waitForFinished(kEventCeilingMs);
  }
}

void OtherWriter::send(const QByteArray& command) {
  process_.write(command + '\n');
  // Pushes the line out now, since writeFieldAfter returns without waiting for an answer that
  // would do so.
  process_.waitForBytesWritten(kEventCeilingMs);
}

QByteArray OtherWriter::answer() {
  while (!process_.canReadLine()) {
    if (process_.state() != QProcess::Running || !process_.waitForReadyRead(kEventCeilingMs)) {
      // After one missed answer the program counts as gone, and later calls return at once instead
      // of waiting again.
      running_ = false;
      return {};
    }
  }
  return process_.readLine().trimmed();
}

QByteArray OtherWriter::ask(const QByteArray& command) {
  if (!running_) return {};
  send(command);
  return answer();
}

bool OtherWriter::poke(const QString& path, const QByteArray& bytes) {
  return ask("poke " + otherWriterPathHex(path) + ' ' + bytes.toHex()) == "poked";
}

bool OtherWriter::hold(const QString& path) { return ask("hold " + otherWriterPathHex(path)) == "held"; }

// The dash fills the path's place, keeping the bytes the third word. Without a file held, the
// script answers "failed" and this gives false.
bool OtherWriter::release(const QByteArray& bytes) { return ask("release - " + bytes.toHex()) == "released"; }

// The delay is slept in the script: 1500 becomes 0.0015 seconds. The value is sent as it is, not
// in hex, so it must hold no space or line break.
void OtherWriter::writeFieldAfter(const QString& path, int delayUs, const QByteArray& value) {
  if (running_) send("field " + otherWriterPathHex(path) + ' ' + QByteArray::number(delayUs) + ' ' + value);
}

bool OtherWriter::wrote() { return running_ && answer() == "wrote ok"; }

std::optional<std::pair<QString, QString>> OtherWriter::fields(const QString& path) {
  const QByteArray line = ask("read " + otherWriterPathHex(path));
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
  // A "failed" line or an empty answer is no JSON and ends here; a field the file lacks comes back
  // as an empty string instead.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return std::make_pair(doc.object().value("other").toString(), doc.object().value("title").toString());
}
