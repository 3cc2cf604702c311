#include "shell/ErrorBox.h"

#include "db/Connection.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"

void ShowErrorBox(const QString &description)
{
    if (AppContext::hasCurrent() && app().dialogs)
        app().dialogs->msgBox(maskPasswords(description), Msg::OkOnly, QString());
}

void ShowErrorBox(int number, const QString &blanks, const QString &description)
{
    if (AppContext::hasCurrent() && app().dialogs)
        app().dialogs->msgBox(QString::number(number) + blanks + maskPasswords(description), Msg::OkOnly);
}
