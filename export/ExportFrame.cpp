/*
 * Builds the layout that each export window shares and hands back the two period boxes so the
 * caller can read the dates. The window gets a fixed size converted from twips, a bold heading
 * carrying the title, a close button in the top right corner, and the "Date From" and "To" boxes
 * filled with today's date. ShowExportError shows a failure through the shared error box.
 */
#include "export/ExportFrame.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

ExportFrame buildExportFrame(QWidget *window, const QString &title, int widthTwips, int heightTwips, bool topLeft)
{
    useWorkingWindowFrame(window, topLeft ? FirstPlace::TopLeft : FirstPlace::TopCentred);
    window->setWindowTitle(title);
    window->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));

    auto *heading = new QLabel(title, window);
    heading->setObjectName(QStringLiteral("lblLabels(3)"));
    heading->setFont(makeFont(QStringLiteral("Verdana"), 14.25, true));
    placeTwips(heading, 120, 60, 5000, 420);

    auto *exit = new QPushButton(window);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setIcon(window->style()->standardIcon(QStyle::SP_DialogCloseButton));
    exit->setToolTip(QStringLiteral("Close"));
    // The close button sits 720 twips in from the right edge and is 600 wide, which leaves a
    // 120-twip margin; a 6000-twip window puts it at 5280 to 5880.
    placeTwips(exit, widthTwips - 720, 30, 600, 450);
    QObject::connect(exit, &QPushButton::clicked, window, [window] { closeChildWindow(window); });

    ExportFrame f;
    const QString today = FormatDate(app().today());
    const char *captions[2] = {"Date From", "To"};
    // Each pass moves 2400 twips to the right: pass 0 puts the label at 120 and the box at 1200,
    // and pass 1 puts the label at 2520 and the box at 3600.
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]), window);
        label->setObjectName(QStringLiteral("lblLabels(%1)").arg(i));
        placeTwips(label, 120 + i * 2400, 660, 1020, 285);
        auto *box = new QLineEdit(today, window);
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(4 + i));
        placeTwips(box, 1200 + i * 2400, 630, 1200, 315);
        (i == 0 ? f.from : f.to) = box;
    }

    // Both keys are handled on the window as a whole, so Enter moves focus on from either box.
    closeOnEscape(window)->setEnterMovesFocus(true);
    return f;
}

void ShowExportError(int number, const QString &description)
{
    ShowErrorBox(number, QStringLiteral("  "), description);
}
