/*
 * Builds the About window: an icon, title, version, description and disclaimer labels, an etched
 * separator line and two buttons, all placed in twips at a fixed size. The constructor creates the
 * controls, wires the buttons and the Enter and Esc keys, and only then runs Form_Load, which
 * fills in the texts. OK closes the child window. System Info starts the system information tool
 * through the application's launcher and shows a message when that fails.
 */
#include "shell/frmAbout.h"

#include "desktop/Launcher.h"
#include "desktop/SystemInfo.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/frmLogon.h"  // frmMenu.h holds a pointer to it
#include "shell/frmMenu.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Word wrap with top-left alignment lets multi-line text fill the twip rectangle from its top
// corner.
QLabel *makeLabel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(l, left, top, width, height);
    return l;
}

// Background filling must be on for the palette's Window colour to paint the frame. The rectangle
// is 15 twips high, then pinned to one pixel.
QFrame *line(QWidget *parent, const char *name, int top, const QColor &color)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, color);
    f->setPalette(pal);
    placeTwips(f, 84, top, 5225, 15);
    f->setFixedHeight(1);
    return f;
}

} // namespace

// For "2.1" this gives "Version 2.1.0". For "1.x.3", "x" converts to 0, giving "Version 1.0.3".
// Parts beyond the third are ignored.
QString frmAbout::versionLine()
{
    // Each number written as a plain integer; missing ones are 0.
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        numbers[i] = parts.at(i).trimmed().toInt();
    return QStringLiteral("Version %1.%2.%3").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]);
}

QString frmAbout::productName() { return QStringLiteral("VELMar (Hotel Management System)"); }

QString frmAbout::unavailableMessage() { return QStringLiteral("System Information Is Unavailable At This Time"); }

frmAbout::frmAbout(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    useWorkingWindowFrame(this, FirstPlace::TopCentred);
    // 5730 by 3600 twips, fixed so the window cannot be resized.
    setFixedSize(twipsToPixels(5730), twipsToPixels(3600));

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    placeTwips(picIcon, 240, 240, 540, 540);
    // The system's computer icon is used when the application has no window icon.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    // The pixmap is drawn at the label's size, so it must come after placeTwips has sized the
    // label.
    picIcon->setPixmap(icon.pixmap(picIcon->size()));

    lblTitle = makeLabel(this, "lblTitle", 1050, 240, 4485, 480);
    lblTitle->setFont(makeFont(QStringLiteral("Verdana"), 10, true));
    lblVersion = makeLabel(this, "lblVersion", 1050, 780, 4485, 285);
    lblDescription = makeLabel(this, "lblDescription", 1050, 1125, 4485, 1170);
    // The etched separator: a grey line over a white one.
    line(this, "Line1", 2400, QColor(0x80, 0x80, 0x80));
    line(this, "Line2", 2415, QColor(Qt::white));
    lblDisclaimer = makeLabel(this, "lblDisclaimer", 255, 2625, 3870, 825);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    placeTwips(cmdOK, 4155, 2625, 1440, 345);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAutoDefault(false);
    placeTwips(cmdSysInfo, 4155, 3075, 1440, 345);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    // "OK" is the default and the cancel button: Enter and Esc press it
    // (Enter on "System Info..." presses that one).
    m_keys = new KeyPreview(this);
    m_keys->setEnterMovesFocus(false);
    m_keys->onKey(Qt::Key_Escape, [this] {
        cmdOK->click();
        return true;
    });
    m_keys->onKey(Qt::Key_Return, [this] {
        // Enter presses System Info only while that button has focus; from anywhere else it
        // presses OK.
        if (focusWidget() == cmdSysInfo)
            cmdSysInfo->click();
        else
            cmdOK->click();
        return true;
    });

    // Form_Load runs last because it writes into labels the constructor made above.
    Form_Load();
}

void frmAbout::Form_Load()
{
    // The title follows the menu window's application title rather than a fixed text.
    setWindowTitle(QStringLiteral("About ") + frmMenu::appTitle());
    lblVersion->setText(versionLine());
    lblTitle->setText(productName());
    lblDisclaimer->setText(QStringLiteral(
        "Warning: this program is licensed to the hotel that installed it. Copying it or handing it on "
        "without the licence holder's permission is not allowed."));
    lblDescription->setText(QStringLiteral("Front office, billing and reports for hotels:\n"
                                           "reservations, check-in and check-out,\n"
                                           "postings, receipts and accounting exports."));
}

// closeChildWindow is used rather than close(), so the window closes as a child of the workspace.
void frmAbout::cmdOK_Click() { closeChildWindow(this); }

void frmAbout::StartSysInfo()
{
    // A failed start is reported with the fixed unavailable message and nothing else happens.
    if (!SystemInfo::start(*app().launcher))
        app().dialogs->msgBox(unavailableMessage(), Msg::OkOnly);
}
