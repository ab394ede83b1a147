#pragma once
// Answers the modal dialog a command is about to open: Fill runs on it once the dialog's
// event loop is running. The dialog class keeps its one open instance in Instance().

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

template <class Form>
void WhenShown(std::function<void(Form&)> Fill) {
  QTimer::singleShot(0, [Fill] {
    Form* form = Form::Instance();
    ASSERT_NE(form, nullptr);
    Fill(*form);
  });
}
