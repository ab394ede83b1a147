#pragma once
// TRegVantor: the program's settings store over the current user's registry tree
// "Software\Quorvel Design\Vantor2". One typed getter and setter per value (the table is
// core/SettingsTable.h); a value that is missing is written with its default the first
// time it is read. It never creates a key of the tree: the installation creates it, and the
// start-up check (CheckRegistryKeys) refuses to run without it. Only the sub-keys of a
// column layout are made when the column chooser first reads them.
//
// Failures of the registry (a missing key, a value of the wrong type, a Boolean stored as
// a text that is not a whole number) raise platform::RegistryError to the caller.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "controls/KZRColumnLayoutStore.h"
#include "core/SettingsTable.h"

#include "platform/registry.h"

namespace platform {
class SecretStore;
}  // namespace platform

struct TRequiredRegistryKey {
  QString Path;         // relative to "Software\Quorvel Design\Vantor2"; empty for the root itself
  QString DisplayName;  // as the start-up message names it
};

class TRegVantor : public QObject, public IKZRColumnLayoutStore {
  Q_OBJECT

 public:
  static QString RootKey();  // "Software\Quorvel Design\Vantor2"

  explicit TRegVantor(QObject* owner = nullptr);
  ~TRegVantor() override;

  // Base operations; Key is a full path relative to HKEY_CURRENT_USER.
  QString ReadString(const QString& Key, const QString& Name, const QString& Default);
  QChar ReadChar(const QString& Key, const QString& Name, QChar Default);
  qint32 ReadInteger(const QString& Key, const QString& Name, qint32 Default);
  bool ReadBool(const QString& Key, const QString& Name, bool Default);
  void WriteString(const QString& Key, const QString& Name, const QString& Value);
  void WriteChar(const QString& Key, const QString& Name, QChar Value);
  void WriteInteger(const QString& Key, const QString& Name, qint32 Value);
  void WriteBool(const QString& Key, const QString& Name, bool Value);

  // Path with "/" appended when it does not end with one. An empty path stays empty.
  static QString AddTrailingBackslash(const QString& Path);

  // The 45 keys of the tree, in the order the start-up check opens them.
  static const QList<TRequiredRegistryKey>& RequiredRegistryKeys();
  // The display name of the first required key that is missing; empty when all exist.
  static QString FirstMissingRegistryKey();
  // The start-up check: false, after an error message naming the first missing key,
  // when the tree is incomplete.
  static bool CheckRegistryKeys();

  // Column layouts. ViewKey is a list's view key ("...\MP3E\View\Normal").
  void ClearColumnAligns(const QString& ViewKey);
  void ClearColumnOrder(const QString& ViewKey);
  void ClearColumnVisibility(const QString& ViewKey);
  void ClearColumnWidths(const QString& ViewKey);
  void SaveColumnAligns(const QStringList& List, const QString& ViewKey) override;      // name=0|1|2
  void SaveColumnOrder(const QStringList& List, const QString& ViewKey) override;       // names in order
  void SaveColumnVisibility(const QStringList& List, const QString& ViewKey) override;  // name=1|0
  void SaveColumnWidths(const QStringList& List, const QString& ViewKey) override;      // name=width
  // "name=number" for every whole-number value of ViewKey\SubKey (others are skipped);
  // the sub-key is created when missing, so that the writers find it.
  QStringList ReadColumnValues(const QString& ViewKey, const QString& SubKey) override;

  // The dynamic tag editor's field table: "caption=kind" and "caption=field id" lines
  // appended to List in the registry's order. A missing key adds nothing.
  void GetDynamicWizardViewTypes(QStringList& List);
  void GetDynamicWizardViewContents(QStringList& List);

  // One getter and/or setter per value of the settings table.
#define VANTOR_DECLARE_R(kind, setting) VANTOR_SETTING_TYPE_##kind Get##setting();
#define VANTOR_DECLARE_W(kind, setting) void Set##setting(const VANTOR_SETTING_TYPE_##kind& Value);
#define VANTOR_DECLARE_RW(kind, setting) VANTOR_DECLARE_R(kind, setting) VANTOR_DECLARE_W(kind, setting)
#define VANTOR_DECLARE(access, kind, setting, key, value, def, behaviour) VANTOR_DECLARE_##access(kind, setting)
  VANTOR_SETTINGS(VANTOR_DECLARE)
#undef VANTOR_DECLARE
#undef VANTOR_DECLARE_RW
#undef VANTOR_DECLARE_W
#undef VANTOR_DECLARE_R

 private:
  static QString SettingKey(const QString& key);
  void Put(const QString& Key, const QString& Name, const platform::RegValue& v);

  QString FinishRead(TSettingBehaviour b, const QString& Key, const QString& Name, const QString& v);
  bool FinishRead(TSettingBehaviour, const QString&, const QString&, bool v) { return v; }
  qint32 FinishRead(TSettingBehaviour, const QString&, const QString&, qint32 v) { return v; }
  QChar FinishRead(TSettingBehaviour, const QString&, const QString&, QChar v) { return v; }
  QString PrepareWrite(TSettingBehaviour b, const QString& v);
  bool PrepareWrite(TSettingBehaviour, bool v) { return v; }
  qint32 PrepareWrite(TSettingBehaviour, qint32 v) { return v; }
  QChar PrepareWrite(TSettingBehaviour, QChar v) { return v; }

  void SaveColumnValues(const QString& SubKey, const QStringList& List, const QString& ViewKey, qint32 Fallback);
  void ClearColumnValues(const QString& ViewKey, const QString& SubKey);
  void GetFieldTable(const QString& SubKey, QStringList& List);
  platform::SecretStore& Secrets();

  std::unique_ptr<platform::Registry> Registry;
  std::unique_ptr<platform::SecretStore> SecretStore_;
};
