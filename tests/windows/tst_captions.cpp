// Every registered window, opened through the registry in a real main
// window's workspace by the super user, shows the whole caption of each
// label, check box, option button, push button and frame, and the whole value
// of each box it fills on opening (a date, a time, a proposed number): the
// text at the control's own font fits the room the control gives it, inside
// its parent and not covered by a control placed over it. The login window,
// which opens before any other, is checked the same way.
//
// Each window also fits the main window's workspace at its opening size:
// its frame inside the workspace, a close button on its title bar, and Esc
// closes a window that has a Cancel or Close button.
//
// ctest runs this program at 96 dpi and again with the fonts at 120 dpi
// (QT_FONT_DPI=120 without Qt's own scaling), where the twips placement
// grows the controls with the fonts; again under chosen font sets; and
// again with a long temporary folder (the program folder's paths long).

#include "app/AllWindows.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "shell/WindowRegistry.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "ui/ElidedBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTitleBar>

namespace {

// Whether a widget is meant to be seen: neither it nor a parent up to the
// window was hidden on purpose. The pages a stacked widget (a tab) does not
// show count as seen: a click shows them.
bool meantToBeSeen(QWidget *w, QWidget *window)
{
    for (QWidget *p = w; p && p != window; p = p->parentWidget()) {
        const bool hiddenOnPurpose = p->testAttribute(Qt::WA_WState_ExplicitShowHide) && p->isHidden();
        if (hiddenOnPurpose && !qobject_cast<QStackedWidget *>(p->parentWidget()))
            return false;
    }
    return true;
}

// Where a text of the given width stands in a room, by its alignment.
QRect placeText(const QRect &room, int width, int height, Qt::Alignment align)
{
    int left = room.left();
    if (align & Qt::AlignRight)
        left = room.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        left = room.left() + (room.width() - width) / 2;
    int top = room.top() + (room.height() - height) / 2;
    if (align & Qt::AlignTop)
        top = room.top();
    else if (align & Qt::AlignBottom)
        top = room.bottom() + 1 - height;
    return QRect(left, top, width, height);
}

struct Shown {
    QString text;   // the caption or value, as the user reads it
    QRect room;     // where the control lets it stand (the control's coordinates)
    QRect at;       // where it stands
};

QString plain(const QString &caption)
{
    QString t = caption;
    t.replace(QLatin1String("&&"), QLatin1String("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

int widest(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

// The caption or value a control shows and where; false for controls that
// show none (or wrap it, or scroll it by design).
bool shownText(QWidget *w, Shown *out)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
            return false;
        const QString text = l->buddy() ? plain(l->text()) : l->text();
        QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        int indent = l->indent();
        if (indent < 0)
            indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        if (indent > 0) {
            if (l->alignment() & Qt::AlignRight)
                room.setRight(room.right() - indent);
            else if (l->alignment() & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
        }
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        out->text = text;
        out->room = room;
        out->at = placeText(room, widest(fm, text), fm.height() * lines, l->alignment());
        return true;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->text().isEmpty())
            return false;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const int iconWidth = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        const int textWidth = fm.size(Qt::TextShowMnemonic, b->text()).width();
        QRect room;
        Qt::Alignment align;
        if (qobject_cast<QCheckBox *>(b)) {
            room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
            align = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (qobject_cast<QRadioButton *>(b)) {
            room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
            align = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (auto *p = qobject_cast<QPushButton *>(b)) {
            if (p->isFlat())
                opt.features |= QStyleOptionButton::Flat;
            room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            align = Qt::AlignCenter;
        } else {
            return false;
        }
        out->text = plain(b->text());
        out->room = room;
        out->at = placeText(room, textWidth + iconWidth, fm.height(), align);
        return true;
    }
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        if (g->title().isEmpty())
            return false;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        opt.textAlignment = g->alignment();
        opt.lineWidth = 1;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        out->text = plain(g->title());
        out->room = g->rect();
        out->at = QRect(label.topLeft(), QSize(fm.size(Qt::TextShowMnemonic, g->title()).width(), label.height()));
        return true;
    }
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
            return false;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        const QMargins m = e->textMargins();
        room.adjust(m.left() + 2, m.top(), -m.right() - 2, -m.bottom());   // and the box's own 2 pixels
        out->text = shownText(e);                                          // a long path elided in the middle
        out->room = room;
        out->at = placeText(room, fm.horizontalAdvance(out->text), fm.height(),
                            QStyle::visualAlignment(e->layoutDirection(), e->alignment()));
        return true;
    }
    return false;
}

// Controls that paint over what lies beneath them.
bool covers(QWidget *w)
{
    if (w->autoFillBackground())
        return true;
    const QByteArray kind = w->metaObject()->className();
    return !qobject_cast<QLabel *>(w) && !qobject_cast<QGroupBox *>(w) && kind != "QFrame" && kind != "QWidget";
}

// What keeps a control's text, or a push button, from being seen whole;
// empty when it is.
QString faultOf(QWidget *w)
{
    // A push button lies whole in its parent, its edges to be seen.
    if (qobject_cast<QPushButton *>(w) && !w->parentWidget()->rect().contains(w->geometry()))
        return QStringLiteral("is cut by its parent's edge (%1 px wide, %2 high)")
            .arg(w->parentWidget()->width())
            .arg(w->parentWidget()->height());
    Shown s;
    if (!shownText(w, &s))
        return QString();
    if (s.at.left() < s.room.left() || s.at.right() > s.room.right())
        return QStringLiteral("needs %1 px, has %2").arg(s.at.width()).arg(s.room.width());
    // The text as the parent sees it: inside the parent...
    QWidget *parent = w->parentWidget();
    const QRect inParent = s.at.translated(w->pos());
    if (inParent.left() < 0 || inParent.right() >= parent->width())
        return QStringLiteral("runs out of its parent (%1 px wide) at %2..%3")
            .arg(parent->width())
            .arg(inParent.left())
            .arg(inParent.right());
    // ...and not under a control placed over it.
    const QObjectList siblings = parent->children();
    bool above = false;
    for (QObject *o : siblings) {
        if (o == w) {
            above = true;
            continue;
        }
        auto *other = qobject_cast<QWidget *>(o);
        if (!above || !other || other->isWindow() || !other->isVisible())
            continue;
        // A control with a mask covers only the masked region (a panel
        // laid over its window shows only its own controls).
        QRegion over = other->mask().isEmpty() ? QRegion(other->geometry()) : other->mask().translated(other->pos());
        if (!covers(other)) {
            // Two captions over each other are not read either.
            Shown t;
            if (!shownText(other, &t))
                continue;
            over = t.at.translated(other->pos());
        }
        if (over.intersects(inParent))
            return QStringLiteral("is covered by %1 \"%2\" from x %3")
                .arg(QString::fromLatin1(other->metaObject()->className()), other->objectName())
                .arg(over.boundingRect().left());
    }
    return QString();
}

QString describe(QWidget *w)
{
    Shown s;
    shownText(w, &s);
    const QFontInfo font(w->font());
    return QStringLiteral("%1 %2 \"%3\" (%4 %5 px)")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), s.text, font.family())
        .arg(font.pixelSize());
}

// Every fault of a window's controls, one line each.
QStringList faultsOf(QWidget *window, const QString &name)
{
    QStringList faults;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!meantToBeSeen(w, window) || w->isWindow())
            continue;
        // The editors of combo and spin boxes show a chosen item or value.
        if (qobject_cast<QLineEdit *>(w)
            && (w->parentWidget()->inherits("QComboBox") || w->parentWidget()->inherits("QAbstractSpinBox")))
            continue;
        const QString fault = faultOf(w);
        if (!fault.isEmpty())
            faults << QStringLiteral("%1: %2 %3").arg(name, describe(w), fault);
    }
    return faults;
}

