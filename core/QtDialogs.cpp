#include "core/QtDialogs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "core/OpenDialog.h"
#include "core/ProgramEnd.h"
#include <QMessageBox>

#include <algorithm>
#include <array>
#include <vector>
#include <utility>

namespace {

using platform::MsgButton;

// The seam's buttons with their Qt counterparts, in the order the class library lays
// them out.
constexpr std::array<std::pair<MsgButton, QMessageBox::StandardButton>, 10> kButtons{{
    {MsgButton::Yes, QMessageBox::Yes},
    {MsgButton::No, QMessageBox::No},
    {MsgButton::OK, QMessageBox::Ok},
    {MsgButton::Cancel, QMessageBox::Cancel},
    {MsgButton::Abort, QMessageBox::Abort},
    {MsgButton::Retry, QMessageBox::Retry},
    {MsgButton::Ignore, QMessageBox::Ignore},
    {MsgButton::All, QMessageBox::NoButton},  // Qt has no "All": a button of our own
    {MsgButton::NoToAll, QMessageBox::NoToAll},
    {MsgButton::YesToAll, QMessageBox::YesToAll},
}};

QMessageBox::Icon IconFor(platform::MsgType type) {
  switch (type) {
    case platform::MsgType::Warning: return QMessageBox::Warning;
    case platform::MsgType::Error: return QMessageBox::Critical;
    case platform::MsgType::Information: return QMessageBox::Information;
    case platform::MsgType::Confirmation: return QMessageBox::Question;
    case platform::MsgType::Custom: break;
  }
  return QMessageBox::NoIcon;
}

// What a window manager's frame adds around a box, title bar and borders, at the most: the
// box is kept that much inside the screen so that the frame fits there too.
constexpr QSize kFrameAllowance(40, 64);

// A box whose text would not fit on its screen (a long list of files, a long report) shows
// the text in a part that scrolls, sized to what the screen has left after the box's other
// parts and its frame: the whole box lies inside the screen with its buttons in sight, and
// every line of the text can still be read. A text that fits is left as the box lays it out.
void KeepOnScreen(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  auto* buttonBox = box.findChild<QDialogButtonBox*>();
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  if (!label || !grid || !screen) return;
  // The room of the text: the screen's area less the frame, the margins, the icon and the
  // buttons.
  const QMargins margins = grid->contentsMargins();
  const int spacing = std::max(0, std::max(grid->horizontalSpacing(), grid->verticalSpacing()));
  const auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  const int iconWidth = icon && !icon->isHidden() ? icon->sizeHint().width() + 2 * spacing : 0;
  const int buttonsHeight = buttonBox ? buttonBox->sizeHint().height() + 2 * spacing : 0;
  QSize area = screen->availableGeometry().size() - kFrameAllowance;
  // A box on a wide screen is kept narrower than the screen, as the box lays itself out.
  const int screenWidth = screen->availableGeometry().width();
  if (screenWidth > 1024) area.setWidth(std::min(area.width(), std::min(screenWidth - 480, 1000)));
  const QSize room(area.width() - margins.left() - margins.right() - iconWidth,
                   area.height() - margins.top() - margins.bottom() - buttonsHeight);
  if (room.width() <= 0 || room.height() <= 0) return;

  // The box wraps a text wider than half the screen (500 pixels at most) at that width: the
  // height it then needs is the one to compare.
  const int sides = margins.left() + margins.right() + iconWidth;
  const int wrapWidth = std::min(screenWidth / 2, 500) - sides;
  const bool wrapped = label->wordWrap();
  label->setWordWrap(false);
  const QSize natural = label->sizeHint();
  label->setWordWrap(true);
  // A word the text cannot be wrapped inside (a long path without a space) sets the label's
  // least width: wider than the room, it would push the box past the screen's edge.
  const int longestWord = label->minimumSizeHint().width();
  const bool tooWide = longestWord > room.width();
  const int height = natural.width() > wrapWidth ? label->heightForWidth(std::max(1, std::max(wrapWidth, longestWord)))
                                                 : natural.height();
  label->setWordWrap(wrapped);
  if (height <= room.height() && !tooWide) return;

  auto* scroll = new QScrollArea(&box);
  scroll->setObjectName(QStringLiteral("MessageTextArea"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  const int bar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  // As wide as the text (the box wraps what is wider than its limit) and a scroll bar, as
  // tall as the room; the box takes its fixed size from these least sizes. A text that is
  // only too wide keeps its own height, with a bar to scroll along its longest word.
  const int tall = height <= room.height() ? std::min(room.height(), height + bar + 2) : room.height();
  scroll->setMinimumSize(std::min(natural.width() + bar + 2, room.width()), tall);
  scroll->setMaximumHeight(tall);
  delete grid->replaceWidget(label, scroll);
  scroll->setWidget(label);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll->setFocusPolicy(Qt::NoFocus);
}

// A box with a short text ("No files loaded") is laid out narrower than its title, which the
// window manager's title bar then cuts ("Inf... ion"): its buttons' row, which spans the box,
// is made at least as wide as the whole title needs, as far as the screen allows.
void FitTitle(QMessageBox& box) {
  auto* buttonBox = box.findChild<QDialogButtonBox*>();
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  if (!buttonBox || !box.layout() || !screen) return;
  const QMargins margins = box.layout()->contentsMargins();
  const int widest = screen->availableGeometry().width() - kFrameAllowance.width();
  const int needed = std::min(QtDialogs::WidthForCaption(box), widest) - margins.left() - margins.right();
  buttonBox->setMinimumWidth(std::max(buttonBox->minimumWidth(), needed));
}

// Runs the box and tells which of the seam's buttons was pressed; None when the box was
// closed without pressing one.
MsgButton RunBox(QMessageBox& box, const std::vector<std::pair<QAbstractButton*, MsgButton>>& buttons) {
  QAbstractButton* pressed = nullptr;
  QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&pressed](QAbstractButton* b) { pressed = b; });
  box.exec();
  for (const auto& [widget, button] : buttons)
    if (widget == pressed) return button;
  return MsgButton::None;
}

}  // namespace

