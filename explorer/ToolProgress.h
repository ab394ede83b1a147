#pragma once
// The shared progress window over one run of a tool, closed however the run ends. Without
// a general data module (tests, or a tool started without one) it shows nothing.

#include <QString>

class TGeneralDataModule;

class TToolProgress {
 public:
  // Opens the window in the "Saving tags" layout without a Cancel button.
  TToolProgress(TGeneralDataModule* Module, int Count);
  ~TToolProgress();
  TToolProgress(const TToolProgress&) = delete;
  TToolProgress& operator=(const TToolProgress&) = delete;

  void Update(int Index, const QString& FileName);

 private:
  TGeneralDataModule* Module_;
};
