// The shared procedures: button rights, type-ahead, delete confirmation,
// settings through the program folder, styling.

#include "fixtures/TestEnv.h"
#include "settings/IniFile.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "skin/Skin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A window with the five standard buttons (and Carry, as check-in has).
std::unique_ptr<QWidget> windowWithButtons(const QString &name)
{
    // Each button's object name equals its text, so disabledButtons can report names matching the
    // expected lists. The buttons are children of the window and are deleted with it.
    auto w = std::make_unique<QWidget>();
    w->setObjectName(name);
    for (const char *b : {"cmdCarry", "cmdAdd", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdSearch", "cmdClose"}) {
        auto *button = new QPushButton(QString::fromLatin1(b), w.get());
        button->setObjectName(QString::fromLatin1(b));
    }
    return w;
}

// The names are sorted so the comparison does not depend on the order of the children.
QStringList disabledButtons(QWidget *w)
{
    QStringList out;
    for (auto *b : w->findChildren<QPushButton *>())
        if (!b->isEnabled())
            out << b->objectName();
    out.sort();
    return out;
}

} // namespace

class TestSharedProcs : public QObject {
    Q_OBJECT

private slots:
    void buttonRights_data();
    void buttonRights();
    void buttonRightsNeverEnable();
    void typeAhead_data();
    void typeAhead();
    void confirmDelete();
    void errorBoxHidesPasswords();
    void settingsLiveInTheProgramFolder();
    void styleFormColoursControls();
    void tableExists();
};

// Rights are two-character codes, each preceded by a blank. From the rows, " 01 03" leaves only
// Add and Delete enabled, and a missing 01 disables Add. Codes without their blank, or a
// lower-case "su", grant nothing.
void TestSharedProcs::buttonRights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("disabled");
    // The list is sorted like disabledButtons' output; cmdCarry and cmdClose never appear in it.
    const QStringList all{"cmdAdd", "cmdDelete", "cmdEdit", "cmdRefresh", "cmdSearch"};
    QTest::newRow("super user") << " SU" << "frmRoomMast" << QStringList{};
    QTest::newRow("super user among others") << " 01 SU" << "frmCheckIn" << QStringList{};
    QTest::newRow("01 and 03") << " 01 03" << "frmRoomMast" << QStringList{"cmdEdit", "cmdRefresh", "cmdSearch"};
    QTest::newRow("lower-case su counts for nothing") << " su" << "frmRoomMast" << all;
    QTest::newRow("digits without their blank") << "0102030405" << "frmRoomMast" << all;
    QTest::newRow("empty") << "" << "frmRoomMast" << all;
    QTest::newRow("no 01 on check-in disables Carry too")
        << " 02 03 04 05" << "frmCheckIn" << QStringList{"cmdAdd", "cmdCarry"};
    QTest::newRow("no 01 elsewhere leaves Carry") << " 02 03 04 05" << "frmBook" << QStringList{"cmdAdd"};
    // The window name is trimmed before comparing, so " frmCheckIn " still counts as check-in and
    // loses Carry.
    QTest::newRow("window name trimmed") << " 02 03 04 05" << " frmCheckIn " << QStringList{"cmdAdd", "cmdCarry"};
}

void TestSharedProcs::buttonRights()
{
    QFETCH(QString, rights);
    QFETCH(QString, window);
    QFETCH(QStringList, disabled);
    TestEnv env;
    env.ctx.gUserRights = rights;
    auto w = windowWithButtons(window);
    ApplyButtonRights(w.get());
    QCOMPARE(disabledButtons(w.get()), disabled);
}

// Rights only disable buttons: a button already turned off stays off, even for a super user.
void TestSharedProcs::buttonRightsNeverEnable()
{
    TestEnv env;
    env.ctx.gUserRights = QStringLiteral(" SU");
    auto w = windowWithButtons(QStringLiteral("frmRoomMast"));
    w->findChild<QPushButton *>(QStringLiteral("cmdEdit"))->setEnabled(false);
    ApplyButtonRights(w.get());
    QCOMPARE(disabledButtons(w.get()), QStringList{QStringLiteral("cmdEdit")});
}

// The items are ABC and ABD. The text before the caret is matched against them: "AX" in "AXBC"
// matches nothing, so X is dropped, leaving "A", which completes to ABC with the caret at 1.
void TestSharedProcs::typeAhead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");
    QTest::newRow("A completes to ABC") << "A" << 1 << "ABC" << 1;
    QTest::newRow("ABBC keeps AB") << "ABBC" << 2 << "ABC" << 2;
    QTest::newRow("AXBC drops X") << "AXBC" << 2 << "ABC" << 1;
    QTest::newRow("lower case matches") << "abd" << 3 << "ABD" << 3;
    QTest::newRow("caret at start changes nothing") << "zz" << 0 << "zz" << 0;
    // With no match the typed character is removed, emptying the text and moving the caret to 0.
    QTest::newRow("nothing matches: typed character dropped") << "Q" << 1 << "" << 0;
}

