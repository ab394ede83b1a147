/*
 * Builds the player's control strip and passes its buttons, sliders and shortcuts on to the data
 * module, which does the playing. The position flows both ways: the module's tick moves the slider
 * while Showing is set, and a slider change outside that flag seeks the player through SeekPlayer,
 * with PlayerSliderScale converting between the two scales. The volume actions likewise only move
 * the volume slider, whose change sets the volume. The strip also works without a module, its
 * commands then doing nothing, and its destructor withdraws the tick callback installed in the
 * module.
 */
#include "mainwindow/PlayerControlsUnit.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/PlayerButton.h"
#include "controls/PlayerSliderScale.h"
#include "core/MainFormTexts.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "mainwindow/CUEPointsMenu.h"
#include "platform/dialogs.h"
#include "playback/CUEPointsHandlerUnit.h"
#include "playback/FMODClassUnit.h"

namespace {

QToolButton* Button(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint) {
  QToolButton* B = NewPlayerButton(Parent, Name, Hint);
  B->setText(Caption);
  return B;
}

}  // namespace

TPlayerControls::TPlayerControls(QWidget* Parent, IMainForm* Main, TStandardDatabaseDataModule* StandardModule)
    : QFrame(Parent), MainForm(Main), Module(StandardModule) {
  setObjectName(QStringLiteral("PlayerDIBImageContainer"));
  setFrameShape(QFrame::StyledPanel);

  // Makes an action that is owned by the strip and calls the given member function; an empty key
  // sequence leaves it without a shortcut.
  const auto action = [this](const char* Name, const QString& Caption, void (TPlayerControls::*Slot)(),
                             const QKeySequence& Shortcut = {}) {
    auto* A = new QAction(Caption, this);
    A->setObjectName(QLatin1String(Name));
    A->setShortcut(Shortcut);
    connect(A, &QAction::triggered, this, Slot);
    addAction(A);  // its shortcut works wherever the window has the focus
    return A;
  };
  actPlay = action("actPlay", QStringLiteral("Play"), &TPlayerControls::actPlayExecute);
  actPause = action("actPause", QStringLiteral("Pause"), &TPlayerControls::actPauseExecute);
  actStop = action("actStop", QStringLiteral("Stop"), &TPlayerControls::actStopExecute);
  actNextTrack = action("actNextTrack", QStringLiteral("Next"), &TPlayerControls::actNextTrackExecute);
  actPreviousTrack = action("actPreviousTrack", QStringLiteral("Previous"), &TPlayerControls::actPreviousTrackExecute);
  actStepForward = action("actStepForward", QStringLiteral("Step Forwards"), &TPlayerControls::actStepForwardExecute,
                          QKeySequence(Qt::ALT | Qt::Key_Right));
  actStepBackward = action("actStepBackward", QStringLiteral("Step Backwards"),
                           &TPlayerControls::actStepBackwardExecute, QKeySequence(Qt::ALT | Qt::Key_Left));
  actVolumeUp = action("actVolumeUp", QStringLiteral("Volume Up"), &TPlayerControls::actVolumeUpExecute,
                       QKeySequence(Qt::ALT | Qt::Key_Up));
  actVolumeDown = action("actVolumeDown", QStringLiteral("Volume Down"), &TPlayerControls::actVolumeDownExecute,
                         QKeySequence(Qt::ALT | Qt::Key_Down));
  actVolume = action("actVolume", QStringLiteral("Volume Control..."), &TPlayerControls::actVolumeExecute);

  PlayDIBButton = Button(this, "PlayDIBButton", QStringLiteral("Play"), QStringLiteral("Play Selected"));
  PauseDIBButton = Button(this, "PauseDIBButton", QStringLiteral("Pause"), QStringLiteral("Pause"));
  StopDIBButton = Button(this, "StopDIBButton", QStringLiteral("Stop"), QStringLiteral("Stop"));
  PrevDIBButton = Button(this, "PrevDIBButton", QStringLiteral("Previous"), QStringLiteral("Previous"));
  NextDIBButton = Button(this, "NextDIBButton", QStringLiteral("Next"), QStringLiteral("Next"));
  RewDIBButton = Button(this, "RewDIBButton", QStringLiteral("Rewind"), QStringLiteral("Rewind"));
  FFWDIBButton = Button(this, "FFWDIBButton", QStringLiteral("Fast Forward"), QStringLiteral("Fast Forward"));
  SoundDIBButton = Button(this, "SoundDIBButton", QStringLiteral("Sound"), QStringLiteral("Sound Control"));
  ContiniousDIBButton = Button(this, "ContiniousDIBButton", QStringLiteral("Continuous"),
                               QStringLiteral("Toggle Continuous Mode"));
  ContiniousDIBButton->setCheckable(true);
  CUEDIBButton = Button(this, "CUEDIBButton", QStringLiteral("CUE"), QStringLiteral("CUE Points"));
  // The same pictures on the buttons and on the actions (which menus show).
  const struct {
    QToolButton* Button;
    QAction* Action;
    QStyle::StandardPixmap Picture;
  } Pictures[] = {{PlayDIBButton, actPlay, QStyle::SP_MediaPlay},
                  {PauseDIBButton, actPause, QStyle::SP_MediaPause},
                  {StopDIBButton, actStop, QStyle::SP_MediaStop},
                  {PrevDIBButton, actPreviousTrack, QStyle::SP_MediaSkipBackward},
                  {NextDIBButton, actNextTrack, QStyle::SP_MediaSkipForward},
                  {RewDIBButton, actStepBackward, QStyle::SP_MediaSeekBackward},
                  {FFWDIBButton, actStepForward, QStyle::SP_MediaSeekForward},
                  {SoundDIBButton, actVolume, QStyle::SP_MediaVolume}};
  for (const auto& P : Pictures) {
    const QIcon Icon = style()->standardIcon(P.Picture);
    P.Button->setIcon(Icon);
    P.Action->setIcon(Icon);
  }

  PositionDIBSlider = new QSlider(Qt::Horizontal, this);
  PositionDIBSlider->setObjectName(QStringLiteral("PositionDIBSlider"));
  // Until the first tick brings a track length the slider has no room to move, so it cannot ask
  // for a seek.
  PositionDIBSlider->setRange(0, 0);
  VolDIBSlider = new QSlider(Qt::Horizontal, this);
  VolDIBSlider->setObjectName(QStringLiteral("VolDIBSlider"));
  VolDIBSlider->setRange(0, 255);
  VolDIBSlider->setMinimumWidth(60);
  VolDIBSlider->setMaximumWidth(80);
  PlayerStatusLabel = new QLabel(QStringLiteral("Stopped"), this);
  PlayerStatusLabel->setObjectName(QStringLiteral("PlayerStatusLabel"));
  PlayerTimeLabel = new QLabel(QStringLiteral("00:00:00/00:00:00"), this);
  PlayerTimeLabel->setObjectName(QStringLiteral("PlayerTimeLabel"));
  // Room for the longest state and time texts, so that neither is cut or runs into the other.
  PlayerStatusLabel->setMinimumWidth(PlayerStatusLabel->fontMetrics().horizontalAdvance(MainFormTexts::SilentPlayingWord()));
  PlayerTimeLabel->setMinimumWidth(PlayerTimeLabel->fontMetrics().horizontalAdvance(QStringLiteral("-00:00:00/-00:00:00")));
  // QLabel has no click signal, so eventFilter watches the label's mouse releases.
  PlayerTimeLabel->installEventFilter(this);
  CUEPointsPopupMenu = new QMenu(this);
  CUEPointsPopupMenu->setObjectName(QStringLiteral("CUEPointsPopupMenu"));

  auto* Buttons = new QHBoxLayout;
  Buttons->setSpacing(1);
  for (QToolButton* B : {PrevDIBButton, RewDIBButton, PlayDIBButton, PauseDIBButton, StopDIBButton, FFWDIBButton,
                         NextDIBButton, ContiniousDIBButton, CUEDIBButton, SoundDIBButton})
    Buttons->addWidget(B);
  Buttons->addWidget(VolDIBSlider);
  auto* Labels = new QHBoxLayout;
  Labels->addWidget(PlayerStatusLabel);
  Labels->addStretch();
  Labels->addWidget(PlayerTimeLabel);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(2, 2, 2, 2);
  Layout->setSpacing(1);
  Layout->addLayout(Labels);
  Layout->addWidget(PositionDIBSlider);
  Layout->addLayout(Buttons);

  connect(PlayDIBButton, &QToolButton::clicked, this, &TPlayerControls::actPlayExecute);
  connect(PauseDIBButton, &QToolButton::clicked, this, &TPlayerControls::actPauseExecute);
  connect(StopDIBButton, &QToolButton::clicked, this, &TPlayerControls::actStopExecute);
  // Previous and Next have handlers of their own instead of the actions' slots, because the
  // buttons treat playlist tags, and Next also audio CDs, differently.
  connect(PrevDIBButton, &QToolButton::clicked, this, &TPlayerControls::PrevDIBButtonClick);
  connect(NextDIBButton, &QToolButton::clicked, this, &TPlayerControls::NextDIBButtonClick);
  connect(RewDIBButton, &QToolButton::clicked, actStepBackward, &QAction::trigger);
  connect(FFWDIBButton, &QToolButton::clicked, actStepForward, &QAction::trigger);
  connect(SoundDIBButton, &QToolButton::clicked, actVolume, &QAction::trigger);
  // The button is not bound to the action by setDefaultAction, so its enabled state has to be
  // carried over by hand.
  connect(actVolume, &QAction::changed, this, [this] { SoundDIBButton->setEnabled(actVolume->isEnabled()); });
  connect(ContiniousDIBButton, &QToolButton::clicked, this, &TPlayerControls::ContiniousDIBButtonClick);
  connect(CUEDIBButton, &QToolButton::clicked, this, &TPlayerControls::CUEDIBButtonClick);
  // valueChanged, unlike sliderMoved, also fires for setValue, which is how Step gets its seek. It
  // fires for the tick's updates as well, hence the Showing flag.
  connect(PositionDIBSlider, &QSlider::valueChanged, this, &TPlayerControls::PositionDIBSliderChange);
  connect(VolDIBSlider, &QSlider::valueChanged, this, &TPlayerControls::VolDIBSliderChange);
  // A message about the volume waits for the end of a drag.
  connect(VolDIBSlider, &QSlider::sliderPressed, this, [this] {
    if (Module) Module->Player->HoldMixerMessage();
  });
  connect(VolDIBSlider, &QSlider::sliderReleased, this, [this] {
    if (Module) Module->Player->ReleaseMixerMessage();
  });

  if (Module) {
    {
      // The slider is already connected, so without the blocker the volume just read would be sent
      // straight back to the module.
      const QSignalBlocker Blocker(VolDIBSlider);
      VolDIBSlider->setValue(Module->Player->GetVolume());
    }
    // setChecked does not emit clicked, so this shows the setting without toggling it.
    ContiniousDIBButton->setChecked(Module->GetContinuous());
    // The callback holds a pointer to this strip, so the destructor has to clear it.
    Module->PositionTick = [this](TStandardDatabaseDataModule*) { PositionTick(); };
  }
  // PositionDIBSliderChange and SeekTo both reach the player through this one function.
  SeekPlayer = [this](qint32 Units) {
    if (Module) Module->SetPosition(Units);
  };
  // Needs the action and the button, and sets their first enabled state from the configured
  // program.
  UpdateMixerProgram();
}

