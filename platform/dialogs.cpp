#include "platform/dialogs.h"

#include <cstdio>

namespace platform {
namespace {

class ConsoleDialogs final : public Dialogs {
 public:
  void ShowMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  MsgButton MessageDlg(const QString& text, MsgType, MsgButtons) override {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return MsgButton::None;
  }
  bool InputQuery(const QString&, const QString&, QString&) override { return false; }
};

ConsoleDialogs g_console;
Dialogs* g_current = &g_console;

}  // namespace

Dialogs& dialogs() { return *g_current; }

Dialogs* setDialogs(Dialogs* d) {
  Dialogs* previous = g_current == &g_console ? nullptr : g_current;
  g_current = d ? d : &g_console;
  return previous;
}

}  // namespace platform
