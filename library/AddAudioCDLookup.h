#pragma once
// "Find album on CDDB" of the add-audio-CD assistant: looks the disc up and, on a match,
// names the volume "Artist - Album" and fills each track's grid row from the found disc;
// any other outcome is reported by its message and leaves the page unchanged.
//
// The look-up waits in a local event loop; while IsBusy() the owner keeps its window from
// closing and may call Cancel().

#include <QString>

class TAddAudioCDAdjustFrame;
class TCapitalizerObject;
class TCDDBHandler;
class TCDDBTrackItem;

class TAddAudioCDLookup {
 public:
  // CDDevice: the drive or CD image to read; Capitalizer (may be null): the main window's.
  TAddAudioCDLookup(TAddAudioCDAdjustFrame& Page, const QString& CDDevice, TCapitalizerObject* Capitalizer);

  // The look-up's result code (TCDDBHandler's); its message has been shown unless it is 0.
  quint8 Run();
  bool IsBusy() const { return running_ != nullptr; }
  void Cancel();

  // The message for a result code other than 0.
  static QString ResultText(quint8 Code);

 private:
  void CopyRow(int Row, const TCDDBTrackItem& Item);

  TAddAudioCDAdjustFrame& page_;
  QString device_;
  TCapitalizerObject* capitalizer_;
  TCDDBHandler* running_ = nullptr;
};
