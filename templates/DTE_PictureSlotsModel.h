#pragma once
// The three picture slots of the dynamic tag page without their controls: what each slot
// shows, what the user did to it, and what saving does to a tag's attached pictures.
//
// Each slot is bound to one picture type (front, back and other; the names of the 21
// picture types) and, on a file, to the first picture of that type in the file's tag.
// Saving changes only what the user asked for: a slot the user gave a new picture, a slot
// the user emptied, a slot whose description was edited, and a locked slot whose picture
// goes onto every following file. Every other picture of the tag stays as it was read,
// byte for byte, so a tag with two front covers keeps both unless the user replaces the
// first one. Where two slots carry one type, only the first of other, front and back
// takes it; the others stay idle.
//
// Pictures shown in the slots are copied, as stored, into files in a folder the owner
// names (the temporary folder); the files made this way are listed in ExtractedFiles so
// that the owner can delete them when the run is cancelled or over. Files the user chose
// are never touched.

#include <QString>
#include <QStringList>
#include <array>

class TMP3Object;

class TDTE_PictureSlotsModel {
 public:
  enum Slot { Front = 0, Back = 1, Other = 2 };
  static constexpr int SlotCount = 3;
  // Slots in the order in which they claim a type carried by more than one.
  static constexpr std::array<Slot, 3> Precedence{Other, Front, Back};

  // The description a changed picture is saved with when its description is empty.
  static QString DefaultDescription();  // "Tagged with Vantor² (DTE)"
  // The 21 picture-type names by type code.
  static const QStringList& PictureTypeNames();

  // What a slot holds.
  struct TSlot {
    QString TypeName;  // one of PictureTypeNames()
    bool Locked = false;
    // The picture shown: a file in the picture folder or one the user chose; empty
    // without a picture. Extension: lower case, without the dot, "jpg" for JPEG.
    QString FileName;
    QString Extension;
    QString Description;        // the description edit's text
    QString LoadedDescription;  // the description the file's picture had
    bool FileHasPicture = false;  // the file's tag holds a picture of the slot's type
    bool Replaced = false;        // the user chose a new picture (or a locked one carried over)
    bool Removed = false;         // the user emptied the slot and the file had a picture
  };

  TDTE_PictureSlotsModel();

  // The picture types of the slots by type name; an unknown name counts as "Other".
  void SetTypeNames(const QString& FrontName, const QString& BackName, const QString& OtherName);
  // The type code of a slot.
  int TypeCode(Slot S) const;
  // False for a slot whose type a slot of higher precedence already carries.
  bool IsActive(Slot S) const;

  const TSlot& At(Slot S) const { return Slots[S]; }
  void SetLocked(Slot S, bool Locked) { Slots[S].Locked = Locked; }
  void SetDescription(Slot S, const QString& Text) { Slots[S].Description = Text; }

  // Loading a file: every unlocked slot, and every locked slot without a picture, is bound
  // to the first picture of its type in Source (copied into PictureFolder), or emptied.
  // A locked slot with a picture keeps it and counts as replaced on the new file.
  // DescriptionLocked tells, per slot, that its description edit is locked: its text stays.
  void Load(TMP3Object& Source, const QString& PictureFolder, const std::array<bool, 3>& DescriptionLocked = {});
  // The user's Add/Replace: the slot shows the picture in FileName from now on.
  void Replace(Slot S, const QString& FileName);
  // The user's Remove: the slot is emptied; its description too unless DescriptionLocked.
  void Remove(Slot S, bool DescriptionLocked = false);
  // The user's Extract: copies the slot's picture, as stored, to Target (replacing it
  // safely). False without a picture or when the copy failed (Error tells why).
  bool Extract(Slot S, const QString& Target, QString* Error = nullptr) const;

  // Whether saving would change a picture of the tag.
  bool IsChanged() const;
  bool IsChanged(Slot S) const;
  // Saving: changes Target's pictures as the slots ask (see the top of this file). False
  // when a chosen picture could not be read; the other slots are applied all the same.
  bool Apply(TMP3Object& Target) const;

  // Files this model copied into the picture folder, over the whole run.
  const QStringList& ExtractedFiles() const { return Extracted; }
  // Deletes them (those still there) and forgets them.
  void RemoveExtractedFiles();

 private:
  std::array<TSlot, 3> Slots;
  QStringList Extracted;
};
