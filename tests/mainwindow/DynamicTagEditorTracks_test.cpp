// The dynamic tag editor's track numbers as a user meets them: songs chosen in the real
// main window's folder explorer, the editor opened by its command, the fields chosen in its
// list, the album typed and locked on the first page, Next to the last page and Finish.
// With "Auto Increase/Decrease Tracks" on, the numbers count on from page to page, but a
// total is only ever one that a file (or the user) gave and never below its number; a page
// without the track field leaves every file's track as it was. Files made by lame and
// oggenc, tagged and read back by python3-mutagen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QJsonObject>

#include "controls/KZRCombo.h"
#include "controls/KZRDragTree.h"
#include "controls/KZRSpeedButton.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRTrack.h"
#include "dte_wizard_steps.h"
#include "explorer_window_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "support/qstring_print.h"
#include "templates/DTE_FieldListFrame.h"
#include "templates/DTE_WizardMainFormUnit.h"

namespace {

// Tags each file with the album "Old Album" and the track text that follows its path
// ("" for none): TRCK in an ID3v2.3 tag, TRACKNUMBER in an Ogg file's comments.
const char* kTagTracks = R"(
import sys
from mutagen.id3 import ID3, TALB, TRCK
from mutagen.oggvorbis import OggVorbis
args = sys.argv[1:]
for path, track in zip(args[0::2], args[1::2]):
    if path.endswith(".ogg"):
        f = OggVorbis(path)
        f["ALBUM"] = "Old Album"
        if track:
            f["TRACKNUMBER"] = track
        f.save()
    else:
        t = ID3()
        t.add(TALB(encoding=0, text=["Old Album"]))
        if track:
            t.add(TRCK(encoding=0, text=[track]))
        t.save(path, v1=0, v2_version=3)
print("{}")
)";

// {path: [album, track text]} as mutagen reads them; "(none)" for a track the file lacks.
const char* kReadTracks = R"py(
import sys, json
from mutagen.id3 import ID3
from mutagen.oggvorbis import OggVorbis
out = {}
for path in sys.argv[1:]:
    if path.endswith(".ogg"):
        f = OggVorbis(path)
        out[path] = ["/".join(f.get("ALBUM", [])), "/".join(f.get("TRACKNUMBER", [])) or "(none)"]
    else:
        t = ID3(path)
        out[path] = [str(t["TALB"]) if "TALB" in t else "", str(t["TRCK"]) if "TRCK" in t else "(none)"]
print(json.dumps(out))
)py";

struct TrackRun {
  const char* name;
  QStringList fields;   // the field list's checked rows
  QStringList before;   // the files' tracks in list order; "ogg:" before an Ogg file's
  // On the first page with the track field, the user presses its save toggle and types
  // these (0: leaves the field as loaded).
  int typedNumber;
  int typedTotal;
  bool lockTotal;     // and ticks the lock of the total
  QStringList after;  // what mutagen reads afterwards
};

class DynamicTagEditorTracks : public ExplorerWindow {
 protected:
  // The songs of a run, alone in the folder, named in the order of their tracks.
  QStringList MakeSongs(const QStringList& tracks) {
    for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + u'/' + name);
    QStringList paths, args;
    for (int i = 0; i < tracks.size(); ++i) {
      const bool ogg = tracks[i].startsWith(QLatin1String("ogg:"));
      const QString name = QStringLiteral("%1 song.%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(ogg ? "ogg" : "mp3");
      paths << Copy(ogg ? kOgg : kMp3, name);
      args << paths.last() << QString(tracks[i]).remove(QLatin1String("ogg:"));
    }
    EXPECT_TRUE(peer::runMutagen(kTagTracks, args));
    return paths;
  }

  // The tracks (and that the album reached every file) as mutagen reads them.
  QStringList ReadTracks(const QStringList& paths) {
    const auto doc = peer::runMutagen(kReadTracks, paths);
    QStringList out;
    for (const QString& path : paths) {
      const QJsonArray both = doc ? doc->object().value(path).toArray() : QJsonArray();
      EXPECT_EQ(both.at(0).toString(), "Best Of") << path.toStdString();
      out << both.at(1).toString();
    }
    return out;
  }

