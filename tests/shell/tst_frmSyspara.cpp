// The System Parameters window: every key read into its control and written
// back at close, lists stored as positions, check boxes as "0"/"1", texts
// and printer names unchanged; the folder choice; closing through the main
// window writes, Exit does not.

#include "fixtures/TestEnv.h"
#include "rules/HotelOptions.h"
#include "settings/IniFile.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/frmSyspara.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

// The settings file as sections of key/value lines, in file order; names
// folded to lower case.
struct IniSection {
    QString name;
    QList<QPair<QString, QString>> keys;
};

QList<IniSection> parseIni(const QString &path)
{
    QList<IniSection> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            out.append({line.mid(1, line.size() - 2).toLower(), {}});
        } else if (line.contains(QLatin1Char('=')) && !out.isEmpty()) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            out.last().keys.append({line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed()});
        }
    }
    return out;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_frmSyspara : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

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

    // Clicks a check box on its box, as a user would.
    static void clickBox(QCheckBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // Types into a control's text part as a user would.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->printers.printers.clear();
    }

    void cleanup()
    {
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join("; ")));
        app().windows().clear();
        env.reset();
    }

    // Opening and closing without a change writes all 22 keys: lists and
    // check boxes "0", texts and printers empty, in the window's order.
    void untouchedWindowWritesEveryKey()
    {
        {
            frmSyspara w;
            w.close();
        }
        const QList<IniSection> file = parseIni(env->ctx.iniPath());
        QStringList sections;
        QHash<QString, QList<QPair<QString, QString>>> bySection;
        for (const IniSection &s : file) {
            sections << s.name;
            bySection[s.name] += s.keys;
        }
        QCOMPARE(sections, (QStringList{"database", "options", "tally", "system", "email"}));
        using KV = QList<QPair<QString, QString>>;
        QCOMPARE(bySection["database"], (KV{{"eformat", "0"}, {"output", "0"}}));
        QCOMPARE(bySection["tally"], (KV{{"taxledgername", ""}, {"billvouchertype", ""}}));
        QCOMPARE(bySection["system"], (KV{{"photopath", ""}}));
        QCOMPARE(bySection["email"], (KV{{"to", ""}}));
        QCOMPARE(bySection["options"],
                 (KV{{"showonlylaundry", "0"}, {"info", "0"}, {"taxonpublish", "0"}, {"epabxlocksupport", "0"},
                     {"taxonroomtariff", "0"}, {"capkorvobeforecheckout", "0"}, {"fixluxtax", "0"},
                     {"lastdayhours", ""}, {"billprinter", ""}, {"transprinter", ""}, {"rcptprinter", ""},
                     {"stax_on_extbed", "0"}, {"round_stax", "0"}, {"referror", "0"}, {"saveguestname", "0"},
                     {"roomstatusav", "0"}}));
    }

    // Values edited in the window are stored as the keys' texts, a second
    // window shows them again, and closing that one untouched leaves the
    // file byte for byte as it was.
    void editedValuesRoundTrip()
    {
        env->printers.printers = QStringList{"Front Desk Laser", "Dot Matrix"};
        {
            frmSyspara w;
            child<QComboBox>(&w, "Combo1")->setCurrentIndex(1);
            child<QComboBox>(&w, "Combo2")->setCurrentIndex(1);
            for (const char *name : {"chkLaundry", "chkTaxOnRoomTariff", "chkFixLuxTax", "chkRoundTax",
                                     "chkGuestName", "chkRoomStatusAv"})
                clickBox(child<QCheckBox>(&w, name));
            typeInto(child<QLineEdit>(&w, "txtLastDayHours"), "3.5");
            typeInto(child<QLineEdit>(&w, "txtTaxLedgerName"), "Luxury Tax A/c");
            typeInto(child<QLineEdit>(&w, "txtBillVoucherType"), "Sales");
            typeInto(child<QLineEdit>(&w, "txtEmail"), "owner@example.org;desk@example.org");
            typeInto(child<QLineEdit>(&w, "txtPicPath"), "/srv/photos/");
            child<QComboBox>(&w, "cmbBillPrinter")->setCurrentIndex(0);
            child<QComboBox>(&w, "cmbTransPrinter")->setCurrentIndex(1);
            typeInto(child<QComboBox>(&w, "cmbRcptPrinter")->lineEdit(), "Receipt Roll");
            QVERIFY(w.close());
        }
        const QList<QStringList> expected = {
            {"Database", "Eformat", "1"},         {"Database", "Output", "1"},
            {"Options", "ShowOnlyLaundry", "1"},  {"Options", "Info", "0"},
            {"Options", "TaxOnPublish", "0"},     {"Options", "EPABXLockSupport", "0"},
            {"Options", "TaxOnRoomTariff", "1"},  {"Options", "CapKorvoBeforeCheckOut", "0"},
            {"Options", "FixLuxTax", "1"},        {"Tally", "TaxLedgerName", "Luxury Tax A/c"},
            {"Tally", "BillVoucherType", "Sales"}, {"Options", "LastDayHours", "3.5"},
            {"System", "PhotoPath", "/srv/photos/"}, {"Options", "BillPrinter", "Front Desk Laser"},
            {"Options", "TransPrinter", "Dot Matrix"}, {"Options", "RcptPrinter", "Receipt Roll"},
            {"Options", "STax_on_ExtBed", "0"},   {"Options", "Round_STax", "1"},
            {"Options", "RefError", "0"},         {"Options", "SaveGuestName", "1"},
            {"Email", "To", "owner@example.org;desk@example.org"}, {"Options", "RoomStatusAv", "1"}};
        for (const QStringList &e : expected)
            QCOMPARE(ini(e[0], e[1]) + " (" + e[1] + ")", e[2] + " (" + e[1] + ")");

        const QByteArray before = fileBytes(env->ctx.iniPath());
        {
            frmSyspara w;
            QCOMPARE(child<QComboBox>(&w, "Combo1")->currentText(), QString("PDF"));
            QCOMPARE(child<QComboBox>(&w, "Combo2")->currentText(), QString("PRINTER"));
            QVERIFY(child<QCheckBox>(&w, "chkLaundry")->isChecked());
            QVERIFY(!child<QCheckBox>(&w, "chkInfo")->isChecked());
            QVERIFY(child<QCheckBox>(&w, "chkRoomStatusAv")->isChecked());
            QCOMPARE(child<QLineEdit>(&w, "txtEmail")->text(), QString("owner@example.org;desk@example.org"));
            QCOMPARE(child<QLineEdit>(&w, "txtLastDayHours")->text(), QString("3.5"));
            QCOMPARE(child<QComboBox>(&w, "cmbTransPrinter")->currentText(), QString("Dot Matrix"));
            QCOMPARE(child<QComboBox>(&w, "cmbRcptPrinter")->currentText(), QString("Receipt Roll"));
            w.close();
        }
        QCOMPARE(fileBytes(env->ctx.iniPath()), before);
    }

    // Esc closes the window as its close box does: every key is written.
    void escapeClosesAndWrites()
    {
        frmSyspara w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickBox(child<QCheckBox>(&w, "chkInfo"));
        typeInto(child<QLineEdit>(&w, "txtEmail"), "desk@example.org");
        QTest::keyClick(child<QLineEdit>(&w, "txtEmail"), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(ini("Options", "Info"), QString("1"));
        QCOMPARE(ini("Email", "To"), QString("desk@example.org"));
        QCOMPARE(ini("Database", "Output"), QString("0"));
    }

    // A list shows the entry at the stored position (Val, rounded half to
    // even); any other number shows no entry and is written as "-1".
    void listValues_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("1 is PDF") << true << "1" << "PDF" << "1";
        QTest::newRow("0 is RTF") << true << "0" << "RTF" << "0";
        QTest::newRow("empty is RTF") << true << "" << "RTF" << "0";
        QTest::newRow("missing is RTF") << false << "" << "RTF" << "0";
        QTest::newRow("text reads 0") << true << "PDF" << "RTF" << "0";
        QTest::newRow("0.6 rounds to 1") << true << "0.6" << "PDF" << "1";
        QTest::newRow("0.5 rounds to even 0") << true << "0.5" << "RTF" << "0";
        QTest::newRow("-1 no entry") << true << "-1" << "" << "-1";
        QTest::newRow("1.5 rounds to 2: no entry") << true << "1.5" << "" << "-1";
        QTest::newRow("7 no entry") << true << "7" << "" << "-1";
    }
    void listValues()
    {
        QFETCH(bool, present);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        if (present)
            env->writeIni("Database", "Eformat", stored);
        frmSyspara w;
        QCOMPARE(child<QComboBox>(&w, "Combo1")->currentText(), shown);
        w.close();
        QCOMPARE(ini("Database", "Eformat"), written);
    }

    // Text typed into a list's text part selects the entry it names, in
    // any letter case; other text selects none: "-1".
    void typedListText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("SCREEN") << "SCREEN" << "0";
        QTest::newRow("printer in lower case") << "printer" << "1";
        QTest::newRow("not an entry") << "LASER" << "-1";
        QTest::newRow("cleared") << "" << "-1";
    }
    void typedListText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        env->writeIni("Database", "Output", "1");
        frmSyspara w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QComboBox *c = child<QComboBox>(&w, "Combo2");
        typeInto(c->lineEdit(), typed);
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
        w.close();
        QCOMPARE(ini("Database", "Output"), written);
        QCOMPARE(c->count(), 2);  // typed text never becomes an entry
    }

    // A check box shows 1 ticked and 0 clear (Val, rounded); a value it
    // cannot show is kept as it was unless the user sets the box.
    void checkValues_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("written");
        QTest::newRow("1 ticked") << true << "1" << int(Qt::Checked) << "1";
        QTest::newRow("0 clear") << true << "0" << int(Qt::Unchecked) << "0";
        QTest::newRow("missing clear") << false << "" << int(Qt::Unchecked) << "0";
        QTest::newRow("0.6 rounds to 1") << true << "0.6" << int(Qt::Checked) << "1";
        QTest::newRow("text reads 0") << true << "Yes" << int(Qt::Unchecked) << "0";
        QTest::newRow("2 kept") << true << "2" << int(Qt::PartiallyChecked) << "2";
        QTest::newRow("-1 kept") << true << "-1" << int(Qt::PartiallyChecked) << "-1";
    }
    void checkValues()
    {
        QFETCH(bool, present);
        QFETCH(QString, stored);
        QFETCH(int, state);
        QFETCH(QString, written);
        if (present)
            env->writeIni("Options", "FixLuxTax", stored);
        frmSyspara w;
        QCOMPARE(int(child<QCheckBox>(&w, "chkFixLuxTax")->checkState()), state);
        w.close();
        QCOMPARE(ini("Options", "FixLuxTax"), written);
    }

    // Each of the hotel's switches has its check box, which saves it under
    // the key the options read: ticked alone, it turns on that switch of
    // the options the application works with, and no other.
    void checkBoxesSetTheirSwitches()
    {
        QSet<QString> boxes;
        for (const HotelOptions::Switch &s : HotelOptions::Switches()) {
            QString control;
            for (const frmSyspara::Setting &setting : frmSyspara::settings())
                if (setting.kind == frmSyspara::Setting::Check && QLatin1String(setting.key) == QLatin1String(s.key))
                    control = QString::fromLatin1(setting.control);
            QVERIFY2(!control.isEmpty(), s.key);
            boxes.insert(control);
            {
                frmSyspara w;
                for (QCheckBox *box : w.findChildren<QCheckBox *>())
                    if (box->isChecked() != (box->objectName() == control))
                        clickBox(box);
                QVERIFY(w.close());
            }
            for (const HotelOptions::Switch &other : HotelOptions::Switches())
                QVERIFY2(app().options.*other.field == (other.field == s.field),
                         qPrintable(QString("%1 ticked, %2").arg(control, other.key)));
        }
        QCOMPARE(boxes.size(), 12);
    }

    // Once the user sets a box that showed a kept value, it stores "1" and
    // "0" again, and the box takes only those two states.
    void userReplacesKeptValue()
    {
        env->writeIni("Options", "RefError", "5");
        env->writeIni("Options", "Info", "3");
        frmSyspara w;
        QCheckBox *ref = child<QCheckBox>(&w, "chkRefErr");
        clickBox(ref);
        QCOMPARE(ref->checkState(), Qt::Checked);
        clickBox(ref);
        QCOMPARE(ref->checkState(), Qt::Unchecked);
        clickBox(ref);
        QCOMPARE(ref->checkState(), Qt::Checked);
        w.close();
        QCOMPARE(ini("Options", "RefError"), QString("1"));
        QCOMPARE(ini("Options", "Info"), QString("3"));
    }

    // The three printer lists hold every installed printer in the system's
    // order; a saved name that is not installed still shows and is kept.
    void printerLists()
    {
        const QStringList printers{"Front Desk Laser", "Dot Matrix", "Accounts"};
        env->printers.printers = printers;
        env->writeIni("Options", "BillPrinter", "Old Inkjet");
        env->writeIni("Options", "TransPrinter", "Dot Matrix");
        frmSyspara w;
        for (const char *name : {"cmbBillPrinter", "cmbTransPrinter", "cmbRcptPrinter"}) {
            QComboBox *c = child<QComboBox>(&w, name);
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            QCOMPARE(items, printers);
        }
        QCOMPARE(child<QComboBox>(&w, "cmbBillPrinter")->currentText(), QString("Old Inkjet"));
        QCOMPARE(child<QComboBox>(&w, "cmbTransPrinter")->currentText(), QString("Dot Matrix"));
        QCOMPARE(child<QComboBox>(&w, "cmbRcptPrinter")->currentText(), QString());
        child<QComboBox>(&w, "cmbRcptPrinter")->setCurrentIndex(2);
        w.close();
        QCOMPARE(ini("Options", "BillPrinter"), QString("Old Inkjet"));
        QCOMPARE(ini("Options", "TransPrinter"), QString("Dot Matrix"));
        QCOMPARE(ini("Options", "RcptPrinter"), QString("Accounts"));
    }

    // Text boxes store what is typed, unchecked; no longer than the
    // settings file gives back, so what is stored reads back whole.
    void textBoxesStoreTextUnchecked()
    {
        frmSyspara w;
        typeInto(child<QLineEdit>(&w, "txtLastDayHours"), "two hours");
        typeInto(child<QLineEdit>(&w, "txtTaxLedgerName"), QString(300, QLatin1Char('x')));
        w.close();
        QCOMPARE(ini("Options", "LastDayHours"), QString("two hours"));
        QCOMPARE(ini("Tally", "TaxLedgerName"), QString(254, QLatin1Char('x')));
        frmSyspara again;
        QCOMPARE(child<QLineEdit>(&again, "txtTaxLedgerName")->text(), QString(254, QLatin1Char('x')));
    }

    // Section names in another letter case are the same sections: the
    // window reads them and writes into them, adding no second section.
    void sectionsInOtherCase()
    {
        QFile f(env->ctx.iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[SYSTEM]\nSYSPATH=/srv/list.mdb\nPHOTOPATH=/srv/photos/\n[DataBase]\nCompany=2\nEFORMAT=1\n"
                "[options]\ninfo=1\nCheckOutTime=12:00\n");
        f.close();
        {
            frmSyspara w;
            QCOMPARE(child<QComboBox>(&w, "Combo1")->currentText(), QString("PDF"));
            QVERIFY(child<QCheckBox>(&w, "chkInfo")->isChecked());
            QCOMPARE(child<QLineEdit>(&w, "txtPicPath")->text(), QString("/srv/photos/"));
            w.close();
        }
        QStringList sections;
        for (const IniSection &s : parseIni(env->ctx.iniPath()))
            sections << s.name;
        QCOMPARE(sections, (QStringList{"system", "database", "options", "tally", "email"}));
        // Keys the window does not edit stay.
        QCOMPARE(ini("System", "SysPath"), QString("/srv/list.mdb"));
        QCOMPARE(ini("Database", "Company"), QString("2"));
        QCOMPARE(ini("Options", "CheckOutTime"), QString("12:00"));
        QCOMPARE(ini("Database", "Eformat"), QString("1"));
    }

    // Browse: a save-file dialog used as a folder choice; the folder of
    // whatever path is confirmed, letters as they are, with a trailing "/".
    void browse_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("proposed name") << "/srv/Hotel Photos/Select Folder" << "/srv/Hotel Photos/";
        QTest::newRow("another file name") << "/home/desk/Scans/guest.jpg" << "/home/desk/Scans/";
        QTest::newRow("root folder") << "/Select Folder" << "/";
        QTest::newRow("cancelled") << "" << "/old/photos/";
    }
    void browse()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        env->writeIni("System", "PhotoPath", "/old/photos/");
        env->writeIni("SYSTEM", "SYSPATH", env->companyListPath());
        env->dialogs.chooseFile(chosen);
        frmSyspara w;
        QTest::mouseClick(child<QPushButton>(&w, "cmdBrowse"), Qt::LeftButton);
        QCOMPARE(env->dialogs.shown.size(), 1);
        const ShownBox box = env->dialogs.shown.first();
        QCOMPARE(box.kind, ShownBox::SaveFile);
        QCOMPARE(box.file.title, QString("Select Folders"));
        QCOMPARE(box.file.filter, QString("All files (*.*)|*.*"));
        QCOMPARE(box.file.initialFile, QString("Select Folder"));
        // The setting names the company list's file: the dialog starts in
        // its folder.
        QCOMPARE(QDir(box.file.initialDir), QDir(env->dir()));
        QCOMPARE(child<QLineEdit>(&w, "txtPicPath")->text(), shown);
        w.close();
        QCOMPARE(ini("System", "PhotoPath"), shown);
    }

    // A settings file that cannot be written is reported once, at close.
    void unwritableSettingsReported()
    {
        QVERIFY(QDir(env->dir()).mkdir("Velmar.ini"));  // a folder where the file should be
        frmSyspara w;
        QVERIFY(w.close());
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.lastMessage().contains("could not"));
    }

    // In the main window: a dialog frame without minimise and maximise at
    // the top; closing the main window writes the keys; Exit writes nothing.
    void closingWithTheMainWindow()
    {
        const QString db = env->makeReadyCompany();
        app().windows().clear();
        app().windows().registerWindow("frmSyspara", [] { return new frmSyspara; });
        env->loginAs(db, "VELMAR", " SU", " SU");

        // Closed with the main window: written.
        {
            frmMenu m;
            m.showAfterLogin();
            m.menHK_Click(2);
            auto *w = qobject_cast<frmSyspara *>(app().windows().instanceOf("frmSyspara"));
            QVERIFY(w);
            QMdiSubWindow *sub = app().windows().subWindowOf("frmSyspara");
            QVERIFY(!(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
            QCOMPARE(sub->y(), 0);
            child<QCheckBox>(w, "chkTaxOnPublish")->setChecked(true);
            QVERIFY(m.close());
            QCOMPARE(ini("Options", "TaxOnPublish"), QString("1"));
        }

        // Ended through Exit: nothing written.
        env->writeIni("Options", "TaxOnPublish", "0");
        const QByteArray before = fileBytes(env->ctx.iniPath());
        {
            frmMenu m;
            m.showAfterLogin();
            m.menHK_Click(2);
            auto *w = app().windows().instanceOf("frmSyspara");
            QVERIFY(w);
            child<QCheckBox>(w, "chkTaxOnPublish")->setChecked(true);
            m.menFile_Click(16);
            QCOMPARE(env->endRequests, 2);  // the first ended with the window's close
        }
        QCOMPARE(fileBytes(env->ctx.iniPath()), before);
    }
};

QTEST_MAIN(tst_frmSyspara)
#include "tst_frmSyspara.moc"
