#include "tags/id32_v23forms.h"

#include <algorithm>
#include <iterator>

namespace id32 {

namespace {

const char* const V24Only[] = {"ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN", "TDOR", "TDRC", "TDRL",
                               "TDTG", "TIPL", "TMCL", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};

struct UserTextForm {
  const char* FrameID;
  const char* Description;
};

// Descriptions in the upper-case, one-word style other taggers use for such user texts.
constexpr UserTextForm UserTextForms[] = {
    {"TMOO", "MOOD"},           {"TSOA", "ALBUMSORT"},          {"TSOP", "ARTISTSORT"},
    {"TSOT", "TITLESORT"},      {"TSST", "SETSUBTITLE"},        {"TPRO", "PRODUCEDNOTICE"},
    {"TDRL", "RELEASETIME"},    {"TDEN", "ENCODINGTIME"},       {"TDOR", "ORIGINALRELEASETIME"},
};

}  // namespace

bool IsV24OnlyFrame(QStringView FrameID) {
  return std::any_of(std::begin(V24Only), std::end(V24Only),
                     [&](const char* ID) { return FrameID == QLatin1String(ID); });
}

QString V23UserTextDescription(QStringView FrameID) {
  for (const UserTextForm& Form : UserTextForms)
    if (FrameID == QLatin1String(Form.FrameID)) return QString::fromLatin1(Form.Description);
  return {};
}

QString V24FrameOfUserText(QStringView Description) {
  for (const UserTextForm& Form : UserTextForms)
    if (Description == QLatin1String(Form.Description)) return QString::fromLatin1(Form.FrameID);
  return {};
}

}  // namespace id32
