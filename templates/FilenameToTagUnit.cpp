/*
 * Ranks the candidates by how many groups they capture from the cleaned name, then, if questions
 * are allowed, narrows a tie step by step until one template is left or the user decides. Matching
 * reads StrippedName, so SetFileName has to run first. The free function at the end drives that
 * sequence for a single name and hands back plain field texts.
 */
#include "templates/FilenameToTagUnit.h"

#include "explorer/QuickTagEditorFrame.h"
#include "templates/TemplateSelection.h"

QString TFilenameToTag::AbortResult() { return QStringLiteral("ABORT"); }

TFilenameToTag::TFilenameToTag(QObject* Owner, bool UseFullPath, IMainForm* Host)
    : TFilenameToTagSubClass(Owner, UseFullPath, Host) {}

QString TFilenameToTag::FindBestTemplate(bool Verbose) {
  // Every candidate that matches scores the number of its captures plus one.
  int best = 0;
  QList<QPair<int, QString>> scored;
  for (const QString& candidate : Candidates) {
    const QRegularExpressionMatch match = MatchTemplate(candidate);
    if (!match.hasMatch()) continue;
    // "%art - %tit" scores 3; a matching template without codes scores 1, which still beats the
    // initial 0.
    const int score = match.lastCapturedIndex() + 1;
    scored.append({score, candidate});
    best = std::max(best, score);
  }
  QStringList members;
  for (const auto& [score, candidate] : scored)
    if (score == best) members << candidate;
  if (members.isEmpty()) return {};
  if (!Verbose || members.size() == 1) return members.first();

  // Templates that fill the same fields in the same order are one choice: the first stays.
  QStringList kept, signatures, codes;
  // Once this is set, kept holds at least one %ctr template, so the filter after the loop cannot
  // empty it.
  bool withTrack = false;
  for (const QString& member : members) {
    GetTemplateCodes(member, codes);
    // "%art - %tit" and "%art_%tit" both give "%art%tit".
    const QString signature = codes.join(QString());
    withTrack = withTrack || signature.contains(QLatin1String("%ctr"));
    if (signatures.contains(signature)) continue;
    signatures << signature;
    kept << member;
  }
  // A name that can give a track number should.
  if (withTrack) kept.removeIf([](const QString& t) { return !t.contains(QLatin1String("%ctr")); });
  if (kept.size() == 1) return kept.first();

  // A tie settled before in this run, by any template with the same expression.
  for (int i = 0; i < Duplicates.Count; ++i)
    for (const QString& member : kept)
      if (Duplicates.Keys.at(i) == TemplateToRegExpr(member)) return Duplicates.Templates.at(i);

  const TTemplateSelection choice = SelectTemplate(SelectionOwner, Host, kept, StrippedName);
  if (!choice.Accepted) return AbortResult();
  SaveTemplate = choice.SaveTemplate;
  if (choice.AlwaysUse) Duplicates.Add(TemplateToRegExpr(choice.Template), choice.Template);
  return choice.Template;
}

std::optional<TFilenameFields> FilenameFieldsFromEngine(QObject* Owner, IMainForm* Host, const QString& FileName) {
  // Its destructor, run on return, detaches the engine from Owner and writes successfully loaded
  // settings back.
  TFilenameToTag Engine(Owner, true, Host);
  Engine.SetFileName(FileName);
  const QString Best = Engine.FindBestTemplate(true);
  // Tested before ApplyTemplate, which would take the marker for a template.
  if (Best == TFilenameToTag::AbortResult()) return std::nullopt;
  TFilenameFields F;
  if (!Engine.ApplyTemplate(Best)) return F;
  // Filled by position, so the order must follow the members of TFilenameFields.
  F = {Engine.Artist,       Engine.Album,       Engine.FeaturedArtist, Engine.Title,    Engine.Subtitle,
       Engine.Remix,        Engine.Comment,     Engine.CurrentTrack,   Engine.TotalTracks, Engine.CurrentCD,
       Engine.TotalCDs,     Engine.ReleaseYear, Engine.RecordingYear};
  return F;
}
