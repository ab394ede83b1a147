#pragma once
// Fills an item record from an audio file object that has just been loaded. The record
// is expected empty: fields the file does not have are left as they are.

#include <QString>

#include "core/KZRNodeData.h"

class TMP3Object;

// FullPath is the file the object was loaded from; DateMask orders the file date text
// (see TKZRContainer::FileDateToText).
void FillRecordFromObject(TKZRNodeData& Data, const TMP3Object& Object, const QString& FullPath,
                          const QString& DateMask);