  // The user orders the list by file name with a click on its header.
  void SortByFileName() {
    form->resize(1200, 800);
    QHeaderView* header = list->Tree()->header();
    const int byName = list->Model()->ColumnOf(QStringLiteral("Filename"));
    ASSERT_GE(byName, 0);
    const int x = header->sectionViewportPosition(byName) + header->sectionSize(byName) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    ASSERT_EQ(list->Model()->SortColumn(), byName);
  }

  // The editor driven as the user drives it, from the welcome page to Finish.
  void RunEditor(const TrackRun& run, const QStringList& paths) {
    Named<QAction>(*form, "actSelectAll")->trigger();
    ASSERT_EQ(list->GetSelectedCount(), paths.size());
    const bool ran = RunDTEWizard(*form->ActionDataModule, [&](TDTE_WizardMainForm& wizard) {
      EXPECT_EQ(wizard.FileCount(), paths.size());
      ChooseDTEFields(wizard, run.fields);

      auto* album = wizard.findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTALB"));
      ASSERT_NE(album, nullptr);
      album->SetEditText(QStringLiteral("Best Of"));
      album->CheckBox()->click();
      EXPECT_TRUE(album->Locked());
      auto* track = wizard.findChild<TKZRTrack*>(QStringLiteral("ctrl_track_zzTRCK"));
      EXPECT_EQ(track != nullptr, run.fields.contains(QStringLiteral("Track")));
      if (track && run.typedNumber) {
        if (!track->SaveField()) QTest::mouseClick(track->Button(), Qt::LeftButton);
        EXPECT_TRUE(track->SaveField());
        track->SetCurrentTrack(run.typedNumber);
        track->SetTotalTrack(run.typedTotal);
        if (run.lockTotal) track->Check2()->click();
        EXPECT_EQ(track->Locked2(), run.lockTotal);
      }
      for (int page = 0; page < paths.size(); ++page) {
        EXPECT_EQ(wizard.FilenameEdit->text(), paths[page]) << "the pages follow the list";
        wizard.NextButton->click();  // Next, and Finish on the last page
      }
      EXPECT_TRUE(wizard.Finished);
    });
    EXPECT_TRUE(ran);
  }
};

TEST_F(DynamicTagEditorTracks, TotalsAreOnlyThoseAFileOrTheUserGaveAndNeverBelowTheirNumbers) {
  const QStringList albumOnly{QStringLiteral("Album")};
  const QStringList withTrack{QStringLiteral("Album"), QStringLiteral("Track")};
  const TrackRun runs[] = {
      // No track field on the page: every track stays as the file has it.
      {"album only", albumOnly, {"", "1/20", "13", "5/3", "ogg:7/9"}, 0, 0, false,
       {"(none)", "1/20", "13", "5/3", "7/9"}},
      // The first file has no track: its page writes none, and the 1 it shows as total is
      // no file's. The next page counts on with its file's own total, and the pages after
      // it go on with that total as they would with the first file's.
      {"first file without a track", withTrack, {"", "1/20", "13", "5/3", "ogg:7/9"}, 0, 0, false,
       {"(none)", "2/20", "3/20", "4/20", "5/20"}},
      // Where no total went on, each file's own total goes with its number while it is not
      // below it, else the number goes alone.
      {"no total to go on with", withTrack, {"", "13", "5/3", "1/4", "ogg:7/9"}, 0, 0, false,
       {"(none)", "2", "3/3", "4/4", "5/9"}},
      // The first file's total goes on to the pages after it.
      {"first file with a total", withTrack, {"1/12", "", "13", "5/3", "ogg:7/9"}, 0, 0, false,
       {"1/12", "2/12", "3/12", "4/12", "5/12"}},
      // A total the numbers outgrow is not carried past them.
      {"a total the numbers outgrow", withTrack, {"1/3", "", "13", "5/3", "ogg:7/9"}, 0, 0, false,
       {"1/3", "2/3", "3/3", "4", "5/9"}},
      // An Ogg file's own total goes on like any file's.
      {"an Ogg file first", withTrack, {"ogg:1/12", "", "13", "5/3", "7/9"}, 0, 0, false,
       {"1/12", "2/12", "3/12", "4/12", "5/12"}},
      // A file's own total below its number stays in that file as it was, and goes no further.
      {"a first file's total below its number", withTrack, {"5/3", "", "13", "1/20", "ogg:7/9"}, 0, 0, false,
       {"5/3", "6", "7", "8/20", "9/20"}},
      // A total the user typed goes on like a file's.
      {"a total the user typed", withTrack, {"", "1/20", "13", "5/3", "ogg:7/9"}, 1, 10, false,
       {"1/10", "2/10", "3/10", "4/10", "5/10"}},
      // A locked total stays on every page, but not past the numbers that outgrow it.
      {"a locked total the numbers outgrow", withTrack, {"", "1/20", "13", "5/3", "ogg:7/9"}, 1, 3, true,
       {"1/3", "2/3", "3/3", "4", "5"}},
  };
  OpenOnFolder();
  ASSERT_NO_FATAL_FAILURE(SortByFileName());
  for (const TrackRun& run : runs) {
    SCOPED_TRACE(run.name);
    const QStringList paths = MakeSongs(run.before);
    Refresh();
    RunEditor(run, paths);
    EXPECT_EQ(ReadTracks(paths), run.after);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
  }
}