void TestSharedProcs::typeAhead()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    TestEnv env;
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("ABC"), QStringLiteral("ABD")});
    combo.lineEdit()->setText(text);
    combo.lineEdit()->setCursorPosition(caret);
    ComboTypeAhead(&combo);
    QCOMPARE(combo.lineEdit()->text(), expected);
    QCOMPARE(combo.lineEdit()->cursorPosition(), expectedCaret);
    // Completion must leave no text selected.
    QVERIFY(!combo.lineEdit()->hasSelectedText());
}

// The queued answers are returned in order. The first box shown supplies the text, title and
// button style.
void TestSharedProcs::confirmDelete()
{
    TestEnv env;
    env.dialogs.answer(Msg::Yes);
    QCOMPARE(ConfirmDelete(), int(Msg::Yes));
    env.dialogs.answer(Msg::No);
    QCOMPARE(ConfirmDelete(), int(Msg::No));
    const ShownBox box = env.dialogs.shown.first();
    QCOMPARE(box.text, QStringLiteral("Confirm Deletion ?"));
    QCOMPARE(box.title, QStringLiteral("Delete"));
    QCOMPARE(box.style, int(Msg::YesNo));
}

// A database error may quote the connection string it failed on: the error
// box shows it without its password, in either form of the box.
void TestSharedProcs::errorBoxHidesPasswords()
{
    TestEnv env;
    ShowErrorBox(QStringLiteral("Cannot open postgresql://clerk:s3cret@db/hotel"));
    // The expected message joins the number, the two-blank source and the description directly,
    // and masks the PWD value.
    ShowErrorBox(-2147467259, QStringLiteral("  "), QStringLiteral("invalid connection: Server=db;PWD=s3cret;"));
    QCOMPARE(env.dialogs.messages(), (QStringList{QStringLiteral("Cannot open postgresql://clerk:***@db/hotel"),
                                                  QStringLiteral("-2147467259  invalid connection: Server=db;PWD=***;")}));
}

void TestSharedProcs::settingsLiveInTheProgramFolder()
{
    TestEnv env;
    // A key never written reads back as an empty string.
    QCOMPARE(ReadIni(QStringLiteral("Database"), QStringLiteral("Company")), QString());
    QVERIFY(WriteIni(QStringLiteral("Database"), QStringLiteral("Company"), QStringLiteral("2")) != 0);
    // Section and key names are matched without regard to case.
    QCOMPARE(ReadIni(QStringLiteral("DATABASE"), QStringLiteral("company")), QStringLiteral("2"));
    // The value lands in Velmar.ini inside the test's program folder.
    QCOMPARE(IniFile(env.path(QStringLiteral("Velmar.ini"))).read(QStringLiteral("Database"), QStringLiteral("Company")),
             QStringLiteral("2"));
    SaveUserValue(QStringLiteral("User"), QStringLiteral("UsID"), QStringLiteral("ravi"));
    // User values are also looked up without regard to case.
    QCOMPARE(GetUserValue(QStringLiteral("user"), QStringLiteral("UsId")), QStringLiteral("ravi"));
}

void TestSharedProcs::styleFormColoursControls()
{
    TestEnv env;
    QWidget w;
    auto *label = new QLabel(QStringLiteral("Room"), &w);
    auto *edit = new QLineEdit(&w);
    // Without a skin nothing happens and nothing is shown.
    StyleForm(&w);
    QVERIFY(env.dialogs.shown.isEmpty());

    Skin skin;
    QVERIFY(skin.load(Skin::defaultSkin()));
    // The skin is a local object; it stays alive for the rest of the test, across the StyleForm
    // call that uses it.
    env.ctx.skin.use(&skin);
    StyleForm(&w);
    QCOMPARE(label->palette().color(QPalette::WindowText), skin.textColor());
    QCOMPARE(edit->palette().color(QPalette::Text), skin.textColor());
    QVERIFY(env.dialogs.shown.isEmpty());
}

void TestSharedProcs::tableExists()
{
    TestEnv env;
    const QString list = env.companyListPath();
    // Adding a company makes sure the company list database and its DRCOMP table exist.
    env.addCompany(QStringLiteral("X"), QStringLiteral("DSN=x"));
    QString error;
    QVERIFY(TableExists(list, QStringLiteral("drcomp"), &error));
    QVERIFY(error.isEmpty());
    // A table that does not exist returns false but is not an error, so error stays empty.
    QVERIFY(!TableExists(list, QStringLiteral("checkin"), &error));
    QVERIFY(error.isEmpty());
    // A database file that cannot be opened returns false and fills error.
    QVERIFY(!TableExists(env.path(QStringLiteral("missing.mdb")), QStringLiteral("DRCOMP"), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestSharedProcs)
#include "tst_SharedProcs.moc"