TPlayerControls::~TPlayerControls() {
  // The module may live on after the strip; a tick that still called the lambda would use a
  // destroyed object.
  if (Module) Module->PositionTick = nullptr;
}

void TPlayerControls::SetPlayerTimeMode(int Mode) {
  // A mode outside 0 to 2, such as a stored 5, falls back to 0. Mode 0 shows remaining/total, 1
  // elapsed/total and 2 elapsed/remaining.
  PlayerTimeMode = (Mode >= 0 && Mode <= 2) ? Mode : 0;
  ShowTimeText();
}

void TPlayerControls::SetPlayerTimeText(const QString& ElapsedText, const QString& TotalText,
                                        const QString& RemainingText) {
  Elapsed = ElapsedText;
  Total = TotalText;
  Remaining = RemainingText;
  // From now on a mode change can redraw the label from the kept texts, without waiting for new
  // ones.
  HasTimes = true;
  ShowTimeText();
}

void TPlayerControls::ShowTimeText() {
  // Before the first times arrive the label keeps its initial zeros, and a mode set by then takes
  // effect with the first texts.
  if (!HasTimes) return;
  switch (PlayerTimeMode) {
    case 1:
      PlayerTimeLabel->setText(QStringLiteral("%1/%2").arg(Elapsed, Total));
      break;
    case 2:
      PlayerTimeLabel->setText(QStringLiteral("%1/%2").arg(Elapsed, Remaining));
      break;
    default:
      PlayerTimeLabel->setText(QStringLiteral("%1/%2").arg(Remaining, Total));
  }
}