// The button that closes the window without anything else (Cancel, Close,
// Exit, by its caption or, for a picture button, its accessible name); null
// when it has none.
QPushButton *closingButton(QWidget *window)
{
    static const QStringList closing{QStringLiteral("cancel"), QStringLiteral("close"), QStringLiteral("exit")};
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (!meantToBeSeen(b, window))
            continue;
        const QString caption = plain(b->text()).trimmed().toLower();
        if (closing.contains(caption) || (caption.isEmpty() && closing.contains(b->accessibleName().toLower())))
            return b;
    }
    return nullptr;
}

// What keeps a window's frame from being used whole in the workspace, one
// line each: the frame must lie inside the workspace's visible part with a
// close button on its title bar.
QStringList fitFaultsOf(QMdiSubWindow *sub, const QString &name)
{
    QStringList faults;
    QMdiArea *area = sub->mdiArea();
    const QRect room = area->viewport()->rect();
    const QRect frame = sub->geometry();
    if (!room.contains(frame))
        faults << QStringLiteral("%1: its frame %2x%3 at %4,%5 is not inside the workspace's %6x%7")
                      .arg(name)
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(room.width())
                      .arg(room.height());
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState();
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QRect close = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub);
    if (close.isEmpty() || !room.contains(close.translated(frame.topLeft())))
        faults << QStringLiteral("%1: no close button to be reached on its title bar").arg(name);
    return faults;
}

} // namespace

