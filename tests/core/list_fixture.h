#pragma once
// A file list without a folder behind it: items are added as ready-made records. The
// settings live in a private XDG sandbox, filled with the shipped settings tree.

#include <QFile>
#include <functional>
#include <memory>

#include "core/KZRContainer.h"
#include "platform/registry.h"
#include "support/xdg_sandbox.h"

class TestList : public TKZRContainer {
 public:
  using TKZRContainer::TKZRContainer;
  void AddFile(const QString& FileName) override {
    TKZRNode* n = model_->AppendOne();
    n->Data.Path = FileName.left(FileName.lastIndexOf('/') + 1);
    n->Data.FileName = FileName.mid(FileName.lastIndexOf('/') + 1);
  }
  TKZRNode* Add(const std::function<void(TKZRNodeData&)>& Fill) {
    auto node = std::make_unique<TKZRNode>();
    node->Data.Available = true;
    node->Data.TagsRead = true;
    Fill(node->Data);
    std::vector<std::unique_ptr<TKZRNode>> one;
    one.push_back(std::move(node));
    return model_->Append(std::move(one));
  }
};

inline void importShippedSettings() {
  QFile f(QStringLiteral(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  platform::Registry reg;
  ASSERT_TRUE(reg.merge(f.readAll(), platform::RegMerge::KeepExisting)) << reg.errorString().toStdString();
}

// The order of one field over the list, top to bottom.
inline QStringList column(const TKZRContainer& list, const std::function<QString(const TKZRNodeData&)>& field) {
  QStringList out;
  for (TKZRNode* n = list.GetFirstItem(); n; n = list.GetNextItem(n)) out << field(n->Data);
  return out;
}

// As a member declared before the lists of a fixture: the lists then load the shipped layout.
struct ShippedSettings {
  ShippedSettings() { importShippedSettings(); }
};
