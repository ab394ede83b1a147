-- The standard database as the installation ships it: folder shortcuts, the
-- capitalizer's replacement words and the value lists of the tag editors.
-- The program itself adds tblVersion, tblPlaylists and tblPlaylistEntries on its first start.
-- Texts compare without regard to case (NOCASE_U is registered by every connection
-- the program opens), so "ABBA" and "Abba" are one value and one shortcut name.

CREATE TABLE tblShortcuts (
  DisplayName TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT PK_Shortcuts PRIMARY KEY,
  Path TEXT NOT NULL
);

CREATE TABLE tblReplaceWords (
  Original TEXT NOT NULL COLLATE NOCASE_U,
  Replacement TEXT NOT NULL
);

INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Feat.', 'feat.');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Ft.', 'feat.');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Vs.', 'vs.');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Dj', 'DJ');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Mc', 'MC');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Ii', 'II');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Iii', 'III');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Iv', 'IV');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Ep', 'EP');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Uk', 'UK');
INSERT INTO tblReplaceWords (Original, Replacement) VALUES ('Usa', 'USA');

-- One table per value list; a text is kept once, whatever its case.

CREATE TABLE tblAlbums (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblAlbums UNIQUE);
CREATE TABLE tblAlbumSortNames (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblAlbumSortNames UNIQUE);
CREATE TABLE tblArtists (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblArtists UNIQUE);
CREATE TABLE tblArtistSortNames (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblArtistSortNames UNIQUE);
CREATE TABLE tblBands (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblBands UNIQUE);
CREATE TABLE tblComments (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblComments UNIQUE);
CREATE TABLE tblComposers (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblComposers UNIQUE);
CREATE TABLE tblConductors (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblConductors UNIQUE);
CREATE TABLE tblCopyrights (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblCopyrights UNIQUE);
CREATE TABLE tblDescriptions (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblDescriptions UNIQUE);
CREATE TABLE tblEncodedBy (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblEncodedBy UNIQUE);
CREATE TABLE tblFeaturedArtists (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblFeaturedArtists UNIQUE);
CREATE TABLE tblLyricists (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblLyricists UNIQUE);
CREATE TABLE tblMoods (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblMoods UNIQUE);
CREATE TABLE tblPreferences (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblPreferences UNIQUE);
CREATE TABLE tblProduced (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblProduced UNIQUE);
CREATE TABLE tblPublishers (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblPublishers UNIQUE);
CREATE TABLE tblRemixes (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblRemixes UNIQUE);
CREATE TABLE tblSetSubtitles (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblSetSubtitles UNIQUE);
CREATE TABLE tblSituations (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblSituations UNIQUE);
CREATE TABLE tblSoftwareSettings (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblSoftwareSettings UNIQUE);
CREATE TABLE tblStudios (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblStudios UNIQUE);
CREATE TABLE tblSubtitles (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblSubtitles UNIQUE);
CREATE TABLE tblTempos (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblTempos UNIQUE);
CREATE TABLE tblTitles (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblTitles UNIQUE);
CREATE TABLE tblTitleSortNames (content TEXT NOT NULL COLLATE NOCASE_U CONSTRAINT UQ_tblTitleSortNames UNIQUE);

INSERT INTO tblMoods (content) VALUES ('Calm'), ('Energetic'), ('Happy'), ('Melancholic'), ('Romantic'), ('Sad');
INSERT INTO tblSituations (content) VALUES ('Driving'), ('Party'), ('Relaxing'), ('Working'), ('Workout');
INSERT INTO tblTempos (content) VALUES ('Very slow'), ('Slow'), ('Medium'), ('Fast'), ('Very fast');
INSERT INTO tblPreferences (content) VALUES ('Excellent'), ('Good'), ('Average'), ('Poor');
