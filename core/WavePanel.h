#pragma once
// A strip with a gently moving wave: the progress window shows it when there is no
// counter to show, so that the user still sees that the program is busy.

#include <QTimer>
#include <QWidget>

class TWavePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TWavePanel(QWidget* parent = nullptr);

  bool IsAnimating() const { return timer_.isActive(); }
  int Phase() const { return phase_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Advance();

  QTimer timer_;
  int phase_ = 0;
};
