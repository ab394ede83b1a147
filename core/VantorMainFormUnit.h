#pragma once
// The application's main window. It owns everything that lives as long as the program
// runs; for now it carries its caption and answers another start's request to come to
// the front.

#include <QMainWindow>
#include <memory>

class TLogClass;

class TVantorMainForm : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kDefaultWidth = 790;
  static constexpr int kDefaultHeight = 590;

  // The caption, which is also the application's title while the window exists.
  static QString MainCaption();  // "Vantor2 v1.21"

  explicit TVantorMainForm(QWidget* parent = nullptr);
  ~TVantorMainForm() override;

  // Restores the window if it is minimised and brings it to the front.
  void BringToFront();

 private:
  void FormCreate();

  std::unique_ptr<TLogClass> StartupLog;
};
