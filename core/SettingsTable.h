/*
 * Keeps the settings as data in one macro list: VANTOR_SETTINGS(X) calls the macro it is handed
 * once per row, and that macro decides what a row becomes. SettingsTable() hands it one that makes
 * a TSettingInfo of each row, so a row added to the list reaches the table with no second edit.
 * The kind word of a row works twice: it names a TSettingKind value and, pasted onto
 * VANTOR_SETTING_TYPE_, picks the C++ type the default is converted to. The behaviour words are
 * labels here, which the getters have to carry out.
 */
#pragma once
// Every value of the settings tree under "Software\Quorvel Design\Vantor2": its accessor
// name, key (relative to that root), value name, kind, default and what its getter does
// beyond reading. This one list generates the accessors of TRegVantor and the table that
// tools and tests walk.
//
// X(access, kind, setting, key, value name, default, behaviour)
//   access:    RW (getter and setter), R (getter only), W (setter only)
//   kind:      Bool (stored as number 0/1), Integer (32-bit number), String, Char
//   behaviour: Plain
//              Folder        "/" appended, the folder created when missing
//              PrivateFolder as Folder, created readable by the user only
//              CreateFolder  the folder created when missing, the text kept as stored
//              ExistingFile  empty unless a file of that name exists
//              Slashed       "/" appended unless present
//              Protected     stored sealed for the user (the proxy password)

#include <QChar>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/xdg_folders.h"

// Defaults that depend on the user's folders.
QString DefaultDataSubFolder(const QString& name);  // <XDG data>/Vantor2/<name>/
// QDir::homePath() gives the home folder without a slash at its end, so one is added: /home/user
// becomes "/home/user/". Three rows use it (RecentBackupPath, RecentRestorePath and
// PlaylistExportLastPath), and all three are Plain, so the slash comes with the default alone; a
// path stored later is handed back as it was written, with or without one.
QString DefaultStartFolder();                       // the home folder, for "last used" folders
// The folder comes from QCoreApplication::applicationDirPath(), which needs the application object
// to exist. The CoverDBPath row calls this function, so SettingsTable() too has to wait until that
// object has been made. With the program in /usr/bin, "vantor2-covers.txt" gives
// "/usr/bin/vantor2-covers.txt". The name is joined on without a look at the disk; whether the
// file exists is the question of the ExistingFile behaviour.
QString DefaultProgramFile(const QString& name);    // a file shipped beside the program

