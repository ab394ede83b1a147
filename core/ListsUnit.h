#pragma once
// Small vocabulary classes shared by the database views, statistics and tools: the library
// track fields with their display names, plural captions, column names and value types,
// the rating names, the ID3v2 picture-type names, and a list of integers.
//
// The field lists are the only source of column names that may reach SQL text. A look-up of
// a name none of them knows answers "not found" (an empty optional), so a caller can never
// turn an unknown text into a column name.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The 45 fields of a library track, in their fixed order.
class TViewFields {
 public:
  TViewFields();
  // The plural caption of a column ("artist" gives "Artists"); letter case does not matter.
  std::optional<QString> GetPluralCaption(const QString& ColumnName) const;
  // The column of a display name ("Band/Orchestra" gives "band_orch"; the two date fields
  // have an empty column); letter case does not matter.
  std::optional<QString> GetColumnName(const QString& DisplayName) const;
  // The list's own spelling of a column that a caller holds, for use in SQL text.
  std::optional<QString> GetKnownColumnName(const QString& ColumnName) const;

  QStringList DisplayNames;
  QStringList ColumnNames;
  QStringList PluralCaptions;
};

// The value kind of each column: "text", "int", or empty for the two date fields.
class TViewTypeFields {
 public:
  TViewTypeFields();
  std::optional<QString> GetFieldType(const QString& ColumnName) const;

  QStringList ColumnNames;  // the columns of TViewFields, "situation" moved to the end
  QStringList Types;
};

// Rating names, index = rating 0-5; the first is empty.
class TRatingFields {
 public:
  TRatingFields();
  // The six entries, each line ended by CR LF.
  QString GetText() const;

  QStringList Ratings;
};

// ID3v2 picture-type names, index = picture type 0-20.
class TPictureTypeList {
 public:
  TPictureTypeList();
  // Empty for a type outside 0-20.
  QString GetName(int Index) const;
  // The 21 names, each line ended by CR LF.
  QString GetText() const;

  QStringList Names;
};

// The list errors of TIntegerList.
class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stored value outside Min..Max.
class EOutOfRange : public EListError {
 public:
  EOutOfRange(int Min, int Max);
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// A list of 32-bit integers in insertion order. Min and Max bound stored values only when
// they differ (a new list accepts every value). Sorted marks a list the user keeps in
// ascending order, so that IndexOf can search by bisection; Add never sorts.
class TIntegerList {
 public:
  TIntegerList() = default;
  virtual ~TIntegerList() = default;

  virtual bool Find(qint32 Value, int& Index) const;
  virtual qint32 Get(int Index) const;
  virtual void Put(int Index, qint32 Value);
  virtual void Sort();
  virtual int Add(qint32 Value);
  virtual void AddIntegers(const TIntegerList& Other);
  virtual void Clear();
  virtual void Delete(int Index);
  virtual void Exchange(int Index1, int Index2);
  virtual int IndexOf(qint32 Value) const;
  virtual void Insert(int Index, qint32 Value);
  virtual void Move(int CurIndex, int NewIndex);
  virtual void Assign(const TIntegerList& Source);

  int GetCount() const { return int(Items.size()); }
  bool Equals(const TIntegerList& Other) const { return Items == Other.Items; }

  TDuplicates Duplicates = TDuplicates::dupIgnore;
  qint32 Min = 0;
  qint32 Max = 0;
  bool Sorted = false;

 private:
  void CheckIndex(int Index, int Limit) const;
  void CheckRange(qint32 Value) const;

  QList<qint32> Items;
};
