/*
 * Wraps a calendar in a tool dialog: the caller may set a start date, lets the user pick a day and
 * reads Date() back. Any year, month and day can be passed in, because SetDate first turns them
 * into a real day through ShownDate.
 */
#include "explorer/SelectDateToolBaseFormUnit.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>

#include "explorer/FieldDialogButtons.h"

TSelectDateToolBaseForm* SelectDateToolBaseForm = nullptr;

TSelectDateToolBaseForm::TSelectDateToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("SelectDateToolBaseForm"));
  setWindowTitle(QStringLiteral("Select Month/Date"));
  ToolNameLabel->setText(QStringLiteral("Select the desired date"));

  Calendar = new QCalendarWidget(this);
  Calendar->setObjectName(QStringLiteral("Calendar"));
  Calendar->setMinimumDate(QDate(1753, 1, 1));
  Calendar->setSelectedDate(QDate::currentDate());
  AddToolContent(Calendar);

  const TToolButtons buttons = AddFieldDialogButtons(this);
  OKButton = buttons.OK;
  CancelButton = buttons.Cancel;

  // The first dialog alive takes the global pointer and a second one leaves it alone, so the
  // destructor clears it only for its holder.
  if (!SelectDateToolBaseForm) SelectDateToolBaseForm = this;
}

TSelectDateToolBaseForm::~TSelectDateToolBaseForm() {
  if (SelectDateToolBaseForm == this) SelectDateToolBaseForm = nullptr;
}

// The year and month are clamped before the day, whose limit depends on both: 2023, 2, 31 gives 28
// February 2023, and 0, 0, 0 gives 1 January 1753.
QDate TSelectDateToolBaseForm::ShownDate(int Year, int Month, int Day) {
  const int year = qBound(1753, Year, 9999);
  const int month = qBound(1, Month, 12);
  const int day = qBound(1, Day, QDate(year, month, 1).daysInMonth());
  return QDate(year, month, day);
}

void TSelectDateToolBaseForm::SetDate(int Year, int Month, int Day) {
  const QDate date = ShownDate(Year, Month, Day);
  Calendar->setSelectedDate(date);
  Calendar->setCurrentPage(date.year(), date.month());
}

QDate TSelectDateToolBaseForm::Date() const { return Calendar->selectedDate(); }
