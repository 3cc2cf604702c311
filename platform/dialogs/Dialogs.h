#pragma once
// The one way windows talk to the user through modal boxes: message boxes,
// Yes/No questions, input boxes and file dialogs. The application uses
// QtDialogs; tests replace it with a scripted fake that records every text.

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QWidget;

// Buttons and icons of a message box; their values combine with |, as the
// system's message-box styles do.
namespace Msg {
enum Style : int {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};
// Answers, numbered as the platform numbers them.
enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
inline int buttonsOf(int style) { return style & 0x0F; }
inline int iconOf(int style) { return style & 0x70; }
} // namespace Msg

// What an open or save file dialog is asked to show.
struct FileDialogRequest {
    QString title;
    // Filter in the system's own form: "Description|pattern|Description|pattern..."
    QString filter;
    QString initialFile;  // initial file name (may carry a folder)
    QString initialDir;
};

// What the printer set-up dialog shows; on OK it holds the choice.
struct PrinterSetupRequest {
    QString title;
    QStringList printers;        // the installed printers to choose from
    QString printerName;         // the current printer; the chosen one on OK
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 1;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box: text, buttons and icon (Msg::Style values or'ed), title
    // (empty: no title). Gives the answer as Msg::Answer.
    virtual int msgBox(const QString &text, int style = Msg::OkOnly,
                       const QString &title = QString()) = 0;

    // An input box: prompt, title and default text. Gives the typed text, or
    // "" when cancelled (and *ok false, when asked).
    virtual QString inputBox(const QString &prompt, const QString &title = QString(),
                             const QString &defaultText = QString(), bool *ok = nullptr) = 0;

    // File dialogs: the chosen full path, or "" when cancelled.
    virtual QString openFile(const FileDialogRequest &request) = 0;
    virtual QString saveFile(const FileDialogRequest &request) = 0;
    // A save dialog that also tells which of the request's filters (the
    // description|pattern pairs, counted from 0) the user chose; -1 when
    // the dialog cannot tell.
    virtual QString saveFileAs(const FileDialogRequest &request, int *chosenFilter)
    {
        *chosenFilter = -1;
        return saveFile(request);
    }

    // The printer set-up dialog: printer, paper, orientation and copies.
    // Gives whether it was confirmed; then request holds the choice. A
    // Dialogs without one answers every set-up as cancelled.
    virtual bool printerSetup(PrinterSetupRequest &request)
    {
        Q_UNUSED(request);
        return false;
    }

    // A list to choose one item from (title, items, the item preselected;
    // -1 none). Gives the chosen item's index, or -1 when cancelled. A
    // Dialogs without one answers every choice as cancelled.
    virtual int listChoice(const QString &title, const QStringList &items, int current = -1)
    {
        Q_UNUSED(title);
        Q_UNUSED(items);
        Q_UNUSED(current);
        return -1;
    }

    // The window modal boxes are centred on (may be null).
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    QWidget *parentWidget() const { return m_parent; }

private:
    QWidget *m_parent = nullptr;
};

// Converts a filter in the system's form ("Text (*.mdb)|*.mdb|All|*.*") into
// the form Qt file dialogs take ("Text (*.mdb);;All (*.*)").
QString toQtFileFilter(const QString &systemFilter);