// The rows form one logical line, so each line but the last ends in a backslash, and a row added
// at the end needs one put on the line before it. Notes between rows must be block comments, as a
// line comment would swallow all rows after it. Key and value name are the address of the stored
// data: correcting a spelling such as "Proxy Adress" would cut users off from what they have
// saved. The accessor name may change without that loss. The defaults of BasicReportFieldOrder and
// BasicReportFieldVisibility have 33 comma-separated entries each; a change to one list alone ends
// that match.
#define VANTOR_SETTINGS(X)                                                                                     \
  /* MP3E */                                                                                                   \
  X(RW, Bool, MP3ERecurseSubDirs, "MP3E", "Recurse SubDirs", false, Plain)                                     \
  X(RW, String, MP3ELastPath, "MP3E", "LastPath", "", Plain)                                                   \
  X(RW, String, MP3ELastCollectionUsed, "MP3E", "Last Collection Used", "", Plain)                             \
  X(RW, Bool, MP3EGrid, "MP3E", "Grid", false, Plain)                                                          \
  X(RW, Integer, MP3EAction, "MP3E", "Action", 0, Plain)                                                       \
  X(RW, Integer, MP3EOquinHeight, "MP3E", "OquinHeight", 100, Plain)                                           \
  /* DBE */                                                                                                    \
  X(RW, Bool, DBECompressDatabase, "DBE", "Compress Database", false, Plain)                                   \
  X(RW, Bool, DBEHideAssistStartPage, "DBE", "Hide Assist Start Page", false, Plain)                           \
  X(RW, Bool, DBEHideAssistCDStartPage, "DBE", "Hide Assist CD Start Page", false, Plain)                      \
  X(RW, Bool, DBECacheAlbumView, "DBE", "Cache Album View", false, Plain)                                      \
  X(RW, Bool, DBEAlbumViewSummary, "DBE", "Album View Summary", true, Plain)                                   \
  X(RW, Bool, DBEGrid, "DBE", "Grid", false, Plain)                                                            \
  X(RW, Integer, DBEAction, "DBE", "Action", 0, Plain)                                                         \
  X(RW, String, DBELastImportPath, "DBE", "Last Import Path", "", Slashed)                                     \
  X(RW, String, DBEActiveField, "DBE", "Active Field", "Artist", Plain)                                        \
  X(RW, Integer, DBELastPage, "DBE", "Last Page", 0, Plain)                                                    \
  X(RW, String, DBEALWLastName, "DBE", "ALW Last Name", "", Plain)                                             \
  X(RW, Integer, DBEOquinHeight, "DBE", "OquinHeight", 100, Plain)                                             \
  X(RW, Bool, DBEAddNoDuplicates, "DBE", "Add No Duplicates", true, Plain)                                     \
  /* Playlist Manager */                                                                                       \
  X(RW, Bool, PlaylistManagerGrid, "Playlist Manager", "Grid", false, Plain)                                   \
  X(RW, Integer, PlaylistManagerAction, "Playlist Manager", "Action", 0, Plain)                                \
  X(RW, Integer, PlaylistManagerLastPlaylistID, "Playlist Manager", "Last Playlist ID", -1, Plain)             \
  X(W, String, PlaylistManagerLastPlaylist, "Playlist Manager", "Last Playlist", "", Plain)                    \
  X(RW, Integer, PlaylistManagerCacheMode, "Playlist Manager", "Cache Mode", 0, Plain)                         \
  X(RW, String, PlaylistManagerLastImportDirectory, "Playlist Manager", "Last Import Directory", "", Slashed)   \
  X(RW, Integer, PlaylistManagerOquinHeight, "Playlist Manager", "OquinHeight", 100, Plain)                    \
  /* Preferences */                                                                                            \
  X(RW, Integer, PlayerTimeMode, "Preferences", "Player Time Mode", 0, Plain)                                  \
  X(RW, String, MixerProgram, "Preferences", "Mixer Program", "", Plain)                                       \
  X(R, Integer, PlayerType, "Preferences", "PlayerType", 0, Plain)                                             \
  X(RW, Bool, PlayerShuffle, "Preferences", "PlayerShuffle", false, Plain)                                     \
  X(RW, Bool, PlayerContinuous, "Preferences", "PlayerContinious", false, Plain)                               \
  X(R, Bool, NoEnqueue, "Preferences", "No enque", false, Plain)                                               \
  X(RW, Bool, ShowShortcuts, "Preferences", "Show Shortcuts", false, Plain)                                    \
  X(RW, Bool, ShowFolders, "Preferences", "Show Folders", false, Plain)                                        \
  X(RW, Bool, ShowSummary, "Preferences", "Show Summary", false, Plain)                                        \
  X(RW, String, CDAudioDrive, "Preferences", "CDAudioDrive", "", Plain)                                        \
  X(RW, String, RemovableDrives, "Preferences", "Removable Drives", "", Plain)                                 \
  X(RW, Integer, PicType1, "Preferences", "Pic Type 1", 3, Plain)                                              \
  X(RW, Integer, PicType2, "Preferences", "Pic Type 2", 4, Plain)                                              \
  X(RW, String, ProxyPassword, "Preferences", "Proxy PWD", "", Protected)                                      \
  X(RW, String, ProxyUser, "Preferences", "Proxy USR", "", Plain)                                              \
  X(RW, Bool, UseProxy, "Preferences", "Use Proxy", false, Plain)                                              \
  X(RW, String, ProxyAddress, "Preferences", "Proxy Adress", "", Plain)                                        \
  X(RW, Integer, ProxyPort, "Preferences", "Proxy Port", 8080, Plain)                                          \
  X(RW, String, CoverSite, "Preferences", "Cover Site", "", Plain)                                              \
  X(RW, String, LyricsSite, "Preferences", "Lyrics Site", "", Plain)                                            \
  X(RW, String, LyricsAdHost, "Preferences", "Lyrics Ad Host", "", Plain)                                       \
  X(RW, String, BiographySearchSite, "Preferences", "Biography Search Site", "", Plain)                         \
  X(RW, String, BiographySite, "Preferences", "Biography Site", "", Plain)                                      \
  X(RW, String, CDDBServer, "Preferences", "CDDB Server", "", Plain)                                           \
  X(RW, String, CDDBSubmitAddress, "Preferences", "CDDB Submit Address", "", Plain)                            \
  X(RW, String, CDDBEmail, "Preferences", "CDDB Email", "", Plain)                                             \
  X(RW, String, WindowOptions, "Preferences", "Window Options", "0|0|0|790|590", Plain)                        \
  X(RW, Bool, CompatibleMode, "Preferences", "Compatible Mode", true, Plain)                                   \
  X(RW, Bool, TrueID3v23, "Preferences", "True ID3v23", false, Plain)                                          \
  X(RW, Bool, UpdateTagsDBRating, "Preferences", "Update tags DB rating", false, Plain)                        \
  X(RW, Bool, ReadAliasInfo, "Preferences", "Read Alias Info", true, Plain)                                    \
  X(R, Bool, AutoRefresh, "Preferences", "Auto Refresh", true, Plain)                                          \
  X(RW, Integer, LastView, "Preferences", "Last View", 0, Plain)                                               \
  X(RW, Integer, MenuToolbarX, "Preferences", "MenuToolbarX", 0, Plain)                                        \
  X(RW, Integer, MenuToolbarY, "Preferences", "MenuToolbarY", 0, Plain)                                        \
  X(RW, Bool, AutoSelectItems, "Preferences", "Auto Select Items", true, Plain)                                \
  X(RW, Bool, AutoTotalTrack, "Preferences", "Auto Total Track", false, Plain)                                 \
  X(RW, String, FilenameChangerLastPath, "Preferences", "Filename Changer Last Path", "", Slashed)             \
  X(RW, Integer, VolPosToolbarX, "Preferences", "VolPosToolbarX", 0, Plain)                                    \
  X(RW, Integer, VolPosToolbarY, "Preferences", "VolPosToolbarY", 0, Plain)                                    \
  X(RW, Integer, ToolbarX, "Preferences", "ToolbarX", 0, Plain)                                                \
  X(RW, Integer, ToolbarY, "Preferences", "ToolbarY", 0, Plain)                                                \
  X(RW, Integer, PlayerToolbarX, "Preferences", "PlayerToolbarX", 0, Plain)                                    \
  X(RW, Integer, PlayerToolbarY, "Preferences", "PlayerToolbarY", 0, Plain)                                    \
  X(RW, Integer, ToolsToolbarX, "Preferences", "ToolsToolbarX", 0, Plain)                                      \
  X(RW, Integer, ToolsToolbarY, "Preferences", "ToolsToolbarY", 0, Plain)                                      \
  X(RW, Integer, MP3EWidth, "Preferences", "MP3EW", 280, Plain)                                                \
  X(RW, Integer, DBEWidth, "Preferences", "DBEW", 280, Plain)                                                  \
  X(RW, Bool, DBEDeleteOnSync, "Preferences", "DBE Delete On Sync", false, Plain)                              \
  X(RW, Bool, FilterView, "Preferences", "Filter View", true, Plain)                                           \
  X(RW, String, DBECustomViewSettings, "Preferences", "DBE Custom View Settings", "Artist/Album", Plain)        \
  X(RW, Integer, PLSWidth, "Preferences", "PLSW", 280, Plain)                                                  \
  X(RW, Bool, AlwaysReadTags, "Preferences", "Always Read Tags", false, Plain)                                 \
  X(RW, Bool, AutoShowTasks, "Preferences", "Auto Show Tasks", true, Plain)                                    \
  X(RW, Bool, ShowTreeLines, "Preferences", "Show Tree Lines", true, Plain)                                    \
  X(RW, Integer, SystrayMode, "Preferences", "Systray Mode", 0, Plain)                                         \
  X(RW, Bool, Italicize, "Preferences", "Italicize", true, Plain)                                              \
  X(RW, Bool, Underline, "Preferences", "Underline", true, Plain)                                              \
  X(RW, String, RecentBackupPath, "Preferences", "Recent Backup Path", DefaultStartFolder(), Plain)            \
  X(RW, String, RecentRestorePath, "Preferences", "Recent Restore Path", DefaultStartFolder(), Plain)          \
  /* Preferences\Cache */                                                                                      \
  X(RW, Integer, CachePadSize, "Preferences\\Cache", "PadSize", 2048, Plain)                                   \
  X(R, String, CachePath, "Preferences\\Cache", "Path", platform::defaultTagCacheFolder(), Folder)             \
  X(RW, Bool, CacheOverrideReadonly, "Preferences\\Cache", "Override Readonly", false, Plain)                  \
  /* Preferences\Capitalizer */                                                                                \
  X(RW, Integer, CapitalizerMode, "Preferences\\Capitalizer", "Mode", 2, Plain)                                \
  X(R, String, CapitalizerAction, "Preferences\\Capitalizer", "Action", "20", Plain)                           \
  X(RW, String, CapitalizerCharList, "Preferences\\Capitalizer", "Char List", " -):/.", Plain)                 \
  X(RW, Bool, CapitalizerInsensitive, "Preferences\\Capitalizer", "Insensitive", false, Plain)                 \
  /* Preferences\Paths */                                                                                      \
  X(RW, String, DLPicsPath, "Preferences\\Paths", "DLPics", DefaultDataSubFolder("DLPics"), CreateFolder)      \
  X(RW, String, CoverDBPath, "Preferences\\Paths", "CoverDB", DefaultProgramFile("vantor2-covers.txt"),        \
    ExistingFile)                                                                                              \
  X(RW, String, TemporaryPath, "Preferences\\Paths", "Temporary", platform::defaultTemporaryFolder(),          \
    PrivateFolder)                                                                                             \
  X(RW, String, DTEPath, "Preferences\\Paths", "DTE", DefaultDataSubFolder("DTE"), Folder)                     \
  X(RW, String, RecentDatabasePath, "Preferences\\Paths", "Recent Database", "", Plain)                        \
  X(RW, String, RecycleBinPath, "Preferences\\Paths", "Recycle Bin", DefaultDataSubFolder("Recycle Bin"),      \
    Folder)                                                                                                    \
  X(RW, String, DBQPath, "Preferences\\Paths", "DBQ", DefaultDataSubFolder("DBQ"), Folder)                     \
  X(RW, String, RENWPath, "Preferences\\Paths", "RENW", DefaultDataSubFolder("RENW"), Folder)                  \
  /* Tag Editors\Advanced Tagger */                                                                            \
  X(RW, Bool, AdvancedTaggerAutoPlay, "Tag Editors\\Advanced Tagger", "Auto Play", false, Plain)               \
  X(RW, Bool, AdvancedTaggerGetOriginalFilename, "Tag Editors\\Advanced Tagger", "Get Original Filename",      \
    false, Plain)                                                                                              \
  X(RW, Bool, AdvancedTaggerGetEncodingTime, "Tag Editors\\Advanced Tagger", "Get Encoding Time", false,       \
    Plain)                                                                                                     \
  X(RW, Bool, AdvancedTaggerSaveID32, "Tag Editors\\Advanced Tagger", "Save ID32", false, Plain)               \
  X(RW, Bool, AdvancedTaggerSaveID31, "Tag Editors\\Advanced Tagger", "Save ID31", false, Plain)               \
  X(RW, Bool, AdvancedTaggerUseRemixAsComment, "Tag Editors\\Advanced Tagger", "Use Remix As Comment", false,  \
    Plain)                                                                                                     \
  X(RW, Bool, AdvancedTaggerAutoID31ToID32, "Tag Editors\\Advanced Tagger", "Auto ID31 To ID32", false, Plain) \
  X(RW, Bool, AdvancedTaggerAutoID32ToID31, "Tag Editors\\Advanced Tagger", "Auto ID32 To ID31", false, Plain) \
  X(RW, Bool, AdvancedTaggerAutoIncTrackNumber, "Tag Editors\\Advanced Tagger", "Auto Inc Track Number",       \
    false, Plain)                                                                                              \
  X(RW, Bool, AdvancedTaggerUseCapitalizer, "Tag Editors\\Advanced Tagger", "Use Capitalizer", false, Plain)   \
  X(RW, Bool, AdvancedTaggerUseWordReplacer, "Tag Editors\\Advanced Tagger", "Use WordReplacer", false, Plain) \
  X(R, Bool, AdvancedTaggerUseTagGen, "Tag Editors\\Advanced Tagger", "Use TagGen", false, Plain)              \
  /* Tag Editors\Lyrics 3 */                                                                                   \
  X(RW, Bool, Lyrics3AutoPlay, "Tag Editors\\Lyrics 3", "Auto Play", false, Plain)                             \
  X(RW, Bool, Lyrics3UseCapitalizer, "Tag Editors\\Lyrics 3", "Use Capitalizer", false, Plain)                 \
  X(RW, Bool, Lyrics3AutoCopyID3, "Tag Editors\\Lyrics 3", "Auto Copy ID3", true, Plain)                       \
  X(RW, Bool, Lyrics3UseRelativePaths, "Tag Editors\\Lyrics 3", "Use Relative Paths", true, Plain)             \
  /* Tag Editors\MTE */                                                                                        \
  X(RW, Bool, MTEUseCapitalizer, "Tag Editors\\MTE", "Use Capitalizer", true, Plain)                           \
  X(RW, Bool, MTEHideStart, "Tag Editors\\MTE", "Hide Start", false, Plain)                                    \
  /* Tag Editors\Quick Tag Editor */                                                                           \
  X(RW, Bool, QuickTagEditorMergeWithExisting, "Tag Editors\\Quick Tag Editor", "Merge With Existing", true,   \
    Plain)                                                                                                     \
  X(RW, Bool, QuickTagEditorSaveID3v1, "Tag Editors\\Quick Tag Editor", "Save ID3v1", true, Plain)             \
  X(RW, Bool, QuickTagEditorAutoSetSortOrder, "Tag Editors\\Quick Tag Editor", "Auto Set Sort Order", true,    \
    Plain)                                                                                                     \
  X(RW, Bool, QuickTagEditorUseCapitalizer, "Tag Editors\\Quick Tag Editor", "Use Capitalizer", true, Plain)   \
  /* Tools\Playlist Export */                                                                                  \
  X(RW, Bool, PlaylistExportExtended, "Tools\\Playlist Export", "Extended", false, Plain)                      \
  X(RW, Bool, PlaylistExportRelative, "Tools\\Playlist Export", "Relative", false, Plain)                      \
  X(RW, String, PlaylistExportLastPath, "Tools\\Playlist Export", "Last Path", DefaultStartFolder(), Plain)    \
  X(RW, Integer, PlaylistExportFormat, "Tools\\Playlist Export", "Format", 0, Plain)                           \
  X(RW, String, PlaylistExportInfoFormat, "Tools\\Playlist Export", "Info Format",                             \
    "Artist - ;Album - ;Track - Title", Plain)                                                                 \
  /* Tools\Basic Report */                                                                                     \
  X(RW, String, BasicReportFieldOrder, "Tools\\Basic Report", "Field Order",                                   \
    "Number Of Volumes,Number Of Folders,Number Of Files,Size,Length,Bitrate,Artist,Title,Subtitle,Remix,"     \
    "Album,Genre,Track,CD,Rec. Year,Rel. Year,Album Subtitle,Band,BPM,Comment,Composer,Conductor,Copyright,"   \
    "Featured Artist,Lyricist,Mood,Preference,Publisher,Rating,Situation,Subtitle,Tempo,Tags",                 \
    Plain)                                                                                                     \
  X(RW, String, BasicReportFieldVisibility, "Tools\\Basic Report", "Field Visibility",                         \
    "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", Plain)                                \
  X(RW, Integer, BasicReportReportMode, "Tools\\Basic Report", "Report Mode", 0, Plain)                        \
  X(RW, Bool, BasicReportUseFilenames, "Tools\\Basic Report", "Use Filenames", true, Plain)                    \
  X(RW, Bool, BasicReportUseFolders, "Tools\\Basic Report", "Use Folders", true, Plain)                        \
  X(RW, Bool, BasicReportUseLibraries, "Tools\\Basic Report", "Use Libraries", true, Plain)                    \
  X(RW, Bool, BasicReportUseVolume, "Tools\\Basic Report", "Use Volume", true, Plain)                          \
  X(RW, Bool, BasicReportExcludeElement, "Tools\\Basic Report", "Exclude Element", true, Plain)                \
  X(RW, Char, BasicReportColumnSeparator, "Tools\\Basic Report", "Column Separator", QChar(u' '), Plain)       \
  X(RW, Integer, BasicReportColor1, "Tools\\Basic Report", "Color 1", 11184810, Plain)                         \
  X(RW, Integer, BasicReportColor2, "Tools\\Basic Report", "Color 2", 13421772, Plain)                         \
  X(RW, Integer, BasicReportColor3, "Tools\\Basic Report", "Color 3", 15592941, Plain)                         \
  X(RW, Integer, BasicReportColor4, "Tools\\Basic Report", "Color 4", 16711422, Plain)                         \
  X(RW, Bool, BasicReportUseBorder, "Tools\\Basic Report", "Use Border", false, Plain)                         \
  X(RW, Bool, BasicReportHeaders, "Tools\\Basic Report", "Headers", true, Plain)                               \
  /* Wizards\CDDB */                                                                                           \
  X(RW, Bool, CDDBWizardOverwriteOldTags, "Wizards\\CDDB", "Overwrite Old Tags", false, Plain)                 \
  X(RW, Bool, CDDBWizardAutoSetSortOrder, "Wizards\\CDDB", "Auto Set Sort Order", true, Plain)                 \
  X(RW, Bool, CDDBWizardUseCapitalizer, "Wizards\\CDDB", "Use Capitalizer", true, Plain)                       \
  X(RW, Bool, CDDBWizardUsePadding, "Wizards\\CDDB", "Use Padding", true, Plain)                               \
  X(RW, Bool, CDDBWizardSaveID3v1, "Wizards\\CDDB", "Save ID3v1", true, Plain)                                 \
  X(RW, Integer, CDDBWizardTOCMode, "Wizards\\CDDB", "TOC Mode", 0, Plain)                                     \
  X(RW, Bool, CDDBWizardSkipFirstStep, "Wizards\\CDDB", "Skip First Step", false, Plain)                       \
  /* Wizards\CDBurner */                                                                                       \
  X(RW, Bool, CDBurnerHideWelcomeScreen, "Wizards\\CDBurner", "Hide Welcome Screen", false, Plain)             \
  X(RW, Bool, CDBurnerHideSettingsScreen, "Wizards\\CDBurner", "Hide Settings Screen", false, Plain)           \
  /* Wizards\Dynamic */                                                                                        \
  X(RW, Integer, DynamicWizardPic1Type, "Wizards\\Dynamic", "Pic 1 type", 0, Plain)                            \
  X(RW, Integer, DynamicWizardPic2Type, "Wizards\\Dynamic", "Pic 2 type", 0, Plain)                            \
  X(RW, Integer, DynamicWizardPic3Type, "Wizards\\Dynamic", "Pic 3 type", 0, Plain)                            \
  X(RW, Bool, DynamicWizardAutoSetSortOrder, "Wizards\\Dynamic", "Auto Set Sort Order", true, Plain)           \
  X(RW, Bool, DynamicWizardSaveID31, "Wizards\\Dynamic", "SaveID31", true, Plain)                              \
  X(RW, Bool, DynamicWizardAutoIncTrack, "Wizards\\Dynamic", "Auto Inc Track", true, Plain)                    \
  X(RW, Bool, DynamicWizardGetOrgFilename, "Wizards\\Dynamic", "GetOrgFilename", true, Plain)                  \
  X(RW, Bool, DynamicWizardGetEncodingDate, "Wizards\\Dynamic", "GetEncodingDate", true, Plain)                \
  X(RW, Bool, DynamicWizardCapitalizer, "Wizards\\Dynamic", "Capitalizer", true, Plain)                        \
  X(R, Bool, DynamicWizardMergeWithOldTags, "Wizards\\Dynamic", "Merge With Old Tags", true, Plain)            \
  X(RW, Bool, DynamicWizardSkipFirstStep, "Wizards\\Dynamic", "SkipFirstStep", false, Plain)                   \
  X(RW, Bool, DynamicWizardSkipSecondStep, "Wizards\\Dynamic", "SkipSecondStep", false, Plain)                 \
  X(RW, Bool, DynamicWizardAutoPlay, "Wizards\\Dynamic", "Auto Play", false, Plain)                            \
  X(RW, Integer, DynamicWizardHeight, "Wizards\\Dynamic", "Height", 557, Plain)                                \
  X(RW, Integer, DynamicWizardWidth, "Wizards\\Dynamic", "Width", 656, Plain)                                  \
  /* Wizards\FN2T */                                                                                           \
  X(RW, String, FN2TTemplatePath, "Wizards\\FN2T", "Template Path", DefaultDataSubFolder("FN2T"), Plain)       \
  X(RW, Bool, FN2TAutomaticFilenameReading, "Wizards\\FN2T", "Automatic Filename Reading", true, Plain)        \
  X(RW, Bool, FN2TAutomaticTemplateSaving, "Wizards\\FN2T", "Automatic Template Saving", false, Plain)         \
  X(RW, Bool, FN2TOverwriteExistingTagData, "Wizards\\FN2T", "Overwrite Existing Tag Data", false, Plain)      \
  X(RW, Bool, FN2TUseFullPath, "Wizards\\FN2T", "Use Full Path", false, Plain)                                 \
  X(RW, Bool, FN2TVerboseMode, "Wizards\\FN2T", "Verbose Mode", false, Plain)                                  \
  X(RW, Bool, FN2TVisible, "Wizards\\FN2T", "Visible", false, Plain)                                           \
  /* Wizards\Rename */                                                                                         \
  X(RW, Bool, RenameWizardSkipFirstStep, "Wizards\\Rename", "Skip First Step", false, Plain)                   \
  X(RW, Integer, RenameWizardLastMode, "Wizards\\Rename", "Last Mode", 0, Plain)                               \
  X(RW, String, RenameWizardLastTemplate, "Wizards\\Rename", "Last Template", "", Plain)

