// Stored dates as the real main window shows them and keeps them: files tagged by
// python3-mutagen with dates no calendar has, partial dates and texts that are no date at
// all, shown in the folder explorer's "Encoding Date" column and in the advanced tag
// editor's date fields as stored, and left as stored by a save from the quick tag editor
// and from the advanced tag editor that changes the title alone (read back by mutagen), in
// ID3v2.4 and in the compatible ID3v2.3.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QJsonObject>
#include <QLineEdit>

#include "controls/KZRCombo.h"
#include "controls/KZRComboBoxEx.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "explorer/QuickTagEditorFrame.h"
#include "explorer_window_fixture.h"
#include "support/qstring_print.h"
#include "tags/DateClass.h"

namespace {

// The date frames are written and read as the texts they hold: mutagen's own timestamp frames
// would make another text of a stamp that is no date, and an ID3v2.3 tag is read as it
// stands, its year frame not made into a timestamp either.
const char* const datesScript = R"(
import sys, json
from mutagen.id3 import ID3, TextFrame, Frames, TIT2, TXXX
raw = {k: type(k, (TextFrame,), {}) for k in ("TDRC", "TDEN", "TDRL", "TYER", "TDAT", "TIME")}
if len(sys.argv) > 2:
    t = ID3()
    t.add(TIT2(encoding=3, text="Dated"))
    for k in ("TDRC", "TDEN", "TDRL"):
        t.add(raw[k](encoding=3, text=sys.argv[2]))
    t.save(sys.argv[1], v2_version=4)
known = dict(Frames)
known.update(raw)
t = ID3(sys.argv[1], known_frames=known, translate=False)
read = {k: str(t[k].text[0]) for k in list(raw) + ["TIT2"] if k in t}
read.update({"TXXX:" + f.desc: str(f.text[0]) for f in t.getall("TXXX")})
read["version"] = t.version[1]
print(json.dumps(read))
)";

// Day and month as the day-month field shows them.
QString dayMonth(const char* Month, const char* Day) {
  const TDateClass& Format = TDateClass::System();
  const bool DayFirst = Format.DateOrder().indexOf(u'D') < Format.DateOrder().indexOf(u'M');
  return DayFirst ? QLatin1String(Day) + Format.DateSeparator() + QLatin1String(Month)
                  : QLatin1String(Month) + Format.DateSeparator() + QLatin1String(Day);
}
// A month stored without its day, as the day-month field shows it.
QString monthAlone(const char* Month) { return dayMonth(Month, "--"); }

struct DateCase {
  const char* name;
  const char* stored;
  QString listed;      // the "Encoding Date" cell
  int year;            // the recording year field, and its write switch
  bool yearWritten;
  QString dayAndMonth;  // the recording date field, and its write switch
  bool dateWritten;
  QDate encoded;  // the date the encoded date's picker shows; none: it shows the listed text
};

class MainWindowDates : public ExplorerWindow {
 protected:
  static QJsonObject Read(const QString& Path) {
    const auto Doc = peer::runMutagen(datesScript, {Path});
    return Doc ? Doc->object() : QJsonObject();
  }

  // The advanced tag editor on the selected file: what its date fields show, then the title
  // typed over and the one file saved.
  struct EditorDates {
    int Year = -1;
    bool YearWritten = false;
    QString DayMonth;
    bool DateWritten = false;
    QString ReleaseDayMonth;
    QString Encoded;  // the encoded date's picker, as it reads
  };
  EditorDates SaveTitleInTheEditor(const QString& Title) {
    return SaveDatesInTheEditor([&](TAdvancedTagEditorForm& Editor) { Editor.fldTitle->SetEditText(Title); });
  }
  // The same with Edit run on the editor in place of the title.
  EditorDates SaveDatesInTheEditor(const std::function<void(TAdvancedTagEditorForm&)>& Edit) {
    EditorDates Seen;
    SaveInTheEditor([&](TAdvancedTagEditorForm& Editor) {
      Seen = {Editor.fldRecordingYear->Value(), Editor.fldRecordingYear->SaveField(),
              Editor.fldRecordingDate->EditText(), Editor.fldRecordingDate->SaveField(),
              Editor.fldReleaseDate->EditText(), Editor.fldEncodedDate->Picker()->text()};
      Edit(Editor);
    });
    return Seen;
  }

