#pragma once
// The OK and Cancel buttons at the right end of a tool dialog's bottom tool bar.

#include <QString>

class QPushButton;
class TToolBaseForm;

struct TToolButtons {
  QPushButton* OK;
  QPushButton* Cancel;
};

TToolButtons AddOKCancelButtons(TToolBaseForm* Form, const QString& OKName, const QString& CancelName);
