#pragma once
// The application's Dialogs: Qt's message box, input box and file dialogs.

#include "dialogs/Dialogs.h"

class QMessageBox;

class QtDialogs : public Dialogs {
public:
    int msgBox(const QString &text, int style = Msg::OkOnly, const QString &title = QString()) override;
    QString inputBox(const QString &prompt, const QString &title = QString(),
                     const QString &defaultText = QString(), bool *ok = nullptr) override;
    QString openFile(const FileDialogRequest &request) override;
    QString saveFile(const FileDialogRequest &request) override;
    QString saveFileAs(const FileDialogRequest &request, int *chosenFilter) override;
    bool printerSetup(PrinterSetupRequest &request) override;
    int listChoice(const QString &title, const QStringList &items, int current = -1) override;

    // Builds the message box msgBox shows (buttons, icon, default and escape
    // buttons, title), without showing it.
    static void setUpMessageBox(QMessageBox &box, const QString &text, int style, const QString &title);
    // The answer for the button a message box was closed with.
    static int answerOf(const QMessageBox &box);
};
