#pragma once
// A tag of many frames, written by python3-mutagen's interpreter (peer::runMutagen) for the
// tests of what the program tells of tags that hold more frames, or more broken frames,
// than it reads.

// Tags each file argv[2:] anew (its audio kept) with an ID3v2.4 tag: the title from its name,
// then argv[1] user texts; with a negative count, -argv[1] user texts of an unknown text
// encoding, each of which a reader must skip as broken; 200 bytes of padding after them.
inline const char* const kManyFramesScript = R"(
import sys
def ss(n): return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
def frame(fid, body): return fid + ss(len(body)) + b"\0\0" + body
count = int(sys.argv[1])
body = b"\0\0x" if count > 0 else b"\x09x\0y"
for path in sys.argv[2:]:
    data = open(path, "rb").read()
    if data[:3] == b"ID3":
        data = data[10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]):]
    title = path.rsplit("/", 1)[1].rsplit(".", 1)[0].encode()
    frames = frame(b"TIT2", b"\3" + title) + frame(b"TXXX", body) * abs(count)
    frames += bytes(200)
    open(path, "wb").write(b"ID3\x04\0\0" + ss(len(frames)) + frames + data)
print("{}")
)";
