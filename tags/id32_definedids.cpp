#include "tags/id32_definedids.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <iterator>

namespace id32 {

namespace {

constexpr quint32 key(const char (&ID)[5]) {
  return quint32(quint8(ID[0])) << 24 | quint32(quint8(ID[1])) << 16 | quint32(quint8(ID[2])) << 8 | quint8(ID[3]);
}

// Sorted, for a binary search.
constexpr auto DefinedKeys = [] {
  constexpr const char IDs[][5] = {
      // ID3v2.4
      "AENC", "APIC", "ASPI", "COMM", "COMR", "ENCR", "EQU2", "ETCO", "GEOB", "GRID", "LINK", "MCDI", "MLLT", "OWNE",
      "PCNT", "POPM", "POSS", "PRIV", "RBUF", "RVA2", "RVRB", "SEEK", "SIGN", "SYLT", "SYTC", "TALB", "TBPM", "TCOM",
      "TCON", "TCOP", "TDEN", "TDLY", "TDOR", "TDRC", "TDRL", "TDTG", "TENC", "TEXT", "TFLT", "TIPL", "TIT1", "TIT2",
      "TIT3", "TKEY", "TLAN", "TLEN", "TMCL", "TMED", "TMOO", "TOAL", "TOFN", "TOLY", "TOPE", "TOWN", "TPE1", "TPE2",
      "TPE3", "TPE4", "TPOS", "TPRO", "TPUB", "TRCK", "TRSN", "TRSO", "TSOA", "TSOP", "TSOT", "TSRC", "TSSE", "TSST",
      "TXXX", "UFID", "USER", "USLT", "WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB", "WXXX",
      // ID3v2.3 alone (its equalisation frame "EQUA" aside: not every reader knows it, and one
      // that does not would count a copy of a header inside it where this count does not)
      "IPLS", "RVAD", "TDAT", "TIME", "TORY", "TRDA", "TSIZ", "TYER",
      // chapters, and the additions of one player's library that readers know
      "CHAP", "CTOC", "GRP1", "MVIN", "MVNM", "PCST", "TCAT", "TCMP", "TDES", "TGID", "TKWD", "TSO2", "TSOC", "WFED"};
  std::array<quint32, std::size(IDs)> Keys{};
  for (size_t i = 0; i < Keys.size(); ++i) Keys[i] = key(IDs[i]);
  std::sort(Keys.begin(), Keys.end());
  return Keys;
}();

}  // namespace

bool IsDefinedFrameID(QByteArrayView ID) {
  if (ID.size() != 4) return false;
  return std::binary_search(DefinedKeys.begin(), DefinedKeys.end(), qFromBigEndian<quint32>(ID.data()));
}

}  // namespace id32
