/*
 * Checks a six-digit colour field: its text, the number it stands for and the panel that previews
 * it. Values are set from code or typed key by key, then read back as text, as a number and as the
 * panel's colour. The number holds red in its lowest byte, so its digit pairs run opposite to the
 * text.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRHTMLColorEdit.h"

namespace {

TEST(KZRHTMLColorEdit, HTMLTextAndColourValue) {
  TKZRHTMLColorEdit edit;
  QWidget panel;
  EXPECT_EQ(edit.HTMLColor(), "000000");
  edit.SetColorPanel(&panel);
  edit.SetHTMLColor("#FF8000");
  EXPECT_EQ(edit.text(), "FF8000");
  // Red 255 + green 128 * 256 + blue 0 = 33023.
  EXPECT_EQ(edit.GetRGBColor(), 33023);
  EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(255, 128, 0));

  edit.SetHTMLColor("ff0000");  // kept as given; lower-case digits read as 0
  EXPECT_EQ(edit.HTMLColor(), "ff0000");
  EXPECT_EQ(edit.GetRGBColor(), 0);
  // Each "#" is dropped first, then the rest is cut to six characters.
  edit.SetHTMLColor("#12#3456789");
  EXPECT_EQ(edit.HTMLColor(), "123456");
}

// Emptying the field (the system's delete key) shows no colour and keeps the colour last
// held, until a digit is typed again.
TEST(KZRHTMLColorEdit, EmptyFieldShowsNoColourAndStoresNothing) {
  QWidget form;
  auto* panel = new QWidget(&form);
  auto* edit = new TKZRHTMLColorEdit(&form);
  edit->SetColorPanel(panel);
  edit->SetHTMLColor("FF8000");
  form.show();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(edit->HTMLColor(), "FF8000");
  EXPECT_EQ(edit->GetRGBColor(), 33023);
  // A real pixel is sampled because the panel should let the form's background through, which its
  // own palette need not reveal.
  const QColor shown = panel->grab().toImage().pixelColor(2, 2);
  EXPECT_NE(shown, QColor(Qt::black));
  EXPECT_NE(shown, QColor(255, 128, 0));
  EXPECT_EQ(shown, form.palette().color(QPalette::Window));

  // The digit is upper-cased and the missing places are filled with zeros on the right.
  QTest::keyClicks(edit, "c");
  EXPECT_EQ(edit->HTMLColor(), "C00000");
  EXPECT_EQ(panel->grab().toImage().pixelColor(2, 2), QColor(0xC0, 0, 0));
}

TEST(KZRHTMLColorEdit, ColourValueToText) {
  struct Case {
    quint32 value;
    const char* text;
  } cases[] = {{255, "FF0000"}, {0x123456, "563412"}, {0, "000000"}, {0xFFFFFF, "FFFFFF"}};
  TKZRHTMLColorEdit edit;
  for (const Case& c : cases) {
    edit.SetRGBColor(int(c.value));
    EXPECT_EQ(edit.text(), c.text);
    EXPECT_EQ(quint32(edit.GetRGBColor()), c.value);
  }
  // A system colour resolves to the palette's colour (the button face here).
  edit.SetRGBColor(int(0xFF00000Fu));
  EXPECT_EQ(edit.text(), edit.palette().color(QPalette::Button).name().mid(1).toUpper());
}

// Digits replace the place at the caret, backspace zeroes the place before it, and other
// characters are ignored. "FF0" is first padded on the left to 000FF0, moving the caret from 0 to
// 3; "1" then overwrites that place, giving 0001F0 with the caret at 4.
TEST(KZRHTMLColorEdit, TypingOverwritesSixPlaces) {
  struct Case {
    const char* start;
    int caret;
    const char* keys;  // "<" stands for backspace
    const char* text;
    int caretAfter;
  } cases[] = {
      {"000000", 0, "a", "A00000", 1},   {"12AB34", 6, "<", "12AB30", 5}, {"000000", 6, "F", "000000", 6},
      {"123456", 0, "<", "123456", 0},   {"000000", 2, "gz#-", "000000", 2}, {"", 0, "7", "700000", 1},
      {"000000", 1, "9f<", "090000", 2}, {"FF0", 0, "1", "0001F0", 4},
  };
  for (const Case& c : cases) {
    TKZRHTMLColorEdit edit;
    edit.setText(c.start);
    edit.setCursorPosition(c.caret);
    for (const char* k = c.keys; *k; ++k) {
      if (*k == '<') QTest::keyClick(&edit, Qt::Key_Backspace);
      else QTest::keyClicks(&edit, QString(QLatin1Char(*k)));
    }
    EXPECT_EQ(edit.text(), c.text) << c.start << " " << c.keys;
    EXPECT_EQ(edit.cursorPosition(), c.caretAfter) << c.start << " " << c.keys;
  }
}

TEST(KZRHTMLColorEdit, ShortenedTextReadsPaddedAndPanelFollows) {
  TKZRHTMLColorEdit edit;
  QWidget panel;
  edit.SetColorPanel(&panel);
  edit.setText("FF0FFF");
  edit.setCursorPosition(3);
  // Unlike backspace, the delete key really shortens the text, so the value must be read with
  // zeros added on the left.
  for (int i = 0; i < 3; ++i) QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.text(), "FF0");
  EXPECT_EQ(edit.GetRGBColor(), 0x0F * 256 + 0xF0 * 65536);  // read as 000FF0
  EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(0x00, 0x0F, 0xF0));
}

}  // namespace
