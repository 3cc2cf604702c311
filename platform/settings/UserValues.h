#pragma once
// Per-user values kept under the application's title, in sections ("User" /
// "UsID", "Pwd"; "Security" / "ShowMenu", "MenualREGNo"). Section and value
// names match without regard to case: asking for "UsId" finds the value
// stored as "UsID", and writing "UsId" replaces it. A missing value reads "".
//
// The file can hold a saved password: it is its user's alone (0600), and the
// folders Velmar makes for it too (0700).

#include <QString>
#include <memory>

class QSettings;

class UserValues {
public:
    // The desktop's per-user store (organisation "Velmar", application "Velmar").
    UserValues();
    // A private settings file (tests, and an administrator's prepared file).
    explicit UserValues(const QString &filePath);
    virtual ~UserValues();
    UserValues(const UserValues &) = delete;
    UserValues &operator=(const UserValues &) = delete;

    virtual QString get(const QString &section, const QString &name) const;
    // False when the store could not be written.
    virtual bool set(const QString &section, const QString &name, const QString &value);

private:
    // The stored spelling of a section or of a name in the current group,
    // or the asked one when none is stored yet.
    QString storedGroup(const QString &section) const;
    QString storedKey(const QString &name) const;
    // Makes the file (and its missing folders) its user's alone before a
    // write, and tightens an existing file's permissions.
    bool keepPrivate() const;

    std::unique_ptr<QSettings> m_settings;
};
