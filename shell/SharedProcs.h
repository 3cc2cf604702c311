#pragma once
// The shared procedures every window uses: settings file, delete
// confirmation, styling, button rights, type-ahead, rounding, table lookup.

#include "convert/Convert.h"  // RoundUp, the number conventions

#include <QString>
#include <QStringList>

class QWidget;
class QComboBox;

// One key of "Velmar.ini" in the program folder ("" when missing).
QString ReadIni(const QString &section, const QString &key);
// Writes one key of "Velmar.ini"; non-zero when written.
int WriteIni(const QString &section, const QString &key, const QString &value);
// The restaurant databases' connection strings as "Velmar.ini" holds them
// now: "KorvoDSN" to "KorvoDSN3" in order, "" where none.
QStringList ReadRestaurantConnections();

// A per-user value (section "User" / "Security"), names ignoring case.
QString GetUserValue(const QString &section, const QString &name);
void SaveUserValue(const QString &section, const QString &name, const QString &value);

// "Confirm Deletion ?" under the title "Delete", Yes and No: 6 or 7.
int ConfirmDelete();

// Skins a window and gives its controls the skin's colours.
void StyleForm(QWidget *window);

// Disables the add, edit, delete, refresh and search buttons the user's
// rights string does not allow.
void ApplyButtonRights(QWidget *window);
// After a new login: gives a window that took the button rights at its load
// the new user's rights (buttons the earlier rights disabled come back
// first). Windows that never took the rights are left alone.
void ReapplyButtonRights(QWidget *window);

// Completes the typed prefix from the list, ignoring case; drops the typed
// character when nothing matches. Connect to the combo's text change.
void ComboTypeAhead(QComboBox *combo);

// Whether the database file (or connection string) holds the table,
// ignoring case. Fails with *error set when the file cannot be read.
bool TableExists(const QString &file, const QString &table, QString *error = nullptr);

// Rights tests: plain substring tests, letter case counting.
bool HasUserRight(const QString &token);  // in gUserRights
bool HasMenuRight(const QString &token);  // in gMenuRights
bool IsSuperUser();                        // " SU" in gUserRights
