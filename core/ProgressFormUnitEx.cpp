/*
 * Builds and drives a fixed-size window that reports on a long job and lets the user cancel it.
 * The constructor lays out the controls and takes picture, header and text from a table by kind;
 * Start then sets the bar's range, and Update moves bar, counter and name as the job goes on.
 * Cancel clicks are noticed only when events are handled, which Start and IsCancelled do
 * themselves. A click merely sets a flag and emits a signal; the job has to ask and stop. Closing
 * clears the global pointer at once, while Qt frees the object later.
 */
#include "core/ProgressFormUnitEx.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "controls/ScreenFit.h"
#include "core/ProgressKinds.h"
#include "core/ProgressPictures.h"
#include "core/UserInterface.h"
#include "core/WavePanel.h"
#include "platform/dialogs.h"

TProgressFormEx* ProgressFormEx = nullptr;

namespace {

struct KindInfo {
  const char* picture;
  const char* header;
  const char* text;  // \r breaks a line
};

// Indexed directly by ProgressKind, so the entries must stand in the order of that enum:
// RemovingTags is 3 and picks the fourth entry.
constexpr KindInfo kKinds[] = {
    {"IDI_PRG_READFILES", "Scanning directory", "Scanning the selected folder(s) for audio files."},
    {"IDI_PRG_INTERNET", "Searching on Internet",
     "Querying the Internet for information.\r\rThis may take a while, depending on your Internet connection "
     "and the traffic load on the server."},
    {"IDI_PRG_DISCACTIVITY", "Saving tags", "Vantor2 is applying the tag modifications."},
    {"IDI_PRG_DELETE", "Removing tags", "Vantor2 is removing the selected tags from the files."},
    {"IDI_PRG_DELETE", "Removing files", "Vantor2 is removing the selected files."},
    {"IDI_PRG_DB_OPERATION", "Reading Database contents", "Vantor2 is reading contents from the Database."},
    {"IDI_PRG_DB_OPERATION", "Updating Database contents", "Vantor2 is updating contents in the Database."},
    {"IDI_PRG_PLM_OPERATION", "Reading Playlists", "Vantor2 is reading Playlist contents."},
    {"IDI_PRG_PLM_OPERATION", "Adding Playlist items", "Vantor2 is adding contents to the Playlists."},
    {"IDI_PRG_DISCACTIVITY", "Saving all playlists",
     "Vantor2 is saving all playlists.\rThis operation might take a while, depending\ron how much data that needs "
     "to be written.\r\rDo not turn off Vantor2 manually during this\rprocess, or you might get lost data."},
    {"IDI_PRG_CD_GRAB", "Grabbing Audio-CD data", "Vantor2 is grabbing contents from the Audio-CD"},
    {"IDI_PRG_CACHE", "Caching information",
     "Vantor2 is caching the uncached items.\r\rAll data must be correctly cached before\rthe requested operation "
     "can be fully\rcompleted."},
    {"IDI_PRG_REPORT", "Creating report",
     "Vantor2 is creating your report.\r\rThis operation can take a little while\respecially if the data is "
     "complex."},
    {"IDI_PRG_DB_OPERATION", "Copying Database Items",
     "Vantor2 is copying the selected items to the\r\rselected Volume."},
    {"IDI_PRG_DB_OPERATION", "Moving Database Items",
     "Vantor2 is moving the selected items to the\r\rselected Volume."},
    {"IDI_PRG_DB_OPERATION", "Synchronizing Database Items",
     "Vantor2 is synchronizing the selected volume.\r\rThis operation can take some time to complete, \respecially "
     "if there are many files that will be\rupdated/added and if you have choosen\rto scan many directories for new "
     "files."},
    {"IDI_PRG_RATING", "Applying Rating",
     "Vantor2 is applying the selected rating the the\rselected files.\r\rThis operation can take some time to "
     "complete, \respecially if there are many files selected."},
    {"IDI_PRG_SWITCH", "Switching Tag Contents",
     "Vantor2 is switching tag contents.\r\rThis operation can take some time to complete, \respecially if there "
     "are many files selected."},
    {"IDI_PRG_SYNC_TAGS", "Synchronizing Tags",
     "Vantor2 is synchronizing the tag contents.\r\rThis operation can take some time to complete, \respecially if "
     "there are many files selected."},
};
// Catches an entry added or dropped on one side only; two entries in the wrong order would still
// compile.
static_assert(std::size(kKinds) == ProgressKind::Count, "one layout for every progress kind");

// Labels break lines at line feeds; the texts above mark breaks with carriage returns.
QString displayText(const char* text) { return platform::withLineFeeds(QString::fromUtf8(text)); }

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(geometry);
  return label;
}

}  // namespace