// C++ types of the kinds.
#define VANTOR_SETTING_TYPE_Bool bool
// The type is signed because a default can be negative: PlaylistManagerLastPlaylistID starts at
// -1. The largest default in the list, 16711422 for BasicReportColor4, is far below the upper
// limit of 2147483647. The types are written as single words because the table puts the default in
// brackets right behind them, as in qint32(8080); a type of two words, such as unsigned int, would
// not compile in that form.
#define VANTOR_SETTING_TYPE_Integer qint32
// The conversion matters most for this kind, since a default may be a plain literal or the result
// of a function such as DefaultStartFolder(). Both become a QString before they go into the
// QVariant, so a reader of the table meets one type for either. A default of "" turns into a
// string that is empty but not null: isEmpty() is true for it and isNull() is false, so a test for
// "no default" has to use isEmpty().
#define VANTOR_SETTING_TYPE_String QString
// One row has this kind, BasicReportColumnSeparator, whose default is a space. The QVariant then
// holds a QChar and not a string of length one, so it is read back with toChar() or
// value<QChar>(). A QChar is a single UTF-16 unit, which means a character above U+FFFF, needing
// two units, cannot be a value of this kind.
#define VANTOR_SETTING_TYPE_Char QChar

// The names are part of the macro list: a row's kind word is placed behind "TSettingKind::" and
// also pasted onto VANTOR_SETTING_TYPE_. A new kind therefore needs an enumerator here and a type
// macro of exactly the same spelling above, or the table does not compile. Code that switches on
// the kind needs a case for it as well. The Xlib headers define a macro called Bool, which would
// replace the word in this line and in the rows, so they must not come before this header in a
// source file.
enum class TSettingKind { Bool, Integer, String, Char };
// These are three separate choices and not bit flags: R is 0, W is 1 and RW is 2, so masking RW
// with W gives 0 and not W. To ask whether a setting has a getter, compare with both R and RW; to
// ask for a setter, compare with both W and RW. The rows write these words as their first
// argument, so renaming one means changing the rows too.
enum class TSettingAccess { R, W, RW };
// A row has exactly one behaviour, so an effect that joins two of them needs an enumerator of its
// own, as PrivateFolder shows. All behaviours but Plain stand on String rows; the Bool, Integer
// and Char rows are all Plain. The folder behaviours make reading a setting more than a read,
// because the getter may create a folder on disk. FN2TTemplatePath has a folder as its default but
// is Plain, so reading it does not call for that folder to be made.
enum class TSettingBehaviour { Plain, Folder, PrivateFolder, CreateFolder, ExistingFile, Slashed, Protected };

