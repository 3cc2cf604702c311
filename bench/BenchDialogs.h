#pragma once
// The boxes of windows a bench command drives: every box is answered with
// its default button (Yes to a question), so nothing waits for a user; the
// texts are kept, and echoed on standard error when asked.

#include "dialogs/Dialogs.h"

#include <QStringList>
#include <cstdio>

class BenchDialogs : public Dialogs {
public:
    explicit BenchDialogs(bool echo = false) : m_echo(echo) {}

    int msgBox(const QString &text, int style, const QString &) override
    {
        messages << text;
        if (m_echo)
            std::fprintf(stderr, "%s\n", qPrintable(text));
        return (style & 0xF) == Msg::YesNo || (style & 0xF) == Msg::YesNoCancel ? Msg::Yes : Msg::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &defaultText, bool *ok) override
    {
        if (ok)
            *ok = true;
        return defaultText;
    }
    QString openFile(const FileDialogRequest &) override { return {}; }
    QString saveFile(const FileDialogRequest &) override { return {}; }

    QStringList messages;

private:
    bool m_echo = false;
};
