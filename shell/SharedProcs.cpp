/*
 * Holds helpers shared by the windows: ini and per-user settings reached through the application
 * context, the delete confirmation, skin styling, rights applied to record buttons, combo
 * type-ahead and table lookup. ApplyButtonRights() marks the window and each button it turns off.
 * ReapplyButtonRights() can then turn on again exactly those buttons before applying a new login's
 * rights.
 */
#include "shell/SharedProcs.h"

#include "db/Connection.h"
#include "dialogs/Dialogs.h"
#include "rules/HotelOptions.h"
#include "settings/IniFile.h"
#include "settings/UserValues.h"
#include "shell/AppContext.h"
#include "skin/Skin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

QString ReadIni(const QString &section, const QString &key)
{
    return IniFile(app().iniPath()).read(section, key);
}

int WriteIni(const QString &section, const QString &key, const QString &value)
{
    return IniFile(app().iniPath()).write(section, key, value) ? 1 : 0;
}

QStringList ReadRestaurantConnections()
{
    return RestaurantConnections::Read(IniFile(app().iniPath()));
}

QString GetUserValue(const QString &section, const QString &name)
{
    UserValues *values = app().userValues;
    // With no user values loaded, reads give an empty string and writes are dropped.
    return values ? values->get(section, name) : QString();
}

void SaveUserValue(const QString &section, const QString &name, const QString &value)
{
    if (UserValues *values = app().userValues)
        values->set(section, name, value);
}

int ConfirmDelete()
{
    return app().dialogs->msgBox(QStringLiteral("Confirm Deletion ?"), Msg::YesNo, QStringLiteral("Delete"));
}

void StyleForm(QWidget *window)
{
    const Skin &skin = *app().skin;
    // Nothing is styled without a loaded skin, so windows keep their own look.
    if (!window || !skin.isLoaded())
        return;
    skin.applySkin(window);
    // Every control of a kind the skin colours gets its background and text
    // colours; labels are coloured in place.
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children)
        skin.styleControl(w);
}

namespace {

// Marks of the rights on a window and on the buttons they disabled, so a
// new login can give the window the new user's rights.
const char *const kTakesButtonRights = "takesButtonRights";
const char *const kDisabledByRights = "disabledByRights";

} // namespace

void ApplyButtonRights(QWidget *window)
{
    if (!window)
        return;
    // The mark is set before the super-user return, so a super user's window can still take a
    // later user's rights.
    window->setProperty(kTakesButtonRights, true);
    if (IsSuperUser())
        return;
    auto disable = [window](const char *name) {
        if (auto *b = window->findChild<QWidget *>(QString::fromLatin1(name))) {
            // Only a button the rights turn off is theirs to turn on again.
            if (b->isEnabled())
                b->setProperty(kDisabledByRights, true);
            b->setEnabled(false);
        }
    };
    // Without " 01" the check-in window also loses cmdCarry as well as cmdAdd.
    if (!HasUserRight(QStringLiteral(" 01"))) {
        if (window->objectName().trimmed() == QLatin1String("frmCheckIn"))
            disable("cmdCarry");
        disable("cmdAdd");
    }
    if (!HasUserRight(QStringLiteral(" 02")))
        disable("cmdEdit");
    if (!HasUserRight(QStringLiteral(" 03")))
        disable("cmdDelete");
    if (!HasUserRight(QStringLiteral(" 04")))
        disable("cmdRefresh");
    if (!HasUserRight(QStringLiteral(" 05")))
        disable("cmdSearch");
}

void ReapplyButtonRights(QWidget *window)
{
    // Windows never passed to ApplyButtonRights are left alone, and buttons disabled for other
    // reasons stay disabled, since only marked ones are enabled again.
    if (!window || !window->property(kTakesButtonRights).toBool())
        return;
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *b : children) {
        if (b->property(kDisabledByRights).toBool()) {
            b->setProperty(kDisabledByRights, QVariant());
            b->setEnabled(true);
        }
    }
    ApplyButtonRights(window);
}

void ComboTypeAhead(QComboBox *combo)
{
    if (!combo || !combo->isEditable())
        return;
    // The procedure's own change of the text must not run it again.
    if (combo->property("typeAheadBusy").toBool())
        return;
    QLineEdit *edit = combo->lineEdit();
    const QString t = edit->text();
    const int s = edit->cursorPosition();
    // A cursor at the start leaves nothing typed to match.
    if (s <= 0)
        return;
    combo->setProperty("typeAheadBusy", true);
    const QString prefix = t.left(s).toUpper();
    bool matched = false;
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        // Matching ignores case over the typed part: typing "ro" with items "Room" and "Rate"
        // fills in "Room" with the cursor after "Ro".
        if (entry.left(s).toUpper() == prefix) {
            edit->setText(entry);
            edit->setCursorPosition(qMin(s, entry.size()));
            edit->deselect();
            matched = true;
            break;
        }
    }
    // With no match, the character just before the cursor is removed, e.g. "rx" with the cursor at
    // 2 becomes "r" with the cursor at 1, so only item prefixes stay typed.
    if (!matched) {
        QString cut = t;
        cut.remove(s - 1, 1);
        edit->setText(cut);
        edit->setCursorPosition(s - 1);
    }
    combo->setProperty("typeAheadBusy", false);
}

bool TableExists(const QString &file, const QString &table, QString *error)
{
    DbError e;
    const bool found = Connection::tableExists(file, table, app().programDir, &e);
    // *error is cleared on success, so callers may test it for emptiness, as isCompanyList does.
    if (error)
        *error = e.isError() ? e.description : QString();
    return found;
}

// Rights tokens are matched case-sensitively as substrings of the rights strings held in the
// application context.
bool HasUserRight(const QString &token) { return app().gUserRights.contains(token, Qt::CaseSensitive); }
bool HasMenuRight(const QString &token) { return app().gMenuRights.contains(token, Qt::CaseSensitive); }
bool IsSuperUser() { return HasUserRight(QStringLiteral(" SU")); }