// Clicks go round the modes: 0, 1, 2 and back to 0.
void TPlayerControls::PlayerTimeLabelClick() { SetPlayerTimeMode((PlayerTimeMode + 1) % 3); }

bool TPlayerControls::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == PlayerTimeLabel && Event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
    PlayerTimeLabelClick();
    // The release is used up here; other events, including those of other buttons, take the normal
    // way.
    return true;
  }
  return QFrame::eventFilter(Watched, Event);
}

bool TPlayerControls::PlaylistViewCurrent() const {
  // Without a main form the playlist view counts as not current, so the playlist-specific steps
  // are left out.
  return MainForm && MainForm->GetActiveViewIndex() == ViewIndex::PlaylistView;
}

// Acts only when the playlist view is current, the playlist is set to read tags on playing, and
// both callbacks are installed. The tests run from left to right, so an unset callback is never
// called.
void TPlayerControls::ReadTagsWhenPlaylistReadsWhenPlayed() {
  if (PlaylistViewCurrent() && PlaylistReadsWhenPlayed && PlaylistReadsWhenPlayed() && ReadPlayingPlaylistItemTags)
    ReadPlayingPlaylistItemTags();
}

void TPlayerControls::actPlayExecute() {
  if (!Module) return;
  Module->actPlayExecute();
  // Has to come after the module's call, since the tags wanted are those of the item that is
  // playing by then.
  ReadTagsWhenPlaylistReadsWhenPlayed();
}

