#pragma once
// "Select Month/Date": the calendar from which the advanced tag editor's date fields take
// a year, month and day.

#include <QDate>

#include "core/ToolBaseFormUnit.h"

class QCalendarWidget;
class QPushButton;

class TSelectDateToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  // Opens on today.
  explicit TSelectDateToolBaseForm(QWidget* AOwner = nullptr);
  ~TSelectDateToolBaseForm() override;

  // Opens on that date. A year of 1752 or less opens in 1753 (the calendar starts there);
  // a month or day of 0 opens on the first; a day past the month's end (31 February) on
  // the month's last day; a year past 9999 in 9999.
  void SetDate(int Year, int Month, int Day);
  // The date the calendar then shows.
  static QDate ShownDate(int Year, int Month, int Day);
  QDate Date() const;

  QCalendarWidget* Calendar;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};

// The dialog while its caller holds it; cleared when it is freed.
extern TSelectDateToolBaseForm* SelectDateToolBaseForm;
