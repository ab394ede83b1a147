// Test entry point shared by every test executable: a QApplication on Qt's offscreen
// platform, so window tests run headless and non-visual tests get an event loop.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/sanitized_children.h"

int main(int argc, char** argv) {
  KeepSanitizedChildren();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
