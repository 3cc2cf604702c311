/*
 * Shows error texts with passwords masked, and checks number boxes before a save.
 */
#include "shell/ErrorBox.h"

#include "db/Connection.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "ui/NumberBox.h"

#include <QLineEdit>

void ShowErrorBox(const QString &description)
{
    app().dialogs->msgBox(maskPasswords(description), Msg::OkOnly, QString());
}

void ShowErrorBox(int number, const QString &blanks, const QString &description)
{
    app().dialogs->msgBox(QString::number(number) + blanks + maskPasswords(description), Msg::OkOnly);
}

bool NumberBoxesHoldValues(const QList<QLineEdit *> &boxes)
{
    QString refusal;
    QList<QLineEdit *> present;
    for (QLineEdit *box : boxes)
        if (box)
            present << box;
    // Null entries are dropped first, so FirstRefusedNumberBox sees only real boxes; the refused
    // box gets the focus after its error is shown.
    QLineEdit *refused = FirstRefusedNumberBox(present, &refusal);
    if (!refused)
        return true;
    ShowErrorBox(refusal);
    refused->setFocus();
    return false;
}
