/*
 * Checks the page that edits one sub-track without the window around it. LoadTrack puts a
 * TMixTrack into the controls and StoreTrack reads them back into another one, so the tests
 * compare both ends and the displayed text between them. Storing also has a side effect, covered
 * separately: a typed text joins the drop-down list of its field.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "controls/KZRCombo.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "support/qstring_print.h"
#include "templates/MixTaggerFrameUnit.h"

namespace {

// A sub-track shown on the page and stored back untouched keeps what the format can hold:
// disc and year only when they are to be saved.
TEST(MixTaggerFrame, ShownSubTrackStoresBackByThePanelRules) {
  // A blank BPM is stored as this text, built with the separator of the running locale. The cases
  // write a point and have it replaced below, so the test passes under any locale.
  const QString emptyBPM = EmptyMixBPM(LocaleDecimalSeparator());
  struct Case {
    const char* name;
    int currentCD, totalCD, year, length;
    QString bpm;
    int storedCurrent, storedTotal, storedYear;
    QString storedBPM, lengthText;
  };
  // Length 3725 is 1 * 3600 + 2 * 60 + 5, shown as 01:02:05. Discs that are not to be saved are
  // stored as -1, even when 0 was loaded.
  const Case cases[] = {
      {"a year and discs", 2, 3, 1999, 3725, "120.50", 2, 3, 1999, "120.50", "01:02:05"},
      {"a disc without total: the total follows it up", 1, 0, -1, 0, "", 1, 1, -1, emptyBPM, "00:00:00"},
      {"nothing to save", 0, 0, 0, 59, "", -1, -1, -1, emptyBPM, "00:00:59"},
      {"year 9999 is no year", -1, -1, 9999, 0, "", -1, -1, -1, emptyBPM, "00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMixTaggerFrame frame;
    TMixTrack track;
    track.Title = QStringLiteral("Song");
    track.ProductionCredits = QStringLiteral("Producer\r\nAnn");
    track.CurrentCD = c.currentCD;
    track.TotalCD = c.totalCD;
    track.ReleaseYear = c.year;
    track.SongLength = c.length;
    track.BPM = QString(c.bpm).replace(u'.', LocaleDecimalSeparator());
    frame.LoadTrack(track, emptyBPM);
    EXPECT_EQ(frame.SongLengthMaskEdit->text(), c.lengthText);
    // Year 9999 leaves the field showing 2002, yet the stored year must be -1: what is displayed
    // is not what gets saved.
    if (c.year == 9999) {
      EXPECT_EQ(frame.fldReleaseYear->Value(), 2002);
    }
    TMixTrack stored;
    frame.StoreTrack(stored, nullptr);
    EXPECT_EQ(stored.Title, "Song");
    EXPECT_EQ(stored.ProductionCredits, track.ProductionCredits);
    EXPECT_EQ(stored.CurrentCD, c.storedCurrent);
    EXPECT_EQ(stored.TotalCD, c.storedTotal);
    EXPECT_EQ(stored.ReleaseYear, c.storedYear);
    EXPECT_EQ(stored.BPM, QString(c.storedBPM).replace(u'.', LocaleDecimalSeparator()));
    EXPECT_EQ(stored.SongLength, c.length);
  }
}

TEST(MixTaggerFrame, AStoredTextJoinsItsPanelsListOnce) {
  TMixTaggerFrame frame;
  frame.fldTitle->SetItems({QStringLiteral("Known")});
  // Differs from the list entry in case alone, so storing must leave the list at one item.
  frame.fldTitle->SetEditText(QStringLiteral("known"));
  TMixTrack stored;
  frame.StoreTrack(stored, nullptr);
  EXPECT_EQ(frame.fldTitle->Items(), QStringList{"Known"}) << "compared without regard to case";
  frame.fldTitle->SetEditText(QStringLiteral("New One"));
  frame.StoreTrack(stored, nullptr);
  EXPECT_TRUE(frame.fldTitle->Items().contains("New One"));
  EXPECT_EQ(stored.Title, "New One");
}

}  // namespace