// Gives each Ogg file the track comments that follow its path ("NAME=value" joined by
// "|"), in that order, in place of any it had.
const char* kTagOggTracks = R"(
import sys
from mutagen.oggvorbis import OggVorbis
args = sys.argv[1:]
for path, comments in zip(args[0::2], args[1::2]):
    f = OggVorbis(path)
    for name in ("TRACKNUMBER", "TRACKTOTAL", "TOTALTRACKS"):
        if name in f:
            del f[name]
    for comment in filter(None, comments.split("|")):
        name, value = comment.split("=", 1)
        f.tags.append((name, value))
    f.save()
print("{}")
)";

// {path: the track comments in their order, as "NAME=value" joined by "|"} as mutagen reads them.
const char* kReadOggTracks = R"(
import sys, json
from mutagen.oggvorbis import OggVorbis
names = ("TRACKNUMBER", "TRACKTOTAL", "TOTALTRACKS")
print(json.dumps({p: "|".join(k + "=" + v for k, v in OggVorbis(p).tags if k.upper() in names) for p in sys.argv[1:]}))
)";

// An Ogg file that keeps its track's total in a comment of its own (TRACKTOTAL or
// TOTALTRACKS) beside the track alone shows that total on its page, and gets the total the
// page writes there, never a second one after the track's slash; a file that keeps it after
// the slash, or none, gets it after the slash.
TEST_F(DynamicTagEditorTracks, AnOggFileGetsItsTotalWhereItKeepsIt) {
  const QStringList withTrack{QStringLiteral("Album"), QStringLiteral("Track")};
  const struct {
    const char* name;
    QStringList fields;
    QStringList before;  // each file's track comments
    int typedNumber, typedTotal;
    QStringList after;
  } runs[] = {
      // The user types 8/20 on the first page; the pages after it count on.
      {"a total typed",
       withTrack,
       {"TRACKNUMBER=3|TRACKTOTAL=12", "TOTALTRACKS=12|tracknumber=04", "TRACKNUMBER=5/12", "TRACKTOTAL=12",
        "TRACKNUMBER=7"},
       8,
       20,
       {"TRACKNUMBER=8|TRACKTOTAL=20", "TOTALTRACKS=20|tracknumber=9", "TRACKNUMBER=10/20",
        "TRACKTOTAL=20|TrackNumber=11", "TRACKNUMBER=12/20"}},
      // The first file's own total is shown and goes on to the pages after it.
      {"the file's own total",
       withTrack,
       {"TRACKNUMBER=1|TRACKTOTAL=12", "TRACKNUMBER=5/9", "TRACKNUMBER=3|TOTALTRACKS=9"},
       0,
       0,
       {"TRACKNUMBER=1|TRACKTOTAL=12", "TRACKNUMBER=2/12", "TRACKNUMBER=3|TOTALTRACKS=12"}},
      // A page without the track field leaves every track comment as it was.
      {"no track field",
       {QStringLiteral("Album")},
       {"TRACKNUMBER=03|TRACKTOTAL=012", "TRACKNUMBER=5/9"},
       0,
       0,
       {"TRACKNUMBER=03|TRACKTOTAL=012", "TRACKNUMBER=5/9"}},
  };
  OpenOnFolder();
  ASSERT_NO_FATAL_FAILURE(SortByFileName());
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    QStringList songs, args;
    for (int i = 0; i < run.before.size(); ++i) songs << QStringLiteral("ogg:");
    const QStringList paths = MakeSongs(songs);
    for (int i = 0; i < paths.size(); ++i) args << paths[i] << run.before[i];
    ASSERT_TRUE(peer::runMutagen(kTagOggTracks, args));
    Refresh();
    RunEditor({run.name, run.fields, songs, run.typedNumber, run.typedTotal, false, {}}, paths);
    const auto read = peer::runMutagen(kReadOggTracks, paths);
    ASSERT_TRUE(read);
    QStringList after;
    for (const QString& path : paths) after << read->object().value(path).toString();
    EXPECT_EQ(after, run.after);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
  }
}

