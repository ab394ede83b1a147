#pragma once
// Stores a mix tag in its audio file: the text goes into the "#Vantor2 MixTag" user-text
// frame of the file's ID3v2 tag, which is written into a tag cache file and committed into
// the file through the tag cache. Every other frame stays as it was, other programs'
// private frames included: only the program's own private frame is set.

#include <QString>

class TCacheHandler;
class TGeneralDataModule;

enum class TMixTagSaveResult {
  Saved,
  NotLoaded,      // the audio file could not be read, or the user cancelled while another program held it
  TagNotWritten,  // the cache file could not be written (the tag writer said why)
  NotCommitted,   // the commit failed; "Unexpected Error (MTE)" was shown, unless the user cancelled at
                  // the access question (told that the tag was not written)
};

struct TMixTagSaveJob {
  QString FileName;     // the mix file
  QString Text;         // the mix tag
  QString CacheFolder;  // the tag cache folder, with its trailing "/"
  bool WriteID3v24 = false;
  TGeneralDataModule* Progress = nullptr;  // shows "Saving Mix-Tag" during the commit
};

// The file stays as it was unless the result is Saved; the cache file never outlives the call.
TMixTagSaveResult SaveMixTag(const TMixTagSaveJob& Job, TCacheHandler& Handler);

// "Unexpected Error (MTE)": a commit that did not go through.
QString MixTagCommitErrorText();
