#pragma once
// What the two export windows share: the fixed frame, the title line, the
// period boxes (today at load), the close button, Enter as Tab and Esc to
// close.

#include <QString>

class QLineEdit;
class QWidget;

struct ExportFrame {
    QLineEdit *from = nullptr;  // txtFields(4) "Date From"
    QLineEdit *to = nullptr;    // txtFields(5) "To"
};

// Builds the frame on a window of the given size in twips; `topLeft` places
// it at the workspace's corner, otherwise at the top, centred.
ExportFrame buildExportFrame(QWidget *window, const QString &title, int widthTwips, int heightTwips, bool topLeft);

// The message of a failure: the number, two blanks and the description.
void ShowExportError(int number, const QString &description);
