#pragma once
// What another tagger (python3-mutagen, argv[1] the file) does to a file while this program
// has its tag loaded, for the tests of saves beside other programs.

// Sets the artist to "Other": an ID3v2 frame of an MP3 file, a Vorbis comment of an Ogg file.
inline const char* const kOtherArtist = R"(
import sys
from mutagen.id3 import ID3, TPE1
from mutagen.oggvorbis import OggVorbis
if sys.argv[1].endswith(".ogg"):
    f = OggVorbis(sys.argv[1])
    f["ARTIST"] = "Other"
    f.save()
else:
    t = ID3(sys.argv[1])
    t.add(TPE1(encoding=3, text="Other"))
    t.save()
print("{}")
)";