// An encoding date stored in part or with its time of day is shown on its page as stored
// (as the list shows it), and a page that only writes the album leaves it in the file as it
// was (in the form of the tag version written).
TEST_F(DynamicTagEditorTracks, AnEncodingDateInPartOrWithItsTimeIsShownAndKeptAsStored) {
  OpenOnFolder();
  const QStringList paths = MakeSongs({"", "", "", ""});
  const QStringList stored{QStringLiteral("2004-05"), QStringLiteral("1999"), QStringLiteral("2010-05-06 07:08"),
                           QStringLiteral("2010-05-06 07:08:09")};
  const QStringList expectShown{stored[0], stored[1], InDateOrder("2010", "05", "06") + " - 07:08",
                                InDateOrder("2010", "05", "06") + " - 07:08:09"};
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TDEN
for path, date in zip(sys.argv[1::2], sys.argv[2::2]):
    t = ID3(path)
    t.add(TDEN(encoding=0, text=[date]))
    t.save(path, v1=0, v2_version=4)
print("{}")
)",
                               {paths[0], stored[0], paths[1], stored[1], paths[2], stored[2], paths[3], stored[3]}));
  Refresh();
  QStringList shown;
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    auto* wizard = qobject_cast<TDTE_WizardMainForm*>(&tool);
    if (!wizard) return int(QDialog::Rejected);
    wizard->show();
    wizard->NextButton->click();  // the welcome page
    TKZRDragTree* fields = wizard->DTE_AdjustTemplateFrame1->KZRDragTree1;
    wizard->DTE_AdjustTemplateFrame1->NoneKZRSpeedButton->Click();
    for (int i = 0; i < fields->topLevelItemCount(); ++i)
      if (fields->GetItemName(i) == QLatin1String("Album") || fields->GetItemName(i) == QLatin1String("Encoding Date"))
        fields->topLevelItem(i)->setCheckState(TKZRDragTree::colCheck, Qt::Checked);
    wizard->NextButton->click();  // the field list
    auto* album = wizard->findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTALB"));
    auto* date = wizard->findChild<TKZRSpeedButtonDateEdit*>();
    EXPECT_TRUE(album && date);
    if (!album || !date) return int(QDialog::Rejected);
    album->SetEditText(QStringLiteral("Best Of"));
    album->CheckBox()->click();
    for (int page = 0; page < paths.size(); ++page) {
      shown << date->Picker()->text();
      wizard->NextButton->click();
    }
    return wizard->result();
  };
  Named<QAction>(*form, "actSelectAll")->trigger();
  Named<QAction>(*form->ActionDataModule, "actDTEWizard")->trigger();
  form->ActionDataModule->RunModal = nullptr;
  EXPECT_EQ(shown, expectShown);
  const auto read = peer::runMutagen(R"(
import sys, json
from mutagen.id3 import ID3, ID3TimeStamp
# an ID3v2.3 tag keeps the encoding date in its user text frame; shown as mutagen shows TDEN
def encoded(t):
    return str(t["TDEN"]) if "TDEN" in t else str(ID3TimeStamp(str(t.get("TXXX:ENCODINGTIME", ""))))
print(json.dumps([[str(ID3(p)["TALB"]), encoded(ID3(p))] for p in sys.argv[1:]]))
)",
                                     paths);
  ASSERT_TRUE(read);
  for (int i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(read->array().at(i).toArray().at(1).toString(), stored[i]);
    EXPECT_EQ(read->array().at(i).toArray().at(0).toString(), QStringLiteral("Best Of"));
  }
}

}  // namespace
