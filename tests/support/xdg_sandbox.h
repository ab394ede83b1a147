#pragma once
// Points the XDG folders (config, data, cache) at a fresh temporary folder for the life of
// the object, so registry files, data and cache folders of a test touch nothing real.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <memory>

class XdgSandbox {
 public:
  XdgSandbox();
  // In a folder made from `folderTemplate` (as QTemporaryDir takes it).
  explicit XdgSandbox(const QString& folderTemplate);
  ~XdgSandbox();
  XdgSandbox(const XdgSandbox&) = delete;
  XdgSandbox& operator=(const XdgSandbox&) = delete;

  QString path() const { return dir_->path(); }  // without a trailing "/"

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::array<QByteArray, 3> saved_;
  std::array<bool, 3> had_{};
};