void TPlayerControls::actPauseExecute() {
  if (Module) Module->actPauseExecute();
}

void TPlayerControls::actStopExecute() {
  if (Module) Module->actStopExecute();
}

void TPlayerControls::actNextTrackExecute() {
  if (!Module) return;
  Module->actNextExecute();
  ReadTagsWhenPlaylistReadsWhenPlayed();
}

void TPlayerControls::actPreviousTrackExecute() {
  if (Module) Module->actPreviousExecute();
}

void TPlayerControls::NextDIBButtonClick() {
  if (!Module) return;
  // In the playlist view the button reads the new item's tags whatever PlaylistReadsWhenPlayed
  // says, unlike actNextTrackExecute, which asks it first.
  if (PlaylistViewCurrent()) {
    Module->actNextExecute();
    if (ReadPlayingPlaylistItemTags) ReadPlayingPlaylistItemTags();
    return;
  }
  // An audio CD is stopped first, so that the next file does not start over the disc.
  if (Module->Player->IsAudioCD()) {
    Module->Player->Stop();
    if (MainForm) MainForm->ProcessMessages();
  }
  Module->actNextExecute();
}

void TPlayerControls::PrevDIBButtonClick() {
  if (!Module) return;
  if (PlaylistViewCurrent() && ReadPlayingPlaylistItemTags) ReadPlayingPlaylistItemTags();
  Module->actPreviousExecute();
}

