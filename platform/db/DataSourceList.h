#pragma once
// The data-source list: "DataSources.ini" in the program folder, one section
// per data-source name (names ignore case and may hold blanks and dots), with
// the keys "Driver", "DBQ" (database file), "UID", "PWD" and, for a
// PostgreSQL source, "Connect" (a postgresql:// URL). A new list is made
// with PasswordFilePermissions; an existing one keeps its permissions.

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Files that can hold a connection password (the data-source list, the
// company list) are made readable and writable by their owner and group only:
// the terminals sharing a program folder share one group.
inline constexpr QFileDevice::Permissions PasswordFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;

struct DataSource {
    QString name;
    QString driver;
    QString dbq;
    QString uid;
    QString pwd;
    QString connect;

    bool isPostgres() const { return !connect.isEmpty(); }
};

class DataSourceList {
public:
    static constexpr const char *FileName = "DataSources.ini";

    explicit DataSourceList(const QString &programDir);

    QString filePath() const { return m_path; }

    // The entry of that name, ignoring case; nothing when unknown or when the
    // list cannot be read.
    std::optional<DataSource> find(const QString &name) const;
    QStringList names() const;

    // Adds a data source, as the data-source creation asks: driver text and
    // attribute text "DSN=<name>;DRIVER={...};DBQ=<path>;UID=admin;PWD=;"
    // (keys ignore case). An empty name takes the attribute's DSN. A name
    // that already exists for another file is refused; the same name for the
    // same file succeeds. False, with *reason, when refused or not written.
    bool add(const QString &name, const QString &driver, const QString &attributes,
             QString *reason = nullptr);

    // Splits "KEY=value;KEY={va;lue};..." into pairs, keys upper-cased,
    // values trimmed, braces kept.
    static QList<QPair<QString, QString>> parseAttributes(const QString &text);

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> keys;
    };
    // The sections of the file. A line that is not UTF-8 is passed over,
    // or, forRewrite, refuses the file (with its line in *reason).
    bool load(QList<Section> *sections, QString *reason, bool forRewrite = false) const;
    bool save(const QList<Section> &sections, QString *reason) const;

    QString m_programDir;
    QString m_path;
};
