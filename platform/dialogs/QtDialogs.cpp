/*
 * Implements Dialogs with Qt widgets. Message boxes are built from the combined Msg style bits,
 * and the clicked button is mapped back to a Msg answer. Input and list boxes report a cancel as
 * empty text or -1. File dialogs get their filter converted from the pipe-separated system form
 * and a start path joined from folder and name. Printer set-up copies the request into a QPrinter
 * and copies the choice back only on OK.
 */
#include "dialogs/QtDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// A title shown as given; an empty one shows no text (Qt would otherwise
// put the application's name there).
QString titleText(const QString &title)
{
    return title.isEmpty() ? QStringLiteral(" ") : title;
}

QList<QMessageBox::StandardButton> buttonsOf(int style)
{
    // Only the low four bits choose the buttons, so icon and default-button bits do not disturb
    // the choice. OkOnly and any unlisted value give a lone OK.
    switch (Msg::buttonsOf(style)) {
    case Msg::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case Msg::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case Msg::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case Msg::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case Msg::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    default: return {QMessageBox::Ok};
    }
}

// Start path of a file dialog: the folder and a proposed name. A proposed
// name that is a pattern ("*.skn") is no name.
QString startPath(const FileDialogRequest &r)
{
    QString name = r.initialFile;
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        name.clear();
    if (name.isEmpty())
        return r.initialDir;
    // An absolute name already carries its folder, so initialDir is ignored. For example, folder
    // "/data" with name "a.txt" gives "/data/a.txt", while "/tmp/a.txt" stays as it is.
    if (QFileInfo(name).isAbsolute() || r.initialDir.isEmpty())
        return name;
    return r.initialDir + QLatin1Char('/') + name;
}

} // namespace

QString toQtFileFilter(const QString &systemFilter)
{
    // The parts pair up as description then pattern, so i steps by two. An odd last part is a
    // description with no pattern.
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString pattern = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (pattern.isEmpty()) {
            // A lone pattern ("*.skn") is its own filter; a lone description
            // shows every file.
            if (description.contains(QLatin1Char('*')) || description.contains(QLatin1Char('?')))
                pattern = description;
            else if (description.isEmpty())
                continue;
            else
                pattern = QStringLiteral("*");
        }
        // "*.jpg;*.bmp" becomes "*.jpg *.bmp".
        QStringList patterns;
        for (const QString &p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (!t.isEmpty())
                patterns << t;
        }
        const QString qtPatterns = patterns.join(QLatin1Char(' '));
        // A missing description, or one that only repeats the pattern, gives the bare patterns:
        // "*.skn|*.skn" becomes "*.skn".
        if (description.isEmpty() || description == pattern) {
            out << qtPatterns;
            continue;
        }
        // Qt reads the patterns from the parentheses at the end of the
        // description: replace a group there that lists the same patterns,
        // else add one.
        static const QRegularExpression trailing(QStringLiteral("\\s*\\(([^()]*)\\)\\s*$"));
        // Trace: in "Text (*.mdb)|*.mdb" the group "*.mdb" equals the pattern, so the description
        // is cut to "Text" and rebuilt as "Text (*.mdb)". "Pics (*.jpg;*.bmp)|*.jpg;*.bmp" becomes
        // "Pics (*.jpg *.bmp)".
        const auto m = trailing.match(description);
        if (m.hasMatch()) {
            QString listed = m.captured(1);
            listed.remove(QLatin1Char(' '));
            QString given = pattern;
            given.remove(QLatin1Char(' '));
            if (listed == given)
                description.truncate(m.capturedStart());
        }
        out << QStringLiteral("%1 (%2)").arg(description, qtPatterns);
    }
    // An empty or all-blank input gives an empty string, because every pair in it is skipped.
    return out.join(QStringLiteral(";;"));
}

