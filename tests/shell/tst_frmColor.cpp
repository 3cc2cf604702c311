// The colour choice: the stored skin path shown, a file picked into the box,
// a preview of the chosen skin, "&Save" storing the text unchecked and
// re-skinning the main window and the open working windows, "&Cancel" and
// the close box storing nothing.

#include "fixtures/TestEnv.h"
#include "settings/IniFile.h"
#include "shell/WindowRegistry.h"
#include "shell/frmColor.h"
#include "skin/Skin.h"
#include "ui/ElidedBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(text) == text.size();
}

QColor windowColor(QWidget *w) { return w->palette().color(QPalette::Window); }

} // namespace

class tst_frmColor : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // The main window's skin component and workspace.
    std::unique_ptr<Skin> skin;
    std::unique_ptr<QWidget> mainWindow;
    QMdiArea *area = nullptr;
    QString redSkin, greenSkin;

    QString ini(const QString &section, const QString &key) const
    {
        return IniFile(env->ctx.iniPath()).read(section, key);
    }

    template <class T> static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

    frmColor *open()
    {
        return qobject_cast<frmColor *>(app().windows().open("frmColor"));
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        // A user who may open the colour choice (menu 18).
        env->ctx.gMenuRights = QStringLiteral(" SU");
        QVERIFY(QDir(env->dir()).mkdir("skins"));
        redSkin = env->path("skins/Brick.skn");
        greenSkin = env->path("skins/Moss.skn");
        QVERIFY(writeFile(redSkin, "Name=Brick\nBackground=#A02010\nText=#FFFFFF\n"));
        QVERIFY(writeFile(greenSkin, "; a green one\nName=Moss\nBackground=#30A040\nText=#000000\n"));

        // A stand-in main window: a workspace in a window, its skin loaded.
        skin = std::make_unique<Skin>();
        QVERIFY(skin->load(redSkin));
        env->ctx.skin.use(skin.get());
        mainWindow = std::make_unique<QWidget>();
        mainWindow->resize(900, 700);
        area = new QMdiArea(mainWindow.get());
        area->resize(900, 700);
        skin->applySkin(mainWindow.get());
        mainWindow->show();
        WindowRegistry &r = app().windows();
        r.clear();
        r.setWorkspace(area);
        r.registerWindow("frmColor", [] { return new frmColor; });
        r.registerWindow("frmRoom", [] {
            auto *w = new QWidget;
            w->resize(300, 200);
            return w;
        });
    }

    void cleanup()
    {
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join("; ")));
        app().windows().clear();
        app().windows().setWorkspace(nullptr);
        mainWindow.reset();
        env->ctx.skin.use(nullptr);
        skin.reset();
        env.reset();
    }

    // The box shows the stored path, or nothing without the key.
    void showsStoredPath_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");
        QTest::newRow("missing") << false << "";
        QTest::newRow("a path") << true << "/opt/skins/Night.skn";
        QTest::newRow("a long path") << true
                                     << "/home/clerk/" + QString("a-folder-with-a-long-name/").repeated(8)
                                            + "Night.skn";
    }
    void showsStoredPath()
    {
        QFETCH(bool, present);
        QFETCH(QString, stored);
        if (present)
            env->writeIni("Skin", "Skin", stored);
        frmColor *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Colour Options"));
        QLineEdit *box = child<QLineEdit>(w, "Text1");
        QCOMPARE(box->text(), stored);
        // A path too long for the box shows its start and its file name, and
        // whole in the tooltip.
        QCOMPARE(box->toolTip(), stored);
        child<QPushButton>(w, "RIVIRIVBUTTON1")->setFocus();
        const QString shown = shownText(box);
        if (box->fontMetrics().horizontalAdvance(stored) < box->width() - 4) {
            QCOMPARE(shown, stored);
        } else {
            QVERIFY2(shown.startsWith("/home/clerk/") && shown.endsWith("Night.skn") && shown != stored,
                     qPrintable(shown));
            QVERIFY(box->fontMetrics().horizontalAdvance(shown) < box->width() - 4);
        }
    }

    // "Load Skin" asks for a ".skn" file, starting in the skins folder;
    // the chosen path goes into the box, a cancelled dialog changes nothing.
    void loadSkinDialog()
    {
        env->writeIni("Skin", "Skin", redSkin);
        frmColor *w = open();
        env->dialogs.chooseFile("");
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(w, "Text1")->text(), redSkin);
        const ShownBox box = env->dialogs.shown.first();
        QCOMPARE(box.kind, ShownBox::OpenFile);
        QCOMPARE(box.file.title, QString("Select Skin File Name"));
        QCOMPARE(box.file.filter, QString("*.skn"));
        QCOMPARE(box.file.initialFile, QString("*.skn"));
        QCOMPARE(QDir(box.file.initialDir), QDir(env->path("skins")));

        env->dialogs.chooseFile(greenSkin);
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(w, "Text1")->text(), greenSkin);
        QVERIFY(env->dialogs.messages().isEmpty());
    }

    // The shipped skins are listed: the folder's files first, then the
    // built-in ones; choosing one fills the box and previews it.
    void shippedSkinsAndPreview()
    {
        frmColor *w = open();
        QListWidget *list = child<QListWidget>(w, "lstSkins");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        QCOMPARE(names.mid(0, 2), (QStringList{"Brick", "Moss"}));
        QCOMPARE(list->count(), 2 + Skin::shippedSkins().size());

        QFrame *preview = child<QFrame>(w, "picPreview");
        list->setCurrentRow(1);
        QCOMPARE(child<QLineEdit>(w, "Text1")->text(), greenSkin);
        QCOMPARE(windowColor(preview), QColor("#30A040"));
        QCOMPARE(child<QLabel>(w, "lblPreview")->text(), QString("Moss"));

        // A path typed by hand that is no skin: no preview colours, the list
        // marks nothing, and nothing is said in a box.
        child<QLineEdit>(w, "Text1")->setText(env->path("skins/none.skn"));
        QVERIFY(windowColor(preview) != QColor("#30A040"));
        QVERIFY(child<QLabel>(w, "lblPreview")->text().startsWith("No preview"));
        QCOMPARE(list->currentItem(), nullptr);
        QVERIFY(env->dialogs.messages().isEmpty());

        // Typing a listed skin's path marks it.
        child<QLineEdit>(w, "Text1")->setText(redSkin);
        QCOMPARE(list->currentRow(), 0);
    }

    // "&Save" stores the text, loads it into the main window's skin and
    // skins the main window and the open working windows; the window closes.
    void saveAppliesToOpenWindows()
    {
        env->writeIni("Skin", "Skin", redSkin);
        QWidget *room = app().windows().open("frmRoom");
        QVERIFY(room);
        QCOMPARE(windowColor(room), QColor("#A02010"));
        frmColor *w = open();
        env->dialogs.chooseFile(greenSkin);
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        QPointer<frmColor> guard(w);
        QTest::mouseClick(child<QPushButton>(w, "RIVIRIVBUTTON1"), Qt::LeftButton);

        QCOMPARE(ini("Skin", "Skin"), greenSkin);
        QCOMPARE(skin->path(), greenSkin);
        QTRY_VERIFY(!guard);
        // Still so once the events after the closing have run.
        QCOMPARE(windowColor(mainWindow.get()), QColor("#30A040"));
        QCOMPARE(windowColor(room), QColor("#30A040"));
        QCOMPARE(app().windows().openWindows(), QStringList{"frmRoom"});
        QVERIFY(env->dialogs.messages().isEmpty());
    }

    // A typed path is stored unchecked; one that is no skin leaves the
    // skin in use and says why, and is still stored.
    void saveTypedPath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("loads");
        QTest::newRow("relative to the program folder") << "skins/Moss.skn" << true;
        QTest::newRow("missing file") << "/nowhere/Gone.skn" << false;
        QTest::newRow("not a skin") << "Velmar.ini" << false;
        QTest::newRow("empty") << "" << false;
    }
    void saveTypedPath()
    {
        QFETCH(QString, typed);
        QFETCH(bool, loads);
        env->writeIni("Options", "Info", "0");  // so the settings file is there to load
        frmColor *w = open();
        child<QLineEdit>(w, "Text1")->setText(typed);
        QTest::mouseClick(child<QPushButton>(w, "RIVIRIVBUTTON1"), Qt::LeftButton);
        QCOMPARE(ini("Skin", "Skin"), typed);
        QCOMPARE(windowColor(mainWindow.get()), QColor(loads ? "#30A040" : "#A02010"));
        QCOMPARE(skin->path(), loads ? greenSkin : redSkin);
        QCOMPARE(env->dialogs.messages().size(), loads ? 0 : 1);
        QTRY_VERIFY(app().windows().openWindows().isEmpty());
    }

    // "&Cancel" after choosing a file, the close box and Esc store nothing;
    // the next opening shows the stored path again.
    void cancelAndCloseBoxStoreNothing()
    {
        env->writeIni("Skin", "Skin", redSkin);
        const QByteArray before = [this] {
            QFile f(env->ctx.iniPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        frmColor *w = open();
        env->dialogs.chooseFile(greenSkin);
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(w, "RIVIRIVBUTTON2"), Qt::LeftButton);
        QTRY_VERIFY(app().windows().openWindows().isEmpty());

        w = open();
        QCOMPARE(child<QLineEdit>(w, "Text1")->text(), redSkin);
        child<QLineEdit>(w, "Text1")->setText(greenSkin);
        app().windows().subWindowOf("frmColor")->close();
        QTRY_VERIFY(app().windows().openWindows().isEmpty());

        // Esc is "&Cancel".
        w = open();
        child<QLineEdit>(w, "Text1")->setText(greenSkin);
        QTest::keyClick(child<QLineEdit>(w, "Text1"), Qt::Key_Escape);
        QTRY_VERIFY(app().windows().openWindows().isEmpty());

        QFile f(env->ctx.iniPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(skin->path(), redSkin);
    }
};

QTEST_MAIN(tst_frmColor)
#include "tst_frmColor.moc"