class tst_captions : public QObject, WindowTest {
    Q_OBJECT

    // One line per control whose text is not seen whole (a failure's own
    // message would be cut short).
    static void report(const QStringList &faults)
    {
        for (const QString &f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 controls do not show their text whole").arg(faults.size())));
    }

    // The super user (every window passes the rights check) in the main
    // window, skinned with a shipped skin as a program folder holds it.
    void start(const QString &skinFile)
    {
        newEnv(QDate(2026, 12, 12), QTime(23, 25, 47));
        logIntoCompany();
        QDir(env->dir()).mkpath(QStringLiteral("skins"));
        const QString skin = env->path(QStringLiteral("skins/") + QFileInfo(skinFile).fileName());
        QVERIFY(QFile::copy(skinFile, skin));
        env->writeIni(QStringLiteral("Skin"), QStringLiteral("Skin"), skin);
        registerAllWindows();
        // Shown here rather than by showMainWindow(), which drops the
        // messages the skin check reads.
        menu = env->showMainWindow();
        QVERIFY(menu);
        QVERIFY(env->dialogs.messages().isEmpty());   // the skin loaded
        qInfo("screen %dx%d, workspace %dx%d", menu->screen()->geometry().width(), menu->screen()->geometry().height(),
              menu->workspace()->viewport()->width(), menu->workspace()->viewport()->height());
    }

private slots:
    void initTestCase()
    {
        VELMAR_REQUIRE_TEST_ENGINE();
        qInfo("fonts at %.0f dpi; Times New Roman is %s, Verdana %s, MS Sans Serif %s",
              QGuiApplication::primaryScreen()->logicalDotsPerInchY(),
              qPrintable(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family()),
              qPrintable(QFontInfo(QFont(QStringLiteral("Verdana"))).family()),
              qPrintable(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family()));
    }

    void cleanup() { endCase(); }

    // Under each shipped skin (its style sheet gives buttons their border
    // and padding; some set a font of their own).
    void everyRegisteredWindow_data()
    {
        QTest::addColumn<QString>("skin");
        const QDir skins(QStringLiteral(VELMAR_SOURCE_DIR "/resources/skins"));
        const QStringList files = skins.entryList({QStringLiteral("*.skn")}, QDir::Files, QDir::Name);
        QVERIFY(files.contains(QStringLiteral("Default.skn")));
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << skins.filePath(f);
    }
    void everyRegisteredWindow()
    {
        QFETCH(QString, skin);
        start(skin);
        if (QTest::currentTestFailed())
            return;
        const QStringList names = app().windows().windowNames();
        QVERIFY(names.size() > 40);
        QStringList faults, notOpened;
        for (const QString &name : names) {
            QWidget *w = app().windows().open(name);
            if (!w) {
                notOpened << name;
                continue;
            }
            QVERIFY(QTest::qWaitForWindowExposed(w->window()));
            faults << faultsOf(w, name);
            QPointer<QMdiSubWindow> sub = app().windows().subWindowOf(name);
            QVERIFY(sub);
            faults << fitFaultsOf(sub, name);
            // The booking check-in opens adding a check-in, where Esc does
            // nothing (its Close discards the entry).
            if (closingButton(w) && name != QLatin1String("frmCheckInAdv")) {
                // Esc, where the window has the focus, closes it.
                QPointer<QWidget> focus = QApplication::focusWidget();
                QPointer<QWidget> win(w);
                QTest::keyClick(focus && w->isAncestorOf(focus) ? focus.data() : w, Qt::Key_Escape);
                if (win && win->isVisible() && sub && sub->isVisible())
                    faults << QStringLiteral("%1: Esc does not close it").arg(name);
            }
            if (sub)
                sub->close();
            QTest::qWait(0);
        }
        QVERIFY2(notOpened.isEmpty(), qPrintable(notOpened.join(QLatin1String(", "))));
        report(faults);
    }

    void loginWindow()
    {
        newEnv();
        env->makeReadyCompany();
        frmLogon logon;
        logon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&logon));
        report(faultsOf(&logon, QStringLiteral("frmLogon")));
    }
};

QTEST_MAIN(tst_captions)
#include "tst_captions.moc"
