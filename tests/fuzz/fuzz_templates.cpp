// The rename wizard's and the dynamic tag editor's template files: any bytes load or are
// refused without a crash; a template that loads is saved, loaded again and saved again to
// the same bytes and the same template; and the input's text used as every value of a new
// template (name, description, field texts, level names, option names) comes back exactly
// when the writer accepts it.
#include <QDir>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/xml.h"
#include "templates/DTE_TemplateAccessorUnit.h"
#include "templates/RenameTemplateFile.h"

namespace {

std::optional<TRenameTemplate> loadRename(const QString& file) {
  TRenameTemplate t;
  try {
    LoadRenameTemplate(file, t);
  } catch (const TRenameTemplateError&) {
    return std::nullopt;
  }
  return t;
}

// Saved, loaded and saved again: both saves and both templates the same.
void renameRoundTrip(const TRenameTemplate& t) {
  const QString first = fuzz::scratchPath(QStringLiteral("first.rtp"));
  if (!SaveRenameTemplate(first, t)) return;
  if (fuzz::readFile(first) != RenameTemplateBytes(t)) fuzz::fault("rename template: the save is not its bytes");
  const auto back = loadRename(first);
  if (!back) fuzz::fault("rename template: a saved template does not load");
  if (!RenameTemplateName(first)) fuzz::fault("rename template: a saved template has no name");
  fuzz::expectSameWrite("rename template", RenameTemplateBytes(t), RenameTemplateBytes(*back));
  if (!(*back == t)) fuzz::fault("rename template: a saved template loads as another");
}

void dteRoundTrip(const TDTETemplate& t) {
  const QString first = fuzz::scratchPath(QStringLiteral("first.xml"));
  if (!SaveDTETemplate(first, t)) return;
  if (fuzz::readFile(first) != DTETemplateBytes(t)) fuzz::fault("dte template: the save is not its bytes");
  const auto back = ReadDTETemplate(first);
  if (!back) fuzz::fault("dte template: a saved template does not load");
  fuzz::expectSameWrite("dte template", DTETemplateBytes(t), DTETemplateBytes(*back));
  if (!(*back == t)) fuzz::fault("dte template: a saved template loads as another");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  const QByteArray input = fuzz::bytes(data, size);
  const QString file = fuzz::scratchPath(QStringLiteral("in.xml"));
  if (!fuzz::writeFile(file, input)) return 0;

  (void)RenameTemplateName(file);
  if (const auto loaded = loadRename(file)) renameRoundTrip(*loaded);
  if (const auto loaded = ReadDTETemplate(file)) dteRoundTrip(*loaded);
  (void)ListDTETemplates(fuzz::scratchPath(QString()));

  // The text as every value. The rename template's format reads "&lt;" and "&gt;" as the
  // angle brackets older files escaped twice, so a text holding them is left out there.
  const QString text = QString::fromUtf8(input);
  if (!platform::xml::isXmlText(text)) return 0;
  TDTETemplate dte;
  dte.Description = text;
  dte.AddOption(text, true);
  dte.AddOption(text, false);
  dteRoundTrip(dte);
  if (text.contains(QStringLiteral("&lt;")) || text.contains(QStringLiteral("&gt;"))) return 0;
  TRenameTemplate rename;
  rename.Name = text;
  if (!text.isEmpty()) rename.Fields.push_back({text, text, text, text});
  if (!text.isEmpty()) rename.Levels << text;
  rename.EmptyText = text;
  rename.DestinationDir = text;
  renameRoundTrip(rename);
  return 0;
}
