#pragma once
// The common part of every tag-field panel: a one-row panel with a lock check box (whose
// caption is the field's label) and an editor. The panel remembers the value it was last
// loaded with, so that `State` tells the tag editor whether the field must be written:
// changed since the load, or locked (a locked field keeps its value over the next load,
// which is how one value goes to a whole batch of files).
//
// Enabling rule of the editor: the panel switched off (`cEnabled` False) or its field not
// to be written (a save toggle that is up) means check box and editor disabled and grey;
// otherwise locked means a disabled editor in `LockedColor`, unlocked an enabled editor in
// the window colour.

#include <QColor>
#include <QFrame>

class QCheckBox;

class QLineEdit;

class TKZRFieldPanel : public QFrame {
  Q_OBJECT
 public:
  ~TKZRFieldPanel() override;

  bool State() const { return state_; }
  // The editor's value differs from the one loaded last (a locked field that only keeps its
  // value is not edited, though its State says it is to be written).
  bool Edited() const { return Modified(); }
  bool Locked() const;
  void SetLocked(bool value);
  QColor LockedColor() const { return lockedColor_; }
  void SetLockedColor(const QColor& value);
  bool cEnabled() const { return cEnabled_; }
  void SetcEnabled(bool value);
  // When on, a new check box caption first widens the check box to fit it.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }
  QString PanelCaption() const { return panelCaption_; }
  void SetPanelCaption(const QString& value);
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int value) { tabIndex_ = value; }

  int ChkWidth() const;
  // A check box wider than the editor's Left pushes the editor to its right.
  void SetChkWidth(int value);
  QString ChkCaption() const;
  void SetChkCaption(const QString& value);
  // The colour of the check box caption.
  QColor CheckColor() const;
  void SetCheckColor(const QColor& value);
  int EditWidth() const;
  void SetEditWidth(int value);
  int EditLeft() const;
  void SetEditLeft(int value);

  QCheckBox* CheckBox() const { return checkBox_; }
  QWidget* Editor() const { return editor_; }
  // The editor's background, as the enabling rule sets it.
  QColor EditorColor() const;

  static QColor clWindow();
  static QColor clBtnFace();
  static QColor clInfoBk();
  // Paints an editor's background (the colour rule's result).
  static void SetEditorColor(QWidget* editor, const QColor& color);
  // Enabled in the window colour, or disabled and grey.
  static void SetEditorOpen(QWidget* editor, bool open);
  // The font colour of a caption (check box, radio button, label).
  static void SetTextColor(QWidget* widget, const QColor& color);

 signals:
  void OnCheckBoxClick();

 protected:
  explicit TKZRFieldPanel(QWidget* parent);
  // Installs the editor; a right-aligned editor keeps to the panel's right edge at its
  // own width, otherwise it sits at Left 50. `naturalHeight` keeps the editor's own
  // height instead of the panel's 21 pixels.
  void SetEditor(QWidget* editor, bool alignRight, bool naturalHeight);
  // Creates and installs the frameless one-line text editor of the text kinds.
  QLineEdit* AddLineEditor(bool alignRight);
  // A length of 0 or less means no limit of the panel's own.
  static void SetLineMaxLength(QLineEdit* edit, int value);

  // The editor's value as text, and whether it differs from the value last loaded.
  virtual QString EditorText() const = 0;
  virtual void SetEditorText(const QString& text) = 0;
  virtual bool Modified() const { return EditorText() != loadedText_; }
  // False while the field is set not to be written.
  virtual bool EditorAllowed() const { return true; }
  virtual void CheckBoxClick();
  // Brings State up to date after a change of the editor and reports the change.
  virtual void EditChange();
  virtual void FireEditChange() = 0;
  // The editor lost the focus.
  virtual void EditExit() {}

  // Loads a text: a locked field keeps what it shows and is marked to be written,
  // otherwise the editor shows the text and State is cleared.
  void LoadText(const QString& text);
  // Puts a text editor's cursor at the start of its value.
  void ShowStart();
  void SetState(bool value) { state_ = value; }
  void ApplyEnabling();
  // Called at the end of ApplyEnabling: whether the editor is open to the user (the panel
  // switched on and the field to be written), for sub-controls of a member's own.
  virtual void EnablingApplied(bool open) { Q_UNUSED(open); }
  // Whether cEnabled also switches the panel itself (and so every sub-control).
  void SetCEnabledSwitchesPanel(bool value) { cEnabledSwitchesPanel_ = value; }

  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  QString loadedText_;

 private:
  void LayoutEditor();

  QCheckBox* checkBox_ = nullptr;
  QWidget* editor_ = nullptr;
  bool alignRight_ = false;
  bool naturalHeight_ = false;
  int editWidth_ = 80;
  bool state_ = false;
  QColor lockedColor_;
  bool cEnabled_ = true;
  bool cEnabledSwitchesPanel_ = true;
  bool autoSize_ = false;
  QString panelCaption_;
  int tabIndex_ = 0;
};