// The window has no Qt parent and frees itself on close or with its owner, so it must be created
// with new. The connection to the owner has the window as its context and therefore ends by itself
// when the window goes first.
TProgressFormEx::TProgressFormEx(QObject* AOwner, int Kind) : QWidget(nullptr, Qt::Dialog), kind_(Kind) {
  setObjectName(QStringLiteral("ProgressFormEx"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The owner only ties the window's lifetime to whoever opened it; it is a window of its own.
  if (AOwner) connect(AOwner, &QObject::destroyed, this, [this] { delete this; });
  QFont formFont = font();
  formFont.setFamily(QStringLiteral("Tahoma"));
  setFont(formFont);
  setFixedSize(kWidth, kFullHeight);
  TScreenFit::Install(this);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, kWidth, 150);
  Panel1->setAutoFillBackground(true);
  Panel1->setBackgroundRole(QPalette::Base);
  ProgressImage = makeLabel(Panel1, "ProgressImage", QRect(10, 10, 32, 32));
  HeaderLabel = makeLabel(Panel1, "HeaderLabel", QRect(54, 10, 336, 20));
  HeaderLabel->setProperty("tag", TUserInterface::BoldMessageTag);
  LongLabel = makeLabel(Panel1, "LongLabel", QRect(54, 34, 336, 110));
  LongLabel->setProperty("tag", TUserInterface::MessageTag);
  LongLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LongLabel->setWordWrap(true);

  FileCounterLabel = makeLabel(this, "FileCounterLabel", QRect(12, 158, 376, 18));
  FilenameLabel = makeLabel(this, "FilenameLabel", QRect(12, 178, 376, 18));
  // File names are data: left to detect the format itself, a QLabel could take one containing tags
  // for rich text.
  FilenameLabel->setTextFormat(Qt::PlainText);
  FileCounterLabel->setTextFormat(Qt::PlainText);
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(12, 200, 376, 2);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setGeometry(12, 208, 376, 18);
  ProgressBar->setTextVisible(false);
  // A new QProgressBar holds -1 until it is given a value.
  ProgressBar->setValue(0);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry((kWidth - 75) / 2, 234, 75, 25);
  connect(CancelButton, &QPushButton::clicked, this, &TProgressFormEx::CancelButtonClick);
  WavePanel = new TWavePanel(this);
  // The wave takes the strip from y 240 to 270 and so overlaps the Cancel button, which reaches
  // from 234 to 259; it stays hidden until it is asked for.
  WavePanel->setGeometry(0, kFullHeight - kWaveHeight, kWidth, kWaveHeight);
  WavePanel->hide();

  TUserInterface* ui = TUserInterface::Create();
  QFont message = ui->MessageFont();
  message.setFamily(QStringLiteral("Tahoma"));
  setFont(message);
  ui->StyleLabels(this);
  ui->Release();

  // A kind outside the table is no error: picture, header, text and window title just stay empty.
  if (Kind >= 0 && Kind < int(std::size(kKinds))) {
    const KindInfo& info = kKinds[Kind];
    pictureName_ = QString::fromLatin1(info.picture);
    ProgressImage->setPixmap(ProgressPicture(pictureName_));
    HeaderLabel->setText(QString::fromUtf8(info.header));
    LongLabel->setText(displayText(info.text));
  }
  setWindowTitle(HeaderLabel->text());
}

TProgressFormEx::~TProgressFormEx() {
  // Needed when the owner's end deletes the window, as no close event comes then. The comparison
  // matters after a normal close: the object is freed later, and by then the pointer may already
  // name a newer window.
  if (ProgressFormEx == this) ProgressFormEx = nullptr;
}

// Walks the format once and hands out the two numbers in order. With 7 and 12, "%3d of %-4d|"
// gives "  7 of 12  |", and a third "%d" would stay as text.
QString TProgressFormEx::FormatCounter(const QString& format, int first, int second) {
  const int numbers[2] = {first, second};
  int used = 0;
  QString out;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != QLatin1Char('%')) {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++i;
      continue;
    }
    // %[-][width][.precision]d
    int j = i + 1;
    bool leftAlign = false;
    if (j < format.size() && format[j] == QLatin1Char('-')) {
      leftAlign = true;
      ++j;
    }
    // The limit keeps the number from overflowing: digits are taken only while the value is below
    // 100, so 999 is the largest width. A fourth digit is left standing where the "d" should be,
    // and the whole conversion then stays as written.
    int width = 0, precision = -1;
    while (j < format.size() && format[j].isDigit() && width < 100) width = width * 10 + format[j++].digitValue();
    if (j < format.size() && format[j] == QLatin1Char('.')) {
      precision = 0;
      ++j;
      while (j < format.size() && format[j].isDigit() && precision < 100)
        precision = precision * 10 + format[j++].digitValue();
    }
    if (j < format.size() && format[j].toLower() == QLatin1Char('d') && used < 2) {
      const int value = numbers[used++];
      // Widened before the sign is dropped, because the smallest int has no positive counterpart
      // in 32 bits. The sign goes back on after the zeros, so "%.3d" turns -7 into "-007".
      QString digits = QString::number(qAbs(qint64(value)));
      if (precision > digits.size()) digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
      if (value < 0) digits.prepend(QLatin1Char('-'));
      // The width only pads; a number longer than it is kept whole.
      out += leftAlign ? digits.leftJustified(width) : digits.rightJustified(width);
      // Stands on the "d" now; the loop's own step moves past it.
      i = j;
    } else {
      // Only the percent sign is copied and i stays put, so the characters after it are read again
      // as ordinary text.
      out += c;  // not a conversion we fill: keep it as written
    }
  }
  return out;
}