// An aggregate filled by position, so the order of the members must match the braces in
// SettingsTable(). It differs from the argument order of X, where access comes first and the
// default stands before the behaviour. The ProxyPort row, X(RW, Integer, ProxyPort, "Preferences",
// "Proxy Port", 8080, Plain), ends up as "ProxyPort", "Preferences", "Proxy Port", Integer, RW,
// Plain and a QVariant holding 8080. Swapping two of the three strings would still compile and
// give wrong rows, while swapping two of the enums is refused by the compiler.
struct TSettingInfo {
  // Made from the bare word in the row by the preprocessor, so it matches the spelling in the list
  // exactly. It has to be unique over the whole list, as accessors are named after it; that is why
  // the three "Grid" values are called MP3EGrid, DBEGrid and PlaylistManagerGrid. It can differ a
  // good deal from the stored name: MP3EWidth is kept under "MP3EW".
  QString Setting;    // accessor name without Get/Set
  // Levels are parted by one backslash at run time; the doubled one in the list is the C++ escape,
  // so "Tag Editors\\MTE" is the key MTE inside Tag Editors. There is no backslash at either end,
  // so code that puts the root in front must add the one between them. The row must give a string
  // literal here, because the table wraps it in QStringLiteral, which does not take a variable or
  // a function call.
  QString Key;        // relative to "Software\Quorvel Design\Vantor2"
  // Unique only together with Key: "Auto Play" appears under Advanced Tagger, Lyrics 3 and
  // Dynamic, so a search by this name alone can find the wrong row. The installer lowers the case
  // of path and name when it counts shipped values, so two rows under one key should differ in
  // more than upper and lower case. Like Key, it must be a string literal in the row.
  QString ValueName;  // as stored
  // Needed to read a stored value correctly, since a Bool is kept as a number just as an Integer
  // is, and the stored form does not tell the two apart. A stored 1 is true for ShowFolders but
  // plain 1 for LastView. It also says which type Default holds.
  TSettingKind Kind;
  // Code that walks the table must look here before it counts on an accessor.
  // PlaylistManagerLastPlaylist is the one W row and has no getter to compare with; the R rows,
  // PlayerType and CachePath among them, have no setter to try out. A W row still carries a
  // Default, because the macro fills in all the members for every row.
  TSettingAccess Access;
  // Tells how far a getter's result may lie from the stored text or from Default. For a Plain row
  // the two can be compared directly. For others they cannot: CoverDBPath has a file path as its
  // default, yet its getter gives an empty string when no such file exists, and a Slashed row
  // stored as "/music" reads back as "/music/".
  TSettingBehaviour Behaviour;
  // Holds exactly the C++ type of Kind, so the default of UseProxy is a bool false and not the
  // number 0. Defaults that name folders are computed when the table is built and depend on the
  // user and on where the program is installed, so a test should work out the expected path in the
  // same way and not write it down as fixed text.
  QVariant Default;  // bool, qint32, QString or QChar
};

// The whole table, in the order above.
QList<TSettingInfo> SettingsTable();
