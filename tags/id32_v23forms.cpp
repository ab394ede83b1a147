#include "tags/id32_v23forms.h"

#include <algorithm>
#include <iterator>

namespace id32 {

namespace {

const char* const V24Only[] = {"ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN", "TDOR", "TDRC", "TDRL",
                               "TDTG", "TIPL", "TMCL", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};

const char* const KnownToV23Readers[] = {"TSOA", "TSOP", "TSOT"};

struct UserTextForm {
  QLatin1StringView FrameID;
  QLatin1StringView Description;  // with its length: most user texts are told apart by it
};

// Descriptions in the upper-case, one-word style other taggers use for such user texts. The
// sort orders' are read only: earlier versions of the program wrote them so.
using namespace Qt::Literals::StringLiterals;
constexpr UserTextForm UserTextForms[] = {
    {"TMOO"_L1, "MOOD"_L1},          {"TSOA"_L1, "ALBUMSORT"_L1},      {"TSOP"_L1, "ARTISTSORT"_L1},
    {"TSOT"_L1, "TITLESORT"_L1},     {"TSST"_L1, "SETSUBTITLE"_L1},    {"TPRO"_L1, "PRODUCEDNOTICE"_L1},
    {"TDRL"_L1, "RELEASETIME"_L1},   {"TDEN"_L1, "ENCODINGTIME"_L1},   {"TDOR"_L1, "ORIGINALRELEASETIME"_L1},
};

bool listed(QStringView FrameID, const char* const* Begin, const char* const* End) {
  return std::any_of(Begin, End, [&](const char* ID) { return FrameID == QLatin1String(ID); });
}

// The number of Count digits at Stamp[From]; -1 when they are not all digits 0-9.
int digitsAt(QStringView Stamp, qsizetype From, int Count) {
  if (Stamp.size() < From + Count) return -1;
  int Value = 0;
  for (const QChar C : Stamp.sliced(From, Count)) {
    if (C < u'0' || C > u'9') return -1;
    Value = Value * 10 + (C.unicode() - u'0');
  }
  return Value;
}

bool charAt(QStringView Stamp, qsizetype At, QStringView Allowed) {
  return Stamp.size() > At && Allowed.contains(Stamp[At]);
}

int daysInMonth(int Month, int Year) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
  return Month == 2 && Leap ? 29 : Days[Month - 1];
}

}  // namespace

bool IsV24OnlyFrame(QStringView FrameID) { return listed(FrameID, std::begin(V24Only), std::end(V24Only)); }

bool V23ReadersKnow(QStringView FrameID) {
  return listed(FrameID, std::begin(KnownToV23Readers), std::end(KnownToV23Readers));
}

QString V23UserTextDescription(QStringView FrameID) {
  for (const UserTextForm& Form : UserTextForms)
    if (FrameID == Form.FrameID) return QString(Form.Description);
  return {};
}

QString V24FrameOfUserText(QStringView Description) {
  for (const UserTextForm& Form : UserTextForms)
    if (Description == Form.Description) return QString(Form.FrameID);
  return {};
}

V23DateForm V23FormOfStamp(QStringView Stamp) {
  V23DateForm Form;
  const int Year = digitsAt(Stamp, 0, 4);
  if (Year < 0) {
    // Nothing ID3v2.3 could split: the year frame holds it as it stands, and reads back so.
    Form.Year = Stamp.toString();
    Form.Whole = true;
    return Form;
  }
  Form.Year = Stamp.first(4).toString();
  if (Stamp.size() == 4) {
    Form.Whole = true;
    return Form;
  }
  // "yyyy-MM-dd": a day of that month.
  const int Month = charAt(Stamp, 4, u"-") && charAt(Stamp, 7, u"-") ? digitsAt(Stamp, 5, 2) : -1;
  const int Day = Month >= 1 && Month <= 12 ? digitsAt(Stamp, 8, 2) : -1;
  if (Day < 1 || Day > daysInMonth(Month, Year)) return Form;
  Form.DayMonth = Stamp.sliced(8, 2).toString().append(Stamp.sliced(5, 2));
  if (Stamp.size() == 10) {
    Form.Whole = true;
    return Form;
  }
  // "THH:mm", the separator as some writers put it (a blank) or as the standard has it.
  const int Hour = charAt(Stamp, 10, u"T ") && charAt(Stamp, 13, u":") ? digitsAt(Stamp, 11, 2) : -1;
  const int Minute = Hour >= 0 && Hour <= 23 ? digitsAt(Stamp, 14, 2) : -1;
  if (Minute < 0 || Minute > 59) return Form;
  Form.Time = Stamp.sliced(11, 2).toString().append(Stamp.sliced(14, 2));
  Form.Whole = Stamp.size() == 16;
  return Form;
}

}  // namespace id32
