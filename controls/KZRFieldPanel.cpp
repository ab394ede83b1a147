/*
 * Lays out a check box and one editor, and tracks whether the text was changed since it was
 * loaded. A derived class builds its editor and hands it to SetEditor, which places it, watches
 * its focus and sets its enabling. A checked box means locked: the editor is closed and LoadText
 * leaves its text alone. A change of the lock or of cEnabled ends in ApplyEnabling, and text
 * changes go through EditChange to FireEditChange.
 */
#include "controls/KZRFieldPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>

namespace {
constexpr int kPanelHeight = 21;
constexpr int kEditorLeft = 50;
// The room between a check box and an editor pushed aside by it.
constexpr int kCheckGap = 19;
}  // namespace

TKZRFieldPanel::TKZRFieldPanel(QWidget* parent) : QFrame(parent), lockedColor_(clInfoBk()) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  resize(185, kPanelHeight);

  checkBox_ = new QCheckBox(this);
  checkBox_->setObjectName("CheckBox");
  checkBox_->setGeometry(0, 4, 18, checkBox_->sizeHint().height());
  checkBox_->setFocusPolicy(Qt::NoFocus);
  // toggled fires for SetLocked as well as for a click, so both reach ApplyEnabling and the
  // signal.
  connect(checkBox_, &QCheckBox::toggled, this, [this] { CheckBoxClick(); });
}

TKZRFieldPanel::~TKZRFieldPanel() = default;

QColor TKZRFieldPanel::clWindow() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor TKZRFieldPanel::clBtnFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }
QColor TKZRFieldPanel::clInfoBk() {
  return QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
}

void TKZRFieldPanel::SetEditor(QWidget* editor, bool alignRight, bool naturalHeight) {
  editor_ = editor;
  alignRight_ = alignRight;
  naturalHeight_ = naturalHeight;
  editor_->setObjectName("Editor");
  editor_->setFocusPolicy(Qt::StrongFocus);
  editor_->installEventFilter(this);
  // LayoutEditor keeps the x of an editor that is not right-aligned, so this start must come
  // before it.
  editor_->move(kEditorLeft, 0);
  LayoutEditor();
  // An editor that needs more than the panel's height for its text makes the panel taller.
  if (editor_->height() > height()) resize(width(), editor_->height());
  ApplyEnabling();
}

void TKZRFieldPanel::LayoutEditor() {
  if (!editor_) return;
  const int height = naturalHeight_ ? editor_->sizeHint().height() : qMax(kPanelHeight, editor_->minimumHeight());
  // In a panel 185 wide, a right-aligned editor of width 100 starts at 85 and moves as the panel
  // is resized.
  const int left = alignRight_ ? width() - editWidth_ : editor_->x();
  editor_->setGeometry(left, 0, editWidth_, height);
}

void TKZRFieldPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayoutEditor();
}

void TKZRFieldPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (panelCaption_.isEmpty()) return;
  QPainter painter(this);
  painter.drawText(rect(), Qt::AlignCenter, panelCaption_);
}

bool TKZRFieldPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::FocusOut) EditExit();
  return QFrame::eventFilter(watched, event);
}

bool TKZRFieldPanel::Locked() const { return checkBox_->isChecked(); }

void TKZRFieldPanel::SetLocked(bool value) { checkBox_->setChecked(value); }

void TKZRFieldPanel::SetLockedColor(const QColor& value) {
  lockedColor_ = value;
  ApplyEnabling();
}

void TKZRFieldPanel::SetcEnabled(bool value) {
  cEnabled_ = value;
  if (cEnabledSwitchesPanel_) setEnabled(value);
  ApplyEnabling();
}

void TKZRFieldPanel::SetPanelCaption(const QString& value) {
  panelCaption_ = value;
  update();
}

int TKZRFieldPanel::ChkWidth() const { return checkBox_->width(); }

void TKZRFieldPanel::SetChkWidth(int value) {
  checkBox_->resize(value, checkBox_->height());
  // A check width of 60 moves an editor at 50 to 79; a width of 40 leaves it. Narrowing the box
  // later does not move it back.
  if (editor_ && !alignRight_ && editor_->x() < value) editor_->move(value + kCheckGap, 0);
}

