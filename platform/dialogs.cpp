/*
 * Routes messages and questions to the installed dialogs, or to a console object that prints
 * messages and declines questions. The box helpers look up the current object at each call, so
 * setDialogs takes effect at once.
 */
#include "platform/dialogs.h"

#include <cstdio>

namespace platform {
namespace {

void writeToConsole(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(withLineFeeds(text))); }

class ConsoleDialogs final : public Dialogs {
 public:
  void ShowMessage(const QString& text) override { writeToConsole(text); }
  MsgButton MessageDlg(const QString& text, MsgType, MsgButtons) override {
    writeToConsole(text);
    return MsgButton::None;
  }
  bool InputQuery(const QString&, const QString&, QString&) override { return false; }
};

ConsoleDialogs g_console;
Dialogs* g_current = &g_console;

}  // namespace

QString withLineFeeds(const QString& text) {
  QString lines = text;
  // Pairs go first: "a\r\nb" gets one line feed, where replacing single returns first would leave
  // two.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

QString listedForMessage(const QStringList& items, int shown, const QString& separator) {
  QString text = items.mid(0, shown).join(separator);
  // Five items with shown 3 and separator ", " end in ", ... and 2 more".
  if (items.size() > shown) text += separator + QStringLiteral("... and %1 more").arg(items.size() - shown);
  return text;
}

Dialogs& dialogs() { return *g_current; }

void errorBox(const QString& text) { dialogs().MessageDlg(text, MsgType::Error, OK); }
void infoBox(const QString& text) { dialogs().MessageDlg(text, MsgType::Information, OK); }

Dialogs* setDialogs(Dialogs* d) {
  // The console is reported as null, which restores it when passed back.
  Dialogs* previous = g_current == &g_console ? nullptr : g_current;
  g_current = d ? d : &g_console;
  return previous;
}

}  // namespace platform
