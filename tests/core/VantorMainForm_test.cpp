/*
 * Checks that building the main form sets its caption, size and the application's display name,
 * and that BringToFront restores and shows a minimised form.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "core/VantorMainFormUnit.h"

namespace {

TEST(VantorMainForm, CarriesTheProgramCaptionAlsoAsApplicationTitle) {
  // The display name is shared by the whole process, so it is put back once the form is gone.
  const QString before = QGuiApplication::applicationDisplayName();
  {
    TVantorMainForm form;
    EXPECT_EQ(form.objectName(), QStringLiteral("VantorMainForm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vantor2 v1.21"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Vantor2 v1.21"));
    EXPECT_EQ(form.size(), QSize(790, 590));
  }
  QGuiApplication::setApplicationDisplayName(before);
}

TEST(VantorMainForm, ComesBackFromMinimisedWhenAskedToTheFront) {
  TVantorMainForm form;
  form.showMinimized();
  ASSERT_TRUE(form.isMinimized());
  form.BringToFront();
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