QString TKZRFieldPanel::ChkCaption() const { return checkBox_->text(); }

void TKZRFieldPanel::SetChkCaption(const QString& value) {
  if (autoSize_) {
    // The accelerator's marker is not drawn, so it takes no room.
    QString shown = value;
    // A double "&" means a real one, so it is parked as character 1 while the single markers go:
    // "&Rock && Pop" is measured as "Rock & Pop".
    shown.replace("&&", QChar(0x1)).remove('&').replace(QChar(0x1), "&");
    SetChkWidth(QFontMetrics(font()).horizontalAdvance(shown) + kCheckGap);
  }
  checkBox_->setText(value);
}

QColor TKZRFieldPanel::CheckColor() const { return checkBox_->palette().color(QPalette::WindowText); }

void TKZRFieldPanel::SetCheckColor(const QColor& value) { SetTextColor(checkBox_, value); }

void TKZRFieldPanel::SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

int TKZRFieldPanel::EditWidth() const { return editWidth_; }

void TKZRFieldPanel::SetEditWidth(int value) {
  editWidth_ = value;
  LayoutEditor();
}

int TKZRFieldPanel::EditLeft() const { return editor_ ? editor_->x() : kEditorLeft; }

void TKZRFieldPanel::SetEditLeft(int value) {
  if (!editor_ || alignRight_) return;
  editor_->move(value, 0);
}

QColor TKZRFieldPanel::EditorColor() const { return editor_->palette().color(QPalette::Base); }

void TKZRFieldPanel::ApplyEnabling() {
  if (!editor_) return;
  // Not open greys both parts; open but locked closes the editor alone, in lockedColor_, and the
  // check box stays usable so that the user can unlock.
  const bool open = cEnabled_ && EditorAllowed();
  checkBox_->setEnabled(open);
  editor_->setEnabled(open && !Locked());
  SetEditorColor(editor_, !open ? clBtnFace() : Locked() ? lockedColor_ : clWindow());
  EnablingApplied(open);
}

void TKZRFieldPanel::SetEditorOpen(QWidget* editor, bool open) {
  editor->setEnabled(open);
  SetEditorColor(editor, open ? clWindow() : clBtnFace());
}

void TKZRFieldPanel::SetEditorColor(QWidget* editor, const QColor& color) {
  QPalette palette = editor->palette();
  // Without a colour group the colour is set for all of them, so a disabled editor shows it too.
  palette.setColor(QPalette::Base, color);
  editor->setPalette(palette);
}

void TKZRFieldPanel::CheckBoxClick() {
  // Comes before the signal so that listeners find the editor already opened or closed.
  ApplyEnabling();
  emit OnCheckBoxClick();
}

void TKZRFieldPanel::EditChange() {
  state_ = Modified();
  FireEditChange();
}

void TKZRFieldPanel::LoadText(const QString& text) {
  if (Locked()) {
    state_ = true;
    return;
  }
  SetEditorText(text);
  ShowStart();
  // The text is read back because the editor may alter it: a limit of 3 turns "January" into
  // "Jan". The state is cleared last, since SetEditorText can run EditChange.
  loadedText_ = EditorText();
  state_ = false;
}

void TKZRFieldPanel::ShowStart() {
  // A long value shows its beginning, where a reader looks first.
  QLineEdit* edit = qobject_cast<QLineEdit*>(editor_);
  // A list-only combo box has no line edit, so edit can be null after this.
  if (auto* combo = qobject_cast<QComboBox*>(editor_)) edit = combo->lineEdit();
  if (edit) edit->setCursorPosition(0);
}

QLineEdit* TKZRFieldPanel::AddLineEditor(bool alignRight) {
  auto* edit = new QLineEdit(this);
  edit->setFrame(false);
  connect(edit, &QLineEdit::textChanged, this, [this] { EditChange(); });
  SetEditor(edit, alignRight, false);
  return edit;
}

// 0 or less sets 32767, the default limit of QLineEdit, which maxLength() then returns.
void TKZRFieldPanel::SetLineMaxLength(QLineEdit* edit, int value) { edit->setMaxLength(value > 0 ? value : 32767); }
