#pragma once
// The error box of every window, and the guard that keeps a handler's
// failures inside its window.
//
//   ShowErrorBox(e.description);                          // the text alone, no title
//   ShowErrorBox(e.number, QStringLiteral("  "), e.description);  // "3021  Either BOF..."
//   connect(button, &QPushButton::clicked, this, [this] { guarded([this] { Save(); }); });
//
// The boxes go through the application context's Dialogs; a connection
// string a description quotes is shown without its password. The numbers of
// the application's own failures are defined here (the database layer's
// numbers are DbError's).

#include <QList>
#include <QString>
#include <exception>

class QLineEdit;

namespace ErrorNo {
// A value of the wrong kind where a number or date was needed.
constexpr int WrongType = 13;
// A report file that cannot be opened or read.
constexpr int ReportFile = 20507;
// A print-out that failed.
constexpr int Print = 20599;
} // namespace ErrorNo

// A box with an OK button and no title holding the description alone.
void ShowErrorBox(const QString &description);
// A box with an OK button: the number, the blanks the window puts after it,
// then the description.
void ShowErrorBox(int number, const QString &blanks, const QString &description);

// The check of a save's number boxes (ui/NumberBox.h), before anything is
// written: the first box whose text is no value of its kind is named in the
// error box and gets the focus; false then. Boxes that are no number boxes
// (and null entries) pass.
bool NumberBoxesHoldValues(const QList<QLineEdit *> &boxes);

// Runs a handler so that nothing it throws leaves the window: an exception
// shows its text in the error box.
template <class F> void guarded(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        ShowErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Unexpected error."));
    }
}
