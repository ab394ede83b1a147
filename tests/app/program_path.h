#pragma once
// The built program the start-up tests run, as a user would start it.
#include <QString>

inline const QString kProgram = QStringLiteral(VANTOR_BINARY_DIR "/bin/Vantor2");
