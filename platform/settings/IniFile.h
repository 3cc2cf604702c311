#pragma once
// The settings file: sections in square brackets, lines key=value. Section
// and key names match without regard to case. Reading and writing follow the
// rules users of the file rely on:
// - read gives the text after "=" without the blanks around it and without
//   enclosing single or double quotation marks, cut to 254 characters; a
//   missing file, section or key, and an empty value, give "";
// - write creates the file, the section or the key when missing and replaces
//   an existing value in place; every other line (comments, other sections,
//   order, the spelling of names, line endings) stays byte for byte.

#include <QString>

class IniFile {
public:
    // Longest value read gives back.
    static constexpr int MaxValueLength = 254;

    explicit IniFile(const QString &path);

    QString path() const { return m_path; }

    // The key's value, or "" (see above).
    QString read(const QString &section, const QString &key) const;

    // Writes key=value into the section. False when the file could not be
    // written (e.g. an unwritable folder), and for names or values that would
    // break the file's structure: an empty key, a line break anywhere, "]" in
    // a section name, "=" in a key name.
    bool write(const QString &section, const QString &key, const QString &value);

private:
    QString m_path;
};
