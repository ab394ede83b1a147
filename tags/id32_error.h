#pragma once
// The one error type of the ID3v2 code. Reading and writing helpers raise it when the
// tag data is malformed (a size or count that does not fit what is really there, a
// missing terminator) or a stream cannot be read or written; the frame decoders and the
// tag object catch it and turn it into an ended frame or a load error.

#include <QString>
#include <stdexcept>

class EID32 : public std::runtime_error {
 public:
  explicit EID32(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}

  QString Message() const { return message_; }

 private:
  QString message_;
};
