// TagLib, the other independent ID3 reader the tag tests check against, as a program of
// its own: prints, for the ID3v2 tag of the MPEG file in argv[1], one JSON document
// {"version": major version, "frames": {frame id: [each such frame's text as TagLib
// shows it]}} ({"version": 0, "frames": {}} without a tag). Exit code 2 when the file
// cannot be opened.
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::string json(const std::string& Text) {
  std::string Out = "\"";
  for (const unsigned char c : Text) {
    if (c == '"' || c == '\\') {
      Out += '\\';
      Out += char(c);
    } else if (c < 0x20) {
      char Escaped[8];
      std::snprintf(Escaped, sizeof Escaped, "\\u%04x", c);
      Out += Escaped;
    } else {
      Out += char(c);
    }
  }
  return Out + '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  TagLib::MPEG::File File(argv[1], false);
  if (!File.isOpen()) return 2;
  TagLib::ID3v2::Tag* Tag = File.hasID3v2Tag() ? File.ID3v2Tag() : nullptr;
  std::map<std::string, std::vector<std::string>> Frames;
  if (Tag)
    for (const TagLib::ID3v2::Frame* Frame : Tag->frameList())
      Frames[std::string(Frame->frameID().data(), Frame->frameID().size())].push_back(Frame->toString().to8Bit(true));
  std::string Out = "{\"version\": " + std::to_string(Tag ? Tag->header()->majorVersion() : 0) + ", \"frames\": {";
  bool First = true;
  for (const auto& [ID, Texts] : Frames) {
    Out += (First ? "" : ", ") + json(ID) + ": [";
    for (size_t i = 0; i < Texts.size(); ++i) Out += (i ? ", " : "") + json(Texts[i]);
    Out += "]";
    First = false;
  }
  std::printf("%s}}\n", Out.c_str());
  return 0;
}