void QtDialogs::setUpMessageBox(QMessageBox &box, const QString &text, int style, const QString &title)
{
    box.setText(text);
    box.setWindowTitle(titleText(title));
    switch (Msg::iconOf(style)) {
    case Msg::Critical: box.setIcon(QMessageBox::Critical); break;
    case Msg::Question: box.setIcon(QMessageBox::Question); break;
    case Msg::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Msg::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const QList<QMessageBox::StandardButton> buttons = buttonsOf(style);
    QList<QPushButton *> added;
    for (QMessageBox::StandardButton b : buttons)
        added << box.addButton(b);
    // The first button is the default, the second or third when asked (256, 512).
    const int defaultIndex = qBound(0, (style >> 8) & 0x3, int(added.size()) - 1);
    box.setDefaultButton(added[defaultIndex]);
    // Esc: Cancel where there is one, No on a Yes/No box, OK on an OK box.
    if (buttons.contains(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons.contains(QMessageBox::No))
        box.setEscapeButton(QMessageBox::No);
    else if (buttons.size() == 1)
        box.setEscapeButton(added.front());
}

int QtDialogs::answerOf(const QMessageBox &box)
{
    // Without a clicked button, the escape button counts as the answer. With neither, the default
    // case answers Cancel.
    QAbstractButton *clicked = box.clickedButton();
    if (!clicked)
        clicked = box.escapeButton();
    switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Ok: return Msg::Ok;
    case QMessageBox::Abort: return Msg::Abort;
    case QMessageBox::Retry: return Msg::Retry;
    case QMessageBox::Ignore: return Msg::Ignore;
    case QMessageBox::Yes: return Msg::Yes;
    case QMessageBox::No: return Msg::No;
    default: return Msg::Cancel;
    }
}

int QtDialogs::msgBox(const QString &text, int style, const QString &title)
{
    QMessageBox box(parentWidget());
    setUpMessageBox(box, text, style, title);
    box.exec();
    return answerOf(box);
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText, bool *ok)
{
    bool accepted = false;
    // On cancel the text is dropped, so callers never receive the default text. *ok separates a
    // cancel from an accepted empty entry.
    const QString text = QInputDialog::getText(parentWidget(), titleText(title), prompt, QLineEdit::Normal,
                                               defaultText, &accepted);
    if (ok)
        *ok = accepted;
    return accepted ? text : QString();
}

QString QtDialogs::openFile(const FileDialogRequest &request)
{
    return QFileDialog::getOpenFileName(parentWidget(), titleText(request.title), startPath(request),
                                        toQtFileFilter(request.filter));
}

QString QtDialogs::saveFile(const FileDialogRequest &request)
{
    return QFileDialog::getSaveFileName(parentWidget(), titleText(request.title), startPath(request),
                                        toQtFileFilter(request.filter));
}

QString QtDialogs::saveFileAs(const FileDialogRequest &request, int *chosenFilter)
{
    const QString filters = toQtFileFilter(request.filter);
    QString selected;
    const QString path = QFileDialog::getSaveFileName(parentWidget(), titleText(request.title), startPath(request),
                                                      filters, &selected);
    *chosenFilter = selected.isEmpty() ? -1 : int(filters.split(QStringLiteral(";;")).indexOf(selected));
    return path;
}

bool QtDialogs::printerSetup(PrinterSetupRequest &request)
{
    // An empty or unknown printer name falls back to the system's default printer.
    QPrinterInfo info = QPrinterInfo::printerInfo(request.printerName);
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageSize(request.pageSize);
    printer.setPageOrientation(request.orientation);
    printer.setCopyCount(qMax(1, request.copies));
    QPrintDialog dialog(&printer, parentWidget());
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The request is written only after OK, so a cancel leaves the caller's values untouched.
    request.printerName = printer.printerName();
    request.pageSize = printer.pageLayout().pageSize();
    request.orientation = printer.pageLayout().orientation();
    request.copies = qMax(1, printer.copyCount());
    return true;
}

int QtDialogs::listChoice(const QString &title, const QStringList &items, int current)
{
    if (items.isEmpty())
        return -1;
    bool ok = false;
    // An out-of-range current value, -1 included, preselects the first item.
    const int start = current >= 0 && current < items.size() ? current : 0;
    const QString chosen =
        QInputDialog::getItem(parentWidget(), title, QString(), items, start, false, &ok);
    // The answer is mapped back by its text, so with duplicate items the first match's index is
    // returned.
    return ok ? int(items.indexOf(chosen)) : -1;
}
