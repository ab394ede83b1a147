#pragma once
// The main form as the advanced tag editor asks it: which ID3v2 version its tags are written in.
#include "support/fake_main_form.h"

class EditorMainForm : public FakeMainForm {
 public:
  bool writeID3v24 = true;
  bool GetWriteID3v24() override { return writeID3v24; }
};