// Updates the slider without seeking: Showing makes PositionDIBSliderChange ignore the signals
// sent meanwhile. The maximum goes first, because QSlider clamps values to its range: with the old
// maximum at 0, a value of 500 would end up as 0. Lowering the maximum can change the value too,
// so it also happens under the flag.
void TPlayerControls::ShowSliderPosition(int Maximum, int Value) {
  Showing = true;
  PositionDIBSlider->setMaximum(Maximum);
  PositionDIBSlider->setValue(Value);
  Showing = false;
}

void TPlayerControls::PositionTick() {
  // The tick keeps away while the user holds the slider, which would otherwise be pulled from
  // under the mouse, and while PlayerBusy is set, as CUEPointSeek does during its seek.
  if (!Module || Module->PlayerBusy || Closing || PositionDIBSlider->isSliderDown()) return;
  const qint32 Length = Module->GetLength();
  // The track length is converted by the same scale as the position, so the end of the track falls
  // on the slider's maximum.
  ShowSliderPosition(PlayerSliderScale::ToSlider(Length, Length),
                     PlayerSliderScale::ToSlider(Module->GetPosition(), Length));
}

void TPlayerControls::PositionDIBSliderChange(int Position) {
  // Only moves of the user (and the step commands) seek; the tick's updates do not.
  if (Showing || !Module) return;
  SeekPlayer(PlayerSliderScale::ToPlayer(Position, Module->GetLength()));
}

// Moves the slider by a number of seconds, negative for backwards; the seek follows from the
// slider's valueChanged signal. With 10 units per second, a step of 5 from 200 aims at 250, and a
// maximum of 230 stops it there. At the end of the range the value does not change, so no seek
// happens.
void TPlayerControls::Step(int Seconds) {
  if (!Module) return;
  // Units per second are 0 while the track's duration is unknown: the slider stays.
  const int UnitsPerSecond = PlayerSliderScale::IsHundredths(Module->GetLength()) ? Module->UnitsPerSecond100
                                                                                    : Module->UnitsPerSecond;
  const int Target = PositionDIBSlider->value() + Seconds * UnitsPerSecond;
  PositionDIBSlider->setValue(qBound(PositionDIBSlider->minimum(), Target, PositionDIBSlider->maximum()));
}

// Moves slider and player to a position in player units. The slider is set under the Showing flag
// and so causes no seek itself, which is why SeekPlayer is called explicitly. The maximum is
// passed back unchanged, so the slider clamps a target beyond its range.
void TPlayerControls::SeekTo(qint32 Units) {
  if (!Module) return;
  const qint32 Length = Module->GetLength();
  ShowSliderPosition(PositionDIBSlider->maximum(), PlayerSliderScale::ToSlider(Units, Length));
  // On the unit scale the player goes where the slider could go; on the hundredth scale the
  // slider only shows the place and the player takes the exact position.
  SeekPlayer(PlayerSliderScale::IsHundredths(Length) ? Units : PositionDIBSlider->value());
}