// The range must be set before the counter text is made, as that text reads the bar's maximum. A
// Max of 0 or less gives the range 0 to 0, which Qt shows as a busy bar. An empty CounterFormat,
// as ProgressScope passes, leaves the name line blank.
void TProgressFormEx::Start(int Max, int Step, const QString& CounterFormat) {
  counterFormat_ = CounterFormat;
  step_ = Step;
  ProgressBar->setRange(0, qMax(0, Max));
  ProgressBar->setValue(0);
  ProgressBar->show();
  SetFileName(FormatCounter(CounterFormat, ProgressBar->value(), ProgressBar->maximum()));
  FilenameLabel->show();
  started_ = true;
  // Lets the first Update through whatever the paint interval is.
  shown_.invalidate();
  QCoreApplication::processEvents();
}

void TProgressFormEx::Update(int Index, const QString& Text) {
  // With an interval of 100, updates at 0, 40 and 120 ms show the first and the third. A skipped
  // one does not restart the clock, so frequent calls cannot hold back the display for good.
  if (paintInterval_ > 0 && shown_.isValid() && !shown_.hasExpired(paintInterval_)) return;
  shown_.start();
  // The bar stands where its counter says: a list that reports every 64 rows on a step of
  // 32 (or at any other pace) showed half of what its counter read.
  if (started_) ProgressBar->setValue(qBound(0, Index, ProgressBar->maximum()));
  SetFileName(Text);
  // The bar's value is clamped but this text has the index as given: 12 with a maximum of 10 fills
  // the bar and reads "File 12 of 10".
  FileCounterLabel->setText(FormatCounter(QStringLiteral("File %d of %d"), Index, ProgressBar->maximum()));
  // Draws at once, without waiting for the job to let events be handled.
  FilenameLabel->repaint();
  FileCounterLabel->repaint();
}

void TProgressFormEx::SetCounterText(const QString& Text) { FileCounterLabel->setText(Text); }

void TProgressFormEx::SetFileName(const QString& FileName) {
  const QString shown = FilenameLabel->fontMetrics().elidedText(FileName, Qt::ElideMiddle, FilenameLabel->width());
  FilenameLabel->setText(shown);
  // A name that fits clears the tool tip, or the one of an earlier long name would linger.
  FilenameLabel->setToolTip(shown == FileName ? QString() : FileName);
}

void TProgressFormEx::SetMessage(const QString& Text) {
  FileCounterLabel->setText(Text);
  SetFileName(QString());
}

// Handling events is what lets a waiting click reach CancelButtonClick before the flag is read.
// Other handlers may run here too, so the caller's state must be fit for that. Once set, the flag
// stays set for the window's life.
bool TProgressFormEx::IsCancelled() {
  QCoreApplication::processEvents();
  return cancelled_;
}

void TProgressFormEx::CancelButtonClick() {
  // Set before the signal, so that a slot called directly from it already sees the cancel.
  cancelled_ = true;
  emit CancelNotify();
}

void TProgressFormEx::FormClose() {
  // Closing frees the window (it is deleted on close); from here on it must not be shown again.
  closing_ = true;
  // The object lives on until Qt's deferred delete, so the pointer is emptied here to keep others
  // from reaching a closed window.
  if (ProgressFormEx == this) ProgressFormEx = nullptr;
}

void TProgressFormEx::FormDeactivate() { emit Deactivated(); }

void TProgressFormEx::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The base class handles the event first; a close that was refused must leave the window in use.
  if (event->isAccepted()) FormClose();
}

void TProgressFormEx::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event comes both on gaining and on losing activation; only a loss while the window is
  // visible is reported.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) FormDeactivate();
}