  // The quick tag editor beside the list: the title typed over and applied.
  void SaveTitleInTheQuickEditor(const QString& Title) {
    TQuickTagEditorFrame* Editor = form->GetQuickTagEditorFrame();
    ASSERT_NE(Editor, nullptr);
    auto* Field = Named<TKZRComboBoxEx>(*Editor, "TitleComboBox");
    ASSERT_NE(Field, nullptr);
    Field->lineEdit()->selectAll();
    QTest::keyClicks(Field->lineEdit(), Title);
    ASSERT_TRUE(Editor->IsModified());
    Editor->actButtonApply->trigger();
    QCoreApplication::processEvents();
  }
};

TEST_F(MainWindowDates, StoredDatesAreShownAndKeptAsStored) {
  const DateCase Cases[] = {
      {"a day February has not", "2011-02-30", InDateOrder("2011", "02", "30"), 2011, true, dayMonth("02", "30"),
       true, {}},
      {"a month of 50", "2001-50-06", InDateOrder("2001", "50", "06"), 2001, true, dayMonth("50", "06"), true, {}},
      {"day and month of 00", "2004-00-00", InDateOrder("2004", "00", "00"), 2004, true, dayMonth("00", "00"), true,
       {}},
      // A time of day is shown with its date, as far as it was stored.
      {"a date and time", "2010-05-06T07:08:09", InDateOrder("2010", "05", "06") + " - 07:08:09", 2010, true,
       dayMonth("05", "06"), true, {}},
      {"a date and time without seconds", "2010-05-06T07:08", InDateOrder("2010", "05", "06") + " - 07:08", 2010,
       true, dayMonth("05", "06"), true, {}},
      {"a date and an hour", "2010-05-06T07", InDateOrder("2010", "05", "06") + " - 07", 2010, true,
       dayMonth("05", "06"), true, {}},
      {"a whole date alone", "2010-05-06", InDateOrder("2010", "05", "06"), 2010, true, dayMonth("05", "06"), true,
       QDate(2010, 5, 6)},
      // Partial dates stay partial: no day or month is made up for them.
      {"a year and month", "2004-05", "2004-05", 2004, true, monthAlone("05"), true, {}},
      {"a year", "1999", "1999", 1999, true, dayMonth("01", "01"), false, {}},
      {"a month and day", "12-24", "12-24", 2002, false, "12-24", false, {}},
      {"words", "summer 1999", "summer 1999", 2002, false, "summer 1999", false, {}},
      {"a month of one digit", "2004-5-17", "2004-5-17", 2002, false, "2004-5-17", false, {}},
  };
  for (size_t i = 0; i < std::size(Cases); ++i) {
    const QString Path = Copy(kMp3, QStringLiteral("%1.mp3").arg(i));
    ASSERT_TRUE(peer::runMutagen(datesScript, {Path, QLatin1String(Cases[i].stored)}));
  }
  ShowColumns({QStringLiteral("Encoding Date")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  Named<QAction>(*form, "miView2")->trigger();  // the quick tag editor in the side pane
  for (const bool Compatible : {false, true}) {
    SCOPED_TRACE(Compatible ? "ID3v2.3 written" : "ID3v2.4 written");
    // What the preferences dialog sets; read by every save.
    form->GetStandardDataModule()->RegVantor->SetCompatibleMode(Compatible);
    for (size_t i = 0; i < std::size(Cases); ++i) {
      const DateCase& C = Cases[i];
      SCOPED_TRACE(C.name);
      const QString Name = QStringLiteral("%1.mp3").arg(i), Path = folder + u'/' + Name;
      const QString Stored = QLatin1String(C.stored);
      EXPECT_EQ(Cell(Name, QStringLiteral("Encoding Date")), C.listed);

      ASSERT_NO_FATAL_FAILURE(Select(Name));
      ASSERT_NO_FATAL_FAILURE(SaveTitleInTheQuickEditor(QStringLiteral("Quick")));
      QJsonObject Saved = Read(Path);
      EXPECT_EQ(Saved.value("TIT2").toString(), QStringLiteral("Quick"));
      EXPECT_EQ(Saved.value("version").toInt(), Compatible ? 3 : 4);
      // In ID3v2.3 the recording time is the year frame, and a stamp that is more than a
      // year goes whole into a user text as well; so do the frames ID3v2.3 does not define
      // when the program does not keep them in frames of their own.
      // ID3v2.3's year, with its day and month ("DDMM") and time ("HHMM") when it has them.
      const auto yearDayTime = [](const QJsonObject& Read) {
        QString Joined = Read.value("TYER").toString();
        const QString Day = Read.value("TDAT").toString(), Time = Read.value("TIME").toString();
        if (Day.size() == 4) Joined += u'-' + Day.mid(2) + u'-' + Day.left(2);
        if (Time.size() == 4) Joined += u'T' + Time.left(2) + u':' + Time.mid(2);
        return Joined;
      };
      const auto expectKept = [&](const QJsonObject& Read) {
        for (const auto& [Frame, V23Frame, UserText] : {std::tuple{"TDRC", "TYER", "TXXX:RECORDINGTIME"},
                                                        std::tuple{"TDEN", "TDEN", "TXXX:ENCODINGTIME"},
                                                        std::tuple{"TDRL", "TDRL", "TXXX:RELEASETIME"}}) {
          const QString InV23 =
              QLatin1String(V23Frame) == u"TYER" ? yearDayTime(Read) : Read.value(V23Frame).toString();
          if (Compatible)
            EXPECT_TRUE(InV23 == Stored || Read.value(UserText).toString() == Stored)
                << V23Frame << ": " << InV23.toStdString() << ", "
                << Read.value(UserText).toString().toStdString();
          else
            EXPECT_EQ(Read.value(Frame).toString(), Stored) << Frame;
        }
      };
      expectKept(Saved);

      ASSERT_NO_FATAL_FAILURE(Select(Name));
      const EditorDates Shown = SaveTitleInTheEditor(QStringLiteral("Advanced"));
      EXPECT_EQ(Shown.Year, C.year);
      EXPECT_EQ(Shown.YearWritten, C.yearWritten);
      EXPECT_EQ(Shown.DayMonth, C.dayAndMonth);
      EXPECT_EQ(Shown.DateWritten, C.dateWritten);
      EXPECT_EQ(Shown.ReleaseDayMonth, C.dayAndMonth);
      QDateEdit Format;  // the picker's own display of a date
      EXPECT_EQ(Shown.Encoded, C.encoded.isValid() ? Format.locale().toString(C.encoded, Format.displayFormat())
                                                   : C.listed);
      Saved = Read(Path);
      EXPECT_EQ(Saved.value("TIT2").toString(), QStringLiteral("Advanced"));
      expectKept(Saved);

      // Read again from the file, the list shows what it showed.
      Refresh();
      EXPECT_EQ(Cell(Name, QStringLiteral("Encoding Date")), C.listed);
    }
  }
}

// A year and month whose year is changed in the advanced tag editor keeps its month: the new
// year is written with it, and no day is added; the dates left alone stay as stored.
TEST_F(MainWindowDates, AYearAndMonthKeepTheirMonthWhenTheYearIsChanged) {
  const QString Path = Copy(kMp3, QStringLiteral("month.mp3"));
  ASSERT_TRUE(peer::runMutagen(datesScript, {Path, QStringLiteral("2004-05")}));
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  form->GetStandardDataModule()->RegVantor->SetCompatibleMode(false);  // ID3v2.4 written
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("month.mp3")));
  const EditorDates Shown =
      SaveDatesInTheEditor([](TAdvancedTagEditorForm& Editor) { Editor.fldRecordingYear->SetValue(2005); });
  EXPECT_EQ(Shown.DayMonth, monthAlone("05"));
  const QJsonObject Saved = Read(Path);
  EXPECT_EQ(Saved.value("TDRC").toString(), QStringLiteral("2005-05"));
  EXPECT_EQ(Saved.value("TDRL").toString(), QStringLiteral("2004-05"));
  EXPECT_EQ(Saved.value("TDEN").toString(), QStringLiteral("2004-05"));
}

}  // namespace
