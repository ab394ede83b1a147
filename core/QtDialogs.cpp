#include "core/QtDialogs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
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

#include "core/OpenDialog.h"
#include <QMessageBox>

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
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), platform::withLineFeeds(text),
                  QMessageBox::Ok);
  box.exec();
}

MsgButton QtDialogs::MessageDlg(const QString& text, platform::MsgType type, platform::MsgButtons buttons) {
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