// Jumps to a cue point given in seconds. The target is the same share of the length as the seconds
// are of the duration: with a length of 3000 units and a duration of 240 seconds, second 60 gives
// 750. Zero or negative seconds lead to the start.
void TPlayerControls::CUEPointSeek(int Seconds) {
  if (!Module) return;
  const qint32 Duration = Module->Player->TotalSeconds;
  // Without a known duration a cue point has no place in the track (only its start has).
  if (Seconds > 0 && Duration <= 0) return;
  // Multiplied in 64 bits, because length times seconds can exceed 32 bits: 300,000,000 units
  // times 90 is 27,000,000,000.
  const qint32 Target = Seconds <= 0 ? 0 : qint32(qint64(Module->GetLength()) * Seconds / Duration);
  // Keeps PositionTick from moving the slider during the seek. It has to be cleared again
  // afterwards, or the slider would stop following the track.
  Module->PlayerBusy = true;
  SeekTo(Target);
  Module->PlayerBusy = false;
}

// Rebuilds the menu from the mix tag of the playing track. Handler must be loaded before the menu
// is filled from it, and each chosen entry comes back to CUEPointSeek with its seconds. Without a
// tag the menu is emptied, so that cue points of an earlier track do not stay on offer.
void TPlayerControls::BuildCUEPointsMenu(TCUEPointsHandler& Handler) {
  if (!Module || Module->PlayingMixTag.isEmpty()) {
    CUEPointsPopupMenu->clear();
    return;
  }
  Handler.LoadMixXML(Module->PlayingMixTag);
  FillCUEPointsMenu(*CUEPointsPopupMenu, Handler, [this](int Seconds) { CUEPointSeek(Seconds); });
}

void TPlayerControls::CUEDIBButtonClick() {
  // Opens the menu as BuildCUEPointsMenu last left it, 40 pixels below the button's top edge.
  CUEPointsPopupMenu->popup(CUEDIBButton->mapToGlobal(QPoint(0, 40)));
}

void TPlayerControls::ContiniousDIBButtonClick() {
  if (!Module) return;
  Module->SetContinuous(!Module->GetContinuous());
  // The checkable button has already flipped itself on the click; reading the setting back makes
  // it show what the module really holds.
  ContiniousDIBButton->setChecked(Module->GetContinuous());
}

void TPlayerControls::VolDIBSliderChange(int Volume) {
  if (Module) Module->SetVolume(Volume);
}

// The slider clamps the sum to its range of 0 to 255 and passes a changed value on to the module.
// At the limit nothing changes, so nothing is sent.
void TPlayerControls::actVolumeUpExecute() { VolDIBSlider->setValue(VolDIBSlider->value() + kVolumeStep); }

void TPlayerControls::actVolumeDownExecute() { VolDIBSlider->setValue(VolDIBSlider->value() - kVolumeStep); }

// Reads the configured program again and enables the volume action only when there is one; a blank
// setting counts as none. To be called again when the setting changes, as actVolumeExecute uses
// the kept copy.
void TPlayerControls::UpdateMixerProgram() {
  MixerProgram = (Module && Module->RegVantor) ? Module->RegVantor->GetMixerProgram().trimmed() : QString();
  actVolume->setEnabled(!MixerProgram.isEmpty());
  // The action emits changed only when its state really changes, so the button is also set
  // directly here.
  SoundDIBButton->setEnabled(actVolume->isEnabled());
}

void TPlayerControls::actVolumeExecute() {
  // The setting names a program and its arguments; it is started directly, never through
  // a shell.
  QStringList Arguments = QProcess::splitCommand(MixerProgram);
  if (Arguments.isEmpty()) return;
  const QString Program = Arguments.takeFirst();
  if (!QProcess::startDetached(Program, Arguments))
    platform::dialogs().ShowMessage(QStringLiteral("The mixer program \"%1\" could not be started.").arg(Program));
}

// Switches between the small floating strip of fixed size and the docked one that its layout may
// resize.
void TPlayerControls::SetFloating(bool Floating) {
  if (Floating) {
    setCursor(Qt::SizeAllCursor);
    setFixedSize(200, 54);
  } else {
    unsetCursor();
    // setFixedSize set both the minimum and the maximum, so both must be lifted, or the docked
    // strip would stay at 200 by 54. QWIDGETSIZE_MAX is Qt's value for no upper limit.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}
