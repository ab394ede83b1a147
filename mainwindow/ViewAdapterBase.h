#pragma once
// What every main view's adapter answers alike: a view frame with its list container, its
// four menus for the menu bar, its panes and its tasks, all under the same member names.
// An adapter derives from this with its view class and adds what is its view's own.

#include <QMenu>
#include <QTreeView>
#include <memory>

#include "core/KZRContainer.h"
#include "core/KZRTreeStyle.h"
#include "mainwindow/MainFormView.h"

template <class TView, class TInterface = TMainFormView>
class TViewAdapterBase : public TInterface {
 public:
  explicit TViewAdapterBase(std::unique_ptr<TView> View) : View_(std::move(View)) {}

  TViewBaseFrame* Frame() override { return View_.get(); }
  TKZRContainer* Container() override { return View_->Container(); }
  IBaseView* BaseView() override { return View_.get(); }
  IPlayerList* PlayerList() override { return View_.get(); }
  QWidget* RendererPanel() override { return View_->OquinrmPanel; }
  QMenu* EmbeddedMenu(TMainFormView::Menu Which) override {
    switch (Which) {
      case TMainFormView::Menu::File: return View_->FileEmbedMenu;
      case TMainFormView::Menu::Edit: return View_->EditEmbedMenu;
      case TMainFormView::Menu::Tools: return View_->ToolsEmbedMenu;
      case TMainFormView::Menu::Play: return View_->PlayEmbedMenu;
    }
    return nullptr;
  }
  void StoreSideWidth() override { View_->SaveSplitterWidth(); }
  void ShowSummary(bool Shown) override { View_->SetSummaryShown(Shown); }
  void ShowSidePane(bool Shown) override {
    if (Shown)
      View_->ExpandSplitter();
    else
      View_->CollapseSplitter();
  }
  // A view without a quick filter (the playlist view) has nothing to show.
  void ShowQuickFilter(bool Shown) override {
    if constexpr (requires { View_->SetQuickFilterShown(Shown); }) View_->SetQuickFilterShown(Shown);
  }
  void SetShortcutsButton(bool) override {}  // the view's button is bound to the window's action
  void FillTaskShortcuts() override { View_->SetupOutlookTasks(); }
  void SetGridLines(bool Shown) override { SetTreeGridLines(View_->Container()->Tree(), Shown); }

 protected:
  std::unique_ptr<TView> View_;
};
