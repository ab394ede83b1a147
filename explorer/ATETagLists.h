#pragma once
// The list-shaped items of the advanced tag editor, created together: the lyrics list
// (Song page), the comment, user-text and web-link lists (User page), the pictures list with
// its view (Pictures page) and the music CD identifier (Album page).
//
// How the editor window embeds and drives them:
//   auto* Lists = new TATETagLists(*this, Languages, this);
//   SongPageLayout->addWidget(Lists->USLT); UserPageLayout->addWidget(Lists->COMM); ...
//   AlbumPageLayout->addWidget(Lists->MCDI); PicturesPageLayout->addWidget(Lists->Pictures);
// - in the database records mode (2): Lists->COMM->DatabaseCommentIsField = true;
// - the music CD identifier's "Get" reads Lists->MCDI->CDDevice (the CD-audio drive setting;
//   empty: the system's default drive);
// - page loaders: Lists->USLT->Load(File) (Song), Lists->Pictures->Load(File) (Pictures),
//   Lists->COMM/TXXX/WXXX->Load(File) (User), Lists->MCDI->Load(File) (Album);
// - page writers: USLT->Write, Pictures->Write, MCDI->Write, COMM->WriteComments with the
//   derived comments, TXXX->WriteUserTexts with the rating index, WXXX->Write;
// - before moving to another file: Lists->KeepCheckedListItems(); after the load the
//   modified mark counts Lists->HasCheckedRows();
// - "Clear Current Page"/"Clear All": ClearSongPage, ClearPicturesPage, ClearUserPage;
// - "Copy To ID3 v2.4": Lists->COMM->AddOrReplaceRow({"English", "Auto converted from ID3
//   v1.1", Comment}); "Copy From ID3 v2.x": Lists->FirstCommentText();
// - each user edit in a list calls Host.SetCurrentModified(true).

#include <QObject>
#include <QString>

class IATEHost;
class QWidget;
class TATEMCDIList;
class TATEPictureList;
class TATETextList;
class TLANObject;

class TATETagLists : public QObject {
  Q_OBJECT
 public:
  // The object and its panels are children of Window, which places the panels on its pages.
  TATETagLists(IATEHost& Host, const TLANObject& Languages, QWidget* Window);
  ~TATETagLists() override;

  TATETextList* USLT;
  TATETextList* COMM;
  TATETextList* TXXX;
  TATETextList* WXXX;
  TATEPictureList* Pictures;
  TATEMCDIList* MCDI;

  // Before moving to another file or importing a stored ID3v2 tag.
  void KeepCheckedListItems();
  // A row of the lyrics, pictures, comment, user-text or web-link list is checked.
  bool HasCheckedRows() const;
  // The content of the first comment row, empty without rows.
  QString FirstCommentText() const;

  void ClearSongPage();
  void ClearPicturesPage();
  void ClearUserPage();

 private:
  IATEHost& host_;
};