QString QtDialogs::CaptionFor(platform::MsgType type) {
  switch (type) {
    case platform::MsgType::Warning: return QStringLiteral("Warning");
    case platform::MsgType::Error: return QStringLiteral("Error");
    case platform::MsgType::Information: return QStringLiteral("Information");
    case platform::MsgType::Confirmation: return QStringLiteral("Confirm");
    case platform::MsgType::Custom: break;
  }
  return QGuiApplication::applicationDisplayName();
}

void QtDialogs::ShowMessage(const QString& text) {
  if (ProgramEnd::KeepToTell(text, platform::MsgType::Information, platform::MsgButton::OK)) return;
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), platform::withLineFeeds(text),
                  QMessageBox::Ok);
  FitTitle(box);
  KeepOnScreen(box);
  box.exec();
}

MsgButton QtDialogs::MessageDlg(const QString& text, platform::MsgType type, platform::MsgButtons buttons) {
  if (ProgramEnd::KeepToTell(text, type, buttons)) return MsgButton::OK;
  QMessageBox box(IconFor(type), CaptionFor(type), platform::withLineFeeds(text));
  std::vector<std::pair<QAbstractButton*, MsgButton>> added;
  for (const auto& [button, standard] : kButtons) {
    if (!(buttons & button)) continue;
    QAbstractButton* widget = standard == QMessageBox::NoButton
                                  ? box.addButton(QStringLiteral("&All"), QMessageBox::YesRole)
                                  : box.addButton(standard);
    added.emplace_back(widget, button);
  }
  if (added.empty()) added.emplace_back(box.addButton(QMessageBox::Ok), MsgButton::OK);
  FitTitle(box);
  KeepOnScreen(box);
  return RunBox(box, added);
}

bool QtDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  QInputDialog dialog;
  dialog.setObjectName(QStringLiteral("InputQueryDialog"));
  dialog.setWindowTitle(caption);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(platform::withLineFeeds(prompt));
  dialog.setTextValue(value);
  // A short prompt made a box narrower than its caption, which the title bar then cut. The
  // box's layout sets its least width from its parts: the text field takes the room.
  if (auto* edit = dialog.findChild<QLineEdit*>()) {
    const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    edit->setMinimumWidth(WidthForCaption(dialog) - margins.left() - margins.right());
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  value = dialog.textValue();
  return true;
}

int QtDialogs::WidthForCaption(const QWidget& window) {
  // The title bar's font is the window manager's: the window's own in bold stands in for
  // it. Its icon and its three buttons take the rest.
  constexpr int kTitleBarParts = 140;
  QFont titleFont = window.font();
  titleFont.setBold(true);
  return QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + kTitleBarParts;
}

bool QtDialogs::SaveFileName(const QString& caption, const QString& defaultExt, const QString& filter,
                             QString& fileName) {
  QFileDialog dialog(nullptr, caption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(defaultExt);
  dialog.setNameFilters(TOpenDialog::NameFilters(filter));
  // A name typed without an extension gets the one of the kind of file chosen in the dialog.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, defaultExt](const QString& chosen) {
    static const QRegularExpression firstMask(QStringLiteral("\\(\\*\\.(\\w+)"));
    const QRegularExpressionMatch m = firstMask.match(chosen);
    dialog.setDefaultSuffix(m.hasMatch() ? m.captured(1) : defaultExt);
  });
  dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().first();
  return true;
}

bool QtDialogs::OpenFileName(const QString& caption, const QString& filter, QString& fileName) {
  QFileDialog dialog(nullptr, caption);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(TOpenDialog::NameFilters(filter));
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().first();
  return true;
}

bool QtDialogs::ChooseItem(const QString& caption, const QString& prompt, const QStringList& items, int& index) {
  QDialog dialog;
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(platform::withLineFeeds(prompt), &dialog));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("ChoiceListBox"));
  list->addItems(items);
  if (index >= 0 && index < items.size()) list->setCurrentRow(index);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("OKButton"));
  const auto enableOk = [list, ok] { ok->setEnabled(list->currentRow() >= 0); };
  enableOk();
  QObject::connect(list, &QListWidget::currentRowChanged, &dialog, enableOk);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return false;
  index = list->currentRow();
  return true;
}
