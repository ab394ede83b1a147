/*
 * Holds one shared, reference-counted set of fonts and colours and applies it to labels. Create
 * builds the set on first use, and each Create needs one matching Release. StyleLabels reads a
 * number from each label's "tag" property and picks the font by it, plus a colour for title and
 * bold labels.
 */
#include "core/UserInterface.h"

#include <QFontDatabase>
#include <QLabel>
#include <QWidget>
#include <memory>

namespace {
std::unique_ptr<TUserInterface> instance;
int references = 0;

struct TitleChoice {
  const char* family;
  int size;
};
// Preferred header faces, best first; the last one is used when none is installed.
constexpr TitleChoice kTitleChoices[] = {
    {"Trebuchet MS", 16}, {"Arial Narrow", 18}, {"Tahoma", 16}, {"Verdana", 16}};
constexpr TitleChoice kTitleFallback = {"Arial", 18};
}  // namespace

TUserInterface* TUserInterface::Create() {
  if (!instance) instance.reset(new TUserInterface());
  ++references;
  return instance.get();
}

void TUserInterface::Release() {
  // The last Release deletes the very object it is called on, so the pointer must not be used
  // afterwards. A call with the count already at 0 does nothing.
  if (references > 0 && --references == 0) instance.reset();
}

int TUserInterface::ReferenceCount() { return references; }

QFont TUserInterface::TitleFontFor(const QStringList& installed) {
  // The order of the table decides, not that of the installed list: with Verdana and Tahoma
  // present, Tahoma 16 wins. Case is ignored.
  for (const auto& c : kTitleChoices)
    if (installed.contains(QString::fromLatin1(c.family), Qt::CaseInsensitive))
      return QFont(QString::fromLatin1(c.family), c.size);
  return QFont(QString::fromLatin1(kTitleFallback.family), kTitleFallback.size);
}

TUserInterface::TUserInterface() {
  // Asking for the font families needs a running QGuiApplication, so the first Create must come
  // after it.
  titleFont_ = TitleFontFor(QFontDatabase::families());
  titleColor_ = QColor(0x88, 0x88, 0x88);

  boldFont_ = QFont(QStringLiteral("Verdana"), 9, QFont::Bold);
  boldColor_ = QColor(0x66, 0x66, 0x66);

  messageFont_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

void TUserInterface::StyleLabels(QWidget* Container) const {
  if (!Container) return;
  // The search is recursive, so labels in nested widgets are styled as well.
  for (QLabel* label : Container->findChildren<QLabel*>()) {
    bool ok = false;
    const int tag = label->property("tag").toInt(&ok);
    // A label without the property, or with one that is no number, fails the conversion and is
    // skipped.
    if (!ok) continue;
    QPalette palette = label->palette();
    switch (tag) {
      case TitleTag:
        label->setFont(titleFont_);
        palette.setColor(QPalette::WindowText, titleColor_);
        label->setPalette(palette);
        break;
      case BoldTag:
        label->setFont(boldFont_);
        palette.setColor(QPalette::WindowText, boldColor_);
        label->setPalette(palette);
        break;
      case MessageTag:
        label->setFont(messageFont_);
        break;
      case BoldMessageTag: {
        // Made bold on a copy, so the shared message font stays as it is for MessageTag labels.
        QFont f = messageFont_;
        f.setBold(true);
        label->setFont(f);
        break;
      }
      default:
        break;
    }
  }
}
