// Skin files: loading, refusing malformed ones, applying to windows.

#include "skin/Skin.h"

#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

// Writes skin files into a temporary folder, loads them and applies them to widget trees built in
// each slot, checking palettes, fonts and style sheets.
class TestSkin : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes raw bytes truncating any earlier file, and a failure to open stops the run with
    // qFatal.
    QString skinFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        f.write(content);
        return path;
    }

    // Covers a comment, a blank line, padding around "=", one CRLF line, a lower-case key and a
    // fractional font size; the file name Test.skn is where the name "Test" comes from, and its
    // accent is looked for in style sheets in lower case as "#00ff00".
    QString oceanLike()
    {
        return skinFile(QStringLiteral("Test.skn"), "; a test skin\n"
                                                    "\n"
                                                    "Background = #102030\r\n"
                                                    "text=#F0E0D0\n"
                                                    "Accent=#00FF00\n"
                                                    "Font=DejaVu Sans,11.5\n");
    }

private slots:
    void shippedSkinsLoad_data()
    {
        QTest::addColumn<QString>("path");
        // Requires at least four so an empty list cannot pass by yielding no rows.
        const QStringList skins = Skin::shippedSkins();
        QVERIFY(skins.size() >= 4);
        for (const QString &s : skins)
            QTest::newRow(qPrintable(s)) << s;
    }

    void shippedSkinsLoad()
    {
        QFETCH(QString, path);
        Skin skin;
        // The error text becomes the failure message, so a broken skin names its own problem.
        QVERIFY2(skin.load(path), qPrintable(skin.errorText()));
        QVERIFY(skin.isLoaded());
        // Background and text must differ, or text would be unreadable.
        QVERIFY(skin.backColor() != skin.textColor());
        QVERIFY(!skin.name().isEmpty());
    }

    void defaultSkinColours()
    {
        Skin skin;
        QVERIFY(skin.load(Skin::defaultSkin()));
        QCOMPARE(skin.name(), QStringLiteral("Default"));
        QCOMPARE(skin.backColor(), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(skin.textColor(), QColor(0, 0, 0));
    }

    void loadReadsEverySetting()
    {
        Skin skin;
        // A new Skin starts unloaded.
        QVERIFY(!skin.isLoaded());
        QVERIFY2(skin.load(oceanLike()), qPrintable(skin.errorText()));
        QCOMPARE(skin.backColor(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(skin.textColor(), QColor(0xF0, 0xE0, 0xD0));
        QCOMPARE(skin.accentColor(), QColor(0, 0xFF, 0));
        QVERIFY(skin.hasFont());
        QCOMPARE(skin.font().family(), QStringLiteral("DejaVu Sans"));
        // 11.5 is exact in binary, so comparing it directly is reliable.
        QCOMPARE(skin.font().pointSizeF(), 11.5);
        QCOMPARE(skin.name(), QStringLiteral("Test"));  // from the file name

        // Accent and font are optional.
        Skin plain;
        QVERIFY(plain.load(skinFile(QStringLiteral("Plain.skn"), "Background=#FFFFFF\nText=#000080\n")));
        // Without an Accent line, the accent comes back as the text colour, 0x000080.
        QCOMPARE(plain.accentColor(), QColor(0, 0, 0x80));
        QVERIFY(!plain.hasFont());
    }

    void malformedSkinRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("no text colour") << QByteArray("Background=#E0E0E0\n");
        QTest::newRow("no background") << QByteArray("Text=#000000\n");
        QTest::newRow("colour by name") << QByteArray("Background=red\nText=#000000\n");
        QTest::newRow("short colour") << QByteArray("Background=#FFF\nText=#000000\n");
        // "Backgound" is misspelled: an unknown key refuses the whole file instead of being
        // ignored.
        QTest::newRow("unknown setting") << QByteArray("Background=#E0E0E0\nText=#000000\nBackgound=#FFFFFF\n");
        // A section header counts as a line without "=".
        QTest::newRow("line without =") << QByteArray("[Skin]\nBackground=#E0E0E0\nText=#000000\n");
        QTest::newRow("font without size") << QByteArray("Background=#E0E0E0\nText=#000000\nFont=Arial\n");
        QTest::newRow("font size zero") << QByteArray("Background=#E0E0E0\nText=#000000\nFont=Arial,0\n");
        QTest::newRow("a settings file") << QByteArray("[Skin]\nSkin=/x/Ocean.skn\n");
        // The length is given because the bytes contain zeros; without it the array would end at
        // the first zero byte.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
    }

    void malformedSkinRefused()
    {
        QFETCH(QByteArray, content);
        Skin skin;
        // A good skin is loaded first so the failed load below can be shown to leave it in place.
        QVERIFY(skin.load(oceanLike()));
        const QString path = skinFile(QStringLiteral("Bad.skn"), content);
        QVERIFY(!skin.load(path));
        QVERIFY(!skin.errorText().isEmpty());
        // The skin loaded before stays.
        QVERIFY(skin.isLoaded());
        QCOMPARE(skin.backColor(), QColor(0x10, 0x20, 0x30));
        // The path still names the earlier file, not the refused one.
        QCOMPARE(skin.path(), m_dir.filePath(QStringLiteral("Test.skn")));

        Skin fresh;
        // A skin that never loaded stays unloaded after a refused file.
        QVERIFY(!fresh.load(path));
        QVERIFY(!fresh.isLoaded());
    }

    void missingFileRefused()
    {
        Skin skin;
        QVERIFY(!skin.load(m_dir.filePath(QStringLiteral("none.skn"))));
        // The error names the file that was asked for.
        QVERIFY(skin.errorText().contains(QStringLiteral("none.skn")));
        QVERIFY(!skin.load(QString()));
        QVERIFY(!skin.isLoaded());
    }

    void applyColoursTheWindowAndItsChildren()
    {
        Skin skin;
        QVERIFY(skin.load(oceanLike()));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("Name"), &window);
        auto *box = new QGroupBox(QStringLiteral("Stay"), &window);
        auto *inner = new QLabel(QStringLiteral("Room"), box);
        auto *edit = new QLineEdit(box);
        auto *button = new QPushButton(QStringLiteral("&Save"), &window);
        auto *ownFont = new QLabel(QStringLiteral("Banner"), &window);
        ownFont->setFont(QFont(QStringLiteral("Serif"), 20));
        (new QVBoxLayout(box))->addWidget(inner);
        box->layout()->addWidget(edit);
        layout->addWidget(label);
        layout->addWidget(box);
        layout->addWidget(button);
        layout->addWidget(ownFont);

        skin.applySkin(&window);
        const QColor back(0x10, 0x20, 0x30), text(0xF0, 0xE0, 0xD0);
        QCOMPARE(window.palette().color(QPalette::Window), back);
        // inner sits inside the group box, so its colours show the skin reaching nested controls,
        // not only direct children.
        for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(inner),
                           static_cast<QWidget *>(button)}) {
            QCOMPARE(w->palette().color(QPalette::WindowText), text);
            QCOMPARE(w->palette().color(QPalette::Window), back);
        }
        // An editable field takes the text colour through the Text role.
        QCOMPARE(edit->palette().color(QPalette::Text), text);
        QCOMPARE(inner->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(ownFont->font().family(), QStringLiteral("Serif"));  // a control's own font stays
        QVERIFY(window.styleSheet().contains(QStringLiteral("#00ff00")));  // accent
    }

    // A window is built (its controls polished) before it is placed in the
    // skinned workspace; skinned there, its controls keep the window's font
    // rather than falling back to the application's, and follow a skin's
    // font applied later.
    void controlsKeepTheWindowsFontInASkinnedWorkspace()
    {
        Skin skin, withFont;
        QVERIFY(skin.load(Skin::defaultSkin()));
        QVERIFY(withFont.load(oceanLike()));
        QMdiArea workspace;
        // The workspace is skinned before any window joins it.
        skin.applySkin(&workspace);
        workspace.show();
        auto *window = new QWidget;
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(8.25);
        window->setFont(font);
        auto *label = new QLabel(QStringLiteral("Due Amount"), window);
        auto *own = new QLabel(QStringLiteral("Total"), window);
        own->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 12));
        // Polished before joining the workspace, like a window built and then placed.
        label->ensurePolished();
        own->ensurePolished();
        // Made after the others were polished, so it has not been polished yet.
        auto *later = new QLabel(QStringLiteral("Guest Name"), window);
        QMdiSubWindow *sub = workspace.addSubWindow(window);
        // Hidden while the skin is applied, then shown, and the slot waits for exposure so the
        // font checks see the state after showing.
        sub->hide();

        skin.applySkin(window);
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&workspace));
        // Both the unpolished and the polished label carry the window's font, not the
        // application's.
        QCOMPARE(later->font(), window->font());
        QCOMPARE(label->font(), window->font());
        QCOMPARE(label->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(own->font().family(), QStringLiteral("DejaVu Sans Mono"));

        // A skin with a font, then a control given its own font: the next
        // skin leaves that.
        withFont.applySkin(window);
        // The skin's font now reaches controls that had only the window's font; own still keeps
        // its own.
        QCOMPARE(label->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(label->font().pointSizeF(), 11.5);
        QCOMPARE(later->font().pointSizeF(), 11.5);
        QCOMPARE(own->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QFont bold = later->font();
        bold.setBold(true);
        // Bold is set on the control after the skin's font arrived; reapplying must keep it, so a
        // font set on a control later is treated as its own.
        later->setFont(bold);
        withFont.applySkin(window);
        QVERIFY(later->font().bold());
        // The bold font stays on that control and does not spread.
        QVERIFY(!label->font().bold());
    }

    void applyingAgainReplacesAndKeepsTheWindowsOwnSheet()
    {
        Skin first, second;
        QVERIFY(first.load(oceanLike()));
        QVERIFY(second.load(Skin::defaultSkin()));
        QWidget window;
        const QString own = QStringLiteral("QLabel#lblTotal { color: red; }");
        window.setStyleSheet(own);

        first.applySkin(&window);
        const QString once = window.styleSheet();
        // Applying the same skin twice gives the same sheet: skin rules do not pile up.
        first.applySkin(&window);
        QCOMPARE(window.styleSheet(), once);
        QVERIFY(once.endsWith(own));
        // The window's own sheet stays at the end and appears exactly once.
        QCOMPARE(once.count(own), 1);

        second.applySkin(&window);
        // The second skin's sheet holds none of the first skin's accent, the own sheet is still
        // last, and the background is the default skin's 0xE0E0E0.
        QVERIFY(!window.styleSheet().contains(QStringLiteral("#00ff00")));
        QVERIFY(window.styleSheet().endsWith(own));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
    }

    void nothingAppliedWithoutASkin()
    {
        Skin skin;
        QWidget window;
        // Copied so the background can be compared after the no-op apply.
        const QPalette before = window.palette();
        skin.applySkin(&window);
        QCOMPARE(window.styleSheet(), QString());
        QCOMPARE(window.palette().color(QPalette::Window), before.color(QPalette::Window));
        QLabel label;
        // With no skin loaded, styleControl styles nothing and returns false.
        QVERIFY(!skin.styleControl(&label));
    }

    void styleControlByKind()
    {
        Skin skin;
        QVERIFY(skin.load(oceanLike()));
        const QColor back(0x10, 0x20, 0x30), text(0xF0, 0xE0, 0xD0);
        QLabel label;
        QLineEdit edit;
        QPushButton button;
        for (QWidget *w : {static_cast<QWidget *>(&label), static_cast<QWidget *>(&edit),
                           static_cast<QWidget *>(&button)}) {
            // Label, line edit and button each get the background and text colours in Window and
            // WindowText.
            QVERIFY(skin.styleControl(w));
            QCOMPARE(w->palette().color(QPalette::Window), back);
            QCOMPARE(w->palette().color(QPalette::WindowText), text);
        }
        QCOMPARE(edit.palette().color(QPalette::Base), back);
        QCOMPARE(edit.palette().color(QPalette::Text), text);

        // Date pickers and status bars keep their look.
        QDateEdit date;
        QStatusBar bar;
        // Taken before the call so it can be compared once styleControl has refused the date
        // picker.
        const QColor dateBase = date.palette().color(QPalette::Base);
        // Both kinds are refused, returning false, and the date picker's palette stays as it was.
        QVERIFY(!skin.styleControl(&date));
        QVERIFY(!skin.styleControl(&bar));
        QCOMPARE(date.palette().color(QPalette::Base), dateBase);
    }
};

QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
