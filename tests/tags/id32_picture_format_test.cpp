// The export name of an attached picture follows the format its bytes are in.
#include <gtest/gtest.h>

#include "tags/id32_attachedpicture.h"

// Gives a fresh frame a declared MIME type and picture bytes, then checks the extension it finds
// and the file name built from it. Most rows set a signature against a type that contradicts it;
// in the last three the bytes identify nothing, so the type's extension is left, or none.
TEST(Id32PictureFormat, TheBytesDecideTheExtensionAndTheMIMETypeOnlyWhenTheyCannot) {
  // Explicit lengths keep embedded NULs: the icon's bytes begin with one and would otherwise be
  // empty.
  const struct {
    const char* what;
    QByteArray data;
    QString mime;
    QString extension;
  } cases[] = {
      {"png said to be jpeg", QByteArray("\x89PNG\r\n\x1A\n\0\0", 10), "image/jpeg", "png"},
      {"jpeg said to be png", QByteArray("\xFF\xD8\xFF\xE0", 4), "image/png", "jpg"},
      {"gif without a type", QByteArray("GIF87a\1\0", 8), "", "gif"},
      {"gif 89a", QByteArray("GIF89a\1\0", 8), "application/octet-stream", "gif"},
      {"bitmap", QByteArray("BM") + QByteArray(20, '\0'), "image/jpeg", "bmp"},
      {"icon", QByteArray("\0\0\1\0\1\0", 6), "image/png", "ico"},
      {"webp", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/jpeg", "webp"},
      {"tiff", QByteArray("II*\0\x08\0", 6), "image/png", "tif"},
      {"unknown bytes keep the type's extension", QByteArray("hello"), "image/gif", "gif"},
      {"a cut-off header is no format", QByteArray("\x89PN", 3), "image/jpeg", "jpg"},
      {"no bytes, no type", QByteArray(), "", ""},
  };
  for (const auto& c : cases) {
    TAPICFrame frame;
    frame.MIMEType = c.mime;
    frame.SetPictureData(c.data);
    EXPECT_EQ(frame.GetDataExtension(), c.extension) << c.what;
    const QString name = frame.GetPictureFileName();
    // Without an extension the name is the bare base name, with no trailing dot.
    EXPECT_EQ(name, c.extension.isEmpty() ? frame.FileBaseName : frame.FileBaseName + "." + c.extension) << c.what;
  }
}
