-- The music library as the installation ships it: empty, at version 1.2mr1.
-- Tag texts and names compare without regard to case (NOCASE_U is registered by every
-- connection the program opens); folders and file names compare exactly, as Linux names do.
-- Every connection turns foreign keys on, so deleting a library removes its volumes and
-- deleting a volume removes its tracks, pictures and mix links.

CREATE TABLE tblCollections (
  collection_id INTEGER PRIMARY KEY AUTOINCREMENT,
  DisplayName TEXT NOT NULL COLLATE NOCASE_U CHECK(length(DisplayName) <= 64),
  CollectionType INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tblAliases (
  alias_id INTEGER PRIMARY KEY AUTOINCREMENT,
  collection_id INTEGER NOT NULL REFERENCES tblCollections (collection_id) ON UPDATE CASCADE ON DELETE CASCADE,
  DisplayName TEXT NOT NULL COLLATE NOCASE_U CHECK(length(DisplayName) <= 64),
  IconIndex INTEGER NOT NULL DEFAULT 0,
  CreateDate INTEGER NOT NULL DEFAULT 0,
  CreateTime INTEGER NOT NULL DEFAULT 0,
  ModifyDate INTEGER NOT NULL DEFAULT 0,
  ModifyTime INTEGER NOT NULL DEFAULT 0,
  sync_timestamp INTEGER NOT NULL DEFAULT 0,
  CDID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_tblAliases_collection ON tblAliases (collection_id);

CREATE TABLE tblDetail (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  alias_id INTEGER NOT NULL REFERENCES tblAliases (alias_id) ON UPDATE CASCADE ON DELETE CASCADE,
  path TEXT NOT NULL DEFAULT '',
  filename TEXT NOT NULL DEFAULT '',
  artist TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  title TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  subtitle TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  album TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  remix TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  recyear INTEGER NOT NULL DEFAULT 0,
  relyear INTEGER NOT NULL DEFAULT 0,
  orgyear INTEGER NOT NULL DEFAULT 0,
  songlength INTEGER NOT NULL DEFAULT 0,
  filesize INTEGER NOT NULL DEFAULT 0,
  bitrate INTEGER NOT NULL DEFAULT 0,
  frequency INTEGER NOT NULL DEFAULT 0,
  vbr_cbr INTEGER NOT NULL DEFAULT 0,
  bpm TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  genre TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  tags INTEGER NOT NULL DEFAULT 0,
  track TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  cd TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  mood TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  preference TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  situation TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  tempo TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  featured_artist TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  artistsortorder TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  titlesortorder TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  albumsortorder TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  ItemType INTEGER NOT NULL DEFAULT 0,
  comment TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  composer TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  lyricist TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  band_orch TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  conductor TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  copyright TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  encoded_by TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  publisher TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  produced TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  software_settings TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  media TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  set_subtitle TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  lang TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  org_artist TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  org_title TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  org_lyricist TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U,
  rating INTEGER NOT NULL DEFAULT 0,
  pics INTEGER NOT NULL DEFAULT 0,
  file_timestamp INTEGER NOT NULL DEFAULT 0,
  mixmaster INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_tblDetail_alias_album ON tblDetail (alias_id, album);
CREATE INDEX IX_tblDetail_artist ON tblDetail (artist);
CREATE INDEX IX_tblDetail_album ON tblDetail (album);
CREATE INDEX IX_tblDetail_genre ON tblDetail (genre);
CREATE INDEX IX_tblDetail_path_filename ON tblDetail (path, filename);

CREATE TABLE tblFavAlias (
  fav_alias_id INTEGER PRIMARY KEY AUTOINCREMENT,
  DisplayName TEXT NOT NULL DEFAULT '' COLLATE NOCASE_U
);

CREATE TABLE tblFav (
  fav_id INTEGER PRIMARY KEY AUTOINCREMENT,
  fk_fav_alias_id INTEGER NOT NULL REFERENCES tblFavAlias (fav_alias_id) ON UPDATE CASCADE ON DELETE CASCADE,
  mp3detail_id INTEGER NOT NULL REFERENCES tblDetail (id) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX IX_tblFav_alias ON tblFav (fk_fav_alias_id);
CREATE INDEX IX_tblFav_detail ON tblFav (mp3detail_id);

CREATE TABLE tblVersion (
  ID INTEGER CONSTRAINT PK_version_id PRIMARY KEY AUTOINCREMENT,
  version TEXT CHECK(length(version) <= 8)
);

CREATE TABLE tblPictures (
  Pic_ID INTEGER CONSTRAINT PK_PicID PRIMARY KEY AUTOINCREMENT,
  Alias_ID INTEGER NOT NULL CONSTRAINT FK_tblPictures REFERENCES tblAliases (alias_id) ON UPDATE CASCADE ON DELETE CASCADE,
  Album TEXT NOT NULL COLLATE NOCASE_U,
  OriginalLocation TEXT NOT NULL,
  Picture BLOB,
  artist TEXT NULL COLLATE NOCASE_U
);
CREATE INDEX IX_tblPictures_alias ON tblPictures (Alias_ID);

CREATE TABLE tblMix (
  mix_id INTEGER CONSTRAINT PK_mix_id PRIMARY KEY AUTOINCREMENT,
  artist TEXT COLLATE NOCASE_U,
  title TEXT COLLATE NOCASE_U,
  remix TEXT COLLATE NOCASE_U,
  featured_artist TEXT COLLATE NOCASE_U,
  subtitle TEXT COLLATE NOCASE_U,
  cd TEXT COLLATE NOCASE_U,
  rel_year INTEGER DEFAULT 0,
  bpm TEXT COLLATE NOCASE_U,
  songlength INTEGER,
  genre TEXT COLLATE NOCASE_U,
  mood TEXT COLLATE NOCASE_U,
  preference TEXT COLLATE NOCASE_U,
  situation TEXT COLLATE NOCASE_U,
  tempo TEXT COLLATE NOCASE_U,
  lyricist TEXT COLLATE NOCASE_U,
  composer TEXT COLLATE NOCASE_U,
  band_orch TEXT COLLATE NOCASE_U,
  conductor TEXT COLLATE NOCASE_U,
  track TEXT COLLATE NOCASE_U
);

CREATE TABLE tblDetail_mix (
  detail_mix_id INTEGER CONSTRAINT PK_detail_mix_id PRIMARY KEY AUTOINCREMENT,
  detail_id INTEGER NOT NULL CONSTRAINT FK_tblDetail_Mix REFERENCES tblDetail (id) ON UPDATE CASCADE ON DELETE CASCADE,
  mix_id INTEGER NOT NULL CONSTRAINT FK_tblDetail_Mix_Mix REFERENCES tblMix (mix_id) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX IX_tblDetail_mix_detail ON tblDetail_mix (detail_id);
CREATE INDEX IX_tblDetail_mix_mix ON tblDetail_mix (mix_id);

INSERT INTO tblVersion (version) VALUES ('1.2mr1');
