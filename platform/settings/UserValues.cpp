/*
 * Keeps per-user string values in a QSettings store: the platform's native per-user store, or an
 * INI file given by path. get and set first translate the asked section and name into the spelling
 * already stored, by a case-insensitive search over the store's groups and then over the keys of
 * the entered group. Because of that search, a group must be looked up before beginGroup and a key
 * after it. set makes the file and its folders private before writing and checks the permissions
 * again after the store has synced.
 */
#include "settings/UserValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

UserValues::UserValues()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Velmar"), QStringLiteral("Velmar")))
{
}

UserValues::UserValues(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

UserValues::~UserValues() = default;

QString UserValues::storedGroup(const QString &section) const
{
    // childGroups lists top-level groups only, so this is called outside any group; get and set
    // evaluate it as beginGroup's argument, before the group is entered.
    const QStringList groups = m_settings->childGroups();
    for (const QString &g : groups)
        if (g.compare(section, Qt::CaseInsensitive) == 0)
            return g;
    return section;
}

QString UserValues::storedKey(const QString &name) const
{
    // childKeys lists the current group's keys, so this runs only after beginGroup: in group
    // "User" holding "UsID", asking for "UsId" gives "UsID".
    const QStringList keys = m_settings->childKeys();
    for (const QString &k : keys)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return name;
}

QString UserValues::get(const QString &section, const QString &name) const
{
    if (section.isEmpty() || name.isEmpty())
        return QString();
    m_settings->sync();  // see values another copy of the application wrote
    m_settings->beginGroup(storedGroup(section));
    const QString value = m_settings->value(storedKey(name)).toString();
    m_settings->endGroup();
    return value;
}

bool UserValues::set(const QString &section, const QString &name, const QString &value)
{
    if (section.isEmpty() || name.isEmpty())
        return false;
    // Runs before anything is written, so the file is created with owner-only permissions first;
    // when that fails, nothing is written.
    if (!keepPrivate())
        return false;
    m_settings->beginGroup(storedGroup(section));
    m_settings->setValue(storedKey(name), value);
    m_settings->endGroup();
    m_settings->sync();
    // Rewriting keeps the file's permissions; a file that another program
    // made open to others is closed to them now.
    return m_settings->status() == QSettings::NoError && keepPrivate();
}

bool UserValues::keepPrivate() const
{
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileInfo file(m_settings->fileName());
    // The folders made for the file are their user's alone.
    QStringList missing;
    // Climbs from the file's folder to the first one that exists, prepending each so the outermost
    // is made first; the root is its own parent and ends the climb.
    for (QString folder = file.absolutePath(); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &folder : missing) {
        // A failed mkdir still counts when the folder exists by now, for example made in the
        // meantime by another copy of the application.
        if (!QDir().mkdir(folder, ownerOnly | QFileDevice::ExeOwner) && !QFileInfo(folder).isDir())
            return false;
    }
    if (!file.exists()) {
        QFile f(file.filePath());
        // NewOnly fails when the file has appeared since the check; an existing file then counts
        // as success.
        return f.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly) || file.exists();
    }
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Any group or other bit resets the file to owner read and write only; the result is whether
    // that reset succeeded.
    return !(file.permissions() & others) || QFile::setPermissions(file.filePath(), ownerOnly);
}
