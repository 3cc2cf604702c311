// The company list window: rows of the company-list database (not of the
// logged-in company), its numbering, Save and Cancel, the status line, and
// "Crea&te" with the data-source list and the refusals.

#include "db/Connection.h"
#include "db/DataSourceList.h"
#include "db/RecordSet.h"
#include "fixtures/TestEnv.h"
#include "masters/frmCompany.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

class tst_frmCompany : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString db;

    std::unique_ptr<frmCompany> open()
    {
        auto w = std::make_unique<frmCompany>();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    Connection list()
    {
        Connection c(env->companyListPath());
        c.open();
        return c;
    }

    QVariant stored(int code, const char *column)
    {
        return list().scalar(QStringLiteral("select %1 from DRCOMP where code = ?").arg(QLatin1String(column)), {code});
    }

    static QWidget *focus() { return QApplication::focusWidget(); }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        db = env->makeReadyCompany();  // code 1, "DSN=VELMarData.mdb"
        env->loginAs(db);
        env->ctx.gSysPath = env->companyListPath();
    }

    void cleanup()
    {
        app().windows().clear();
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join('\n')));
        env.reset();
    }

    // Opened by name on the table's first row, from the company list; no
    // position on the status line; "&Search" does nothing.
    void opens()
    {
        QCOMPARE(list().exec("insert into DRCOMP (code, Name, ADD1, telephone, St_Date) values (7, 'Seventh Inn', 'Hill Road', '0471', ?)",
                             {QDate(2024, 4, 1).toString(Qt::ISODate)}),
                 1);
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        WindowRegistry &r = app().windows();
        r.clear();
        r.setWorkspace(&area);
        r.registerWindow("frmCompany", [] { return new frmCompany; });
        auto *w = qobject_cast<frmCompany *>(r.open("frmCompany"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Company Master"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Company Master"));
        QCOMPARE(w->button("cmdUpdate")->text(), QString("&Save"));
        QCOMPARE(w->txtFields(1)->text(), QString("Velmar Hotel"));
        QCOMPARE(w->txtFields(8)->text(), QString("DSN=VELMarData.mdb"));
        QCOMPARE(w->statusText(), QString());
        QVERIFY(!w->button("Create")->isVisible());

        QTest::mouseClick(w->button("cmdNext"), Qt::LeftButton);
        QCOMPARE(w->txtFields(1)->text(), QString("Seventh Inn"));
        QCOMPARE(w->txtFields(2)->text(), QString("Hill Road"));
        QCOMPARE(w->txtFields(5)->text(), QString("0471"));
        QCOMPARE(w->txtFields(6)->text(), QString("01/04/2024"));
        QCOMPARE(w->statusText(), QString());

        QTest::mouseClick(w->button("cmdSearch"), Qt::LeftButton);
        QVERIFY(!w->DataGrid1()->isVisible());
        QCOMPARE(w->txtFields(1)->text(), QString("Seventh Inn"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Add proposes the last code + 1 (1 on an empty table); Save stores the
    // row in the company list and stands on it; the status line keeps
    // "Add record".
    void addAndSave_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("code");
        QTest::newRow("last code 7") << false << 8;
        QTest::newRow("empty table") << true << 1;
    }

    void addAndSave()
    {
        QFETCH(bool, empty);
        QFETCH(int, code);
        if (empty)
            QCOMPARE(list().exec("delete from DRCOMP"), 1);
        else
            QCOMPARE(list().exec("insert into DRCOMP (code, Name) values (7, 'Seventh Inn')"), 1);
        auto w = open();
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        QCOMPARE(w->txtFields(0)->text(), QString::number(code));
        QCOMPARE(focus(), w->txtFields(1));
        QCOMPARE(w->statusText(), QString("Add record"));
        QVERIFY(w->button("Create")->isVisible());
        QVERIFY(!w->button("Create")->isEnabled());
        QTest::keyClicks(focus(), "Lake View");
        QTest::keyClick(focus(), Qt::Key_Return);
        QTest::keyClicks(focus(), "Shore Road");
        w->txtFields(6)->setText("01/04/2025");
        w->txtFields(7)->setText("31/03/2026");
        QTest::keyClick(focus(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w->atRest());
        QCOMPARE(stored(code, "Name").toString(), QString("Lake View"));
        QCOMPARE(stored(code, "ADD1").toString(), QString("Shore Road"));
        QCOMPARE(Connection::toDate(stored(code, "Ed_Date")), QDate(2026, 3, 31));
        QCOMPARE(w->txtFields(1)->text(), QString("Lake View"));
        QCOMPARE(w->statusText(), QString("Add record"));
        // Nothing went to the company database.
        QVERIFY(!app().gConn->hasTable("DRCOMP"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // A cancelled addition stands on the row current at Add; an edit
    // cancelled shows the stored values; an edit saved keeps "Edit record".
    void cancelAndEdit()
    {
        env->addCompany("Second Inn", "DSN=Second.mdb");
        env->addCompany("Third Inn", "DSN=Third.mdb");
        auto w = open();
        w->Next();
        QCOMPARE(w->txtFields(1)->text(), QString("Second Inn"));
        w->Add();
        QTest::keyClicks(focus(), "Never Saved");
        QTest::keyClick(focus(), Qt::Key_Escape);
        QVERIFY(w->atRest());
        QCOMPARE(w->txtFields(1)->text(), QString("Second Inn"));
        QCOMPARE(list().scalar("select count(*) from DRCOMP").toInt(), 3);

        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        QCOMPARE(w->statusText(), QString("Edit record"));
        w->txtFields(1)->setText("Changed");
        w->txtFields(8)->setText("DSN=Other.mdb");
        QTest::mouseClick(w->button("cmdCancel"), Qt::LeftButton);
        QCOMPARE(w->txtFields(1)->text(), QString("Second Inn"));
        QCOMPARE(w->txtFields(8)->text(), QString("DSN=Second.mdb"));
        QCOMPARE(stored(2, "Name").toString(), QString("Second Inn"));

        w->Edit();
        w->txtFields(5)->setText("0484 22");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        QCOMPARE(stored(2, "telephone").toString(), QString("0484 22"));
        QCOMPARE(w->txtFields(1)->text(), QString("Second Inn"));
        QCOMPARE(w->statusText(), QString("Edit record"));

        // A text that is no date is refused by Save, the window stays editing.
        w->Edit();
        w->txtFields(6)->setText("first of April");
        QVERIFY(!w->Update());
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY(w->isEditing());
        w->Cancel();
        QVERIFY(stored(2, "St_Date").isNull());
    }

    // A second row of a name the list holds is refused by Save, letter case
    // and spaces not counting, and the window keeps the typing; a row that
    // keeps its own name, or takes one no other row has, saves.
    void nameAlreadyListed_data()
    {
        QTest::addColumn<bool>("edit");   // edit "Second Inn" rather than add
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusedFor");   // the listed name; empty: saved
        QTest::newRow("add: the same name") << false << "Velmar Hotel" << "Velmar Hotel";
        QTest::newRow("add: other case and spaces") << false << "  velmar  HOTEL " << "Velmar Hotel";
        QTest::newRow("add: no space") << false << "VelmarHotel" << "Velmar Hotel";
        QTest::newRow("add: a new name") << false << "Velmar Hotels" << "";
        QTest::newRow("edit: another row's name") << true << "VELMAR HOTEL" << "Velmar Hotel";
        QTest::newRow("edit: its own name in capitals") << true << "SECOND INN" << "";
    }
    void nameAlreadyListed()
    {
        QFETCH(bool, edit);
        QFETCH(QString, name);
        QFETCH(QString, refusedFor);
        env->addCompany("Second Inn", "DSN=Second.mdb");
        auto w = open();
        w->Next();
        if (edit)
            w->Edit();
        else
            w->Add();
        w->txtFields(1)->setText(name);
        const bool saved = w->Update();
        QCOMPARE(saved, refusedFor.isEmpty());
        const int rows = list().scalar("select count(*) from DRCOMP").toInt();
        if (saved) {
            QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
            QCOMPARE(rows, edit ? 2 : 3);
            return;
        }
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY(env->dialogs.lastMessage().contains(
            QString("The company list holds \"%1\" already: give this company another name.").arg(refusedFor)));
        QVERIFY(!w->atRest());
        QCOMPARE(w->txtFields(1)->text(), name);
        QCOMPARE(rows, 2);
        QCOMPARE(stored(2, "Name").toString(), QString("Second Inn"));
    }

    // "Crea&te" is enabled exactly while the data source name is not empty.
    void createEnabled()
    {
        QCOMPARE(list().exec("update DRCOMP set DIRNAME = NULL"), 1);
        auto w = open();
        QPushButton *create = w->button("Create");
        w->Edit();
        QVERIFY(create->isVisible());
        QVERIFY(!create->isEnabled());
        w->txtFields(8)->setFocus();
        QTest::keyClicks(focus(), "x");
        QVERIFY(create->isEnabled());
        QTest::keyClick(focus(), Qt::Key_Backspace);
        QVERIFY(!create->isEnabled());
        w->Cancel();
        QVERIFY(!create->isVisible());
    }

    // "Crea&te" with the files a user may choose: the dialog, the boxes
    // shown, the data source name box, and the data-source list after.
    void create_data()
    {
        QTest::addColumn<QString>("file");       // relative to the program folder; "" = cancelled
        QTest::addColumn<QString>("message");    // "" = none
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("box");        // data source name box after
        QTest::addColumn<QString>("dsn");        // the data source name looked up after
        QTest::addColumn<QString>("dsnFile");    // its file ("" = no such data source)

        QTest::newRow("company file elsewhere")
            << "branch/Branch Inn.mdb" << "DSN Created Successfully" << 0 << "" << "DSN=Branch Inn.mdb"
            << "Branch Inn.mdb" << "branch/Branch Inn.mdb";
        // The refused file is examined before anything is registered.
        QTest::newRow("company list refused")
            << "Company.mdb" << "Please select correct data file, Try Again later!" << int(Msg::Critical) << ""
            << "DSN=Old.mdb" << "Company.mdb" << "";
        // The name stands for another company's file: refused, not re-pointed.
        QTest::newRow("name taken by another file")
            << "other/VELMarData.mdb"
            << "DSN Creation Failed ... Data source \"VELMarData.mdb\" already exists for %DIR%/VELMarData.mdb"
            << int(Msg::Critical) << "DSN Creation" << "DSN=Old.mdb" << "VELMarData.mdb" << "VELMarData.mdb";
        QTest::newRow("same file again") << "VELMarData.mdb" << "DSN Created Successfully" << 0 << ""
                                         << "DSN=VELMarData.mdb" << "VELMarData.mdb" << "VELMarData.mdb";
        QTest::newRow("cancelled") << "" << "" << 0 << "" << "DSN=Old.mdb" << "" << "";
    }

    void create()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(int, style);
        QFETCH(QString, title);
        QFETCH(QString, box);
        QFETCH(QString, dsn);
        QFETCH(QString, dsnFile);
        message.replace("%DIR%", QFileInfo(env->dir()).canonicalFilePath());
        QDir(env->dir()).mkpath("branch");
        QDir(env->dir()).mkpath("other");
        if (file.startsWith("branch/") || file.startsWith("other/"))
            env->makeCompanyDatabase(file);
        QCOMPARE(list().exec("update DRCOMP set DIRNAME = 'DSN=Old.mdb'"), 1);

        auto w = open();
        w->Edit();
        env->dialogs.chooseFile(file.isEmpty() ? QString() : env->path(file));
        QTest::mouseClick(w->button("Create"), Qt::LeftButton);
        QVERIFY(!env->dialogs.shown.isEmpty());
        const ShownBox request = env->dialogs.shown.takeFirst();
        QCOMPARE(request.kind, ShownBox::OpenFile);
        QCOMPARE(request.file.title, QString("Select Data File Name"));
        QCOMPARE(request.file.filter, QString("Microsoft Office Access (*.mdb)|*.mdb|*.mdb"));
        QCOMPARE(request.file.initialFile, QString());
        if (message.isEmpty()) {
            QVERIFY(env->dialogs.shown.isEmpty());
        } else {
            QCOMPARE(env->dialogs.messages(), QStringList{message});
            QCOMPARE(env->dialogs.shown.first().style, style);
            QCOMPARE(env->dialogs.shown.first().title, title);
        }
        QCOMPARE(w->txtFields(8)->text(), box);
        QVERIFY(w->isEditing());
        if (!dsn.isEmpty()) {
            const auto found = DataSourceList(env->dir()).find(dsn);
            QCOMPARE(found.has_value(), !dsnFile.isEmpty());
            if (found)
                QCOMPARE(QFileInfo(found->dbq).canonicalFilePath(), QFileInfo(env->path(dsnFile)).canonicalFilePath());
        }
        // The row gets the connection string only when saved.
        QCOMPARE(stored(1, "DIRNAME").toString(), QString("DSN=Old.mdb"));
        QVERIFY(w->Update());
        QCOMPARE(stored(1, "DIRNAME").toString(), box);
    }

    // Cancel after a successful creation restores the former text; a file
    // that is no database shows the error box and changes nothing.
    void createCancelledOrUnreadable()
    {
        QDir(env->dir()).mkpath("branch");
        env->makeCompanyDatabase("branch/Branch.mdb");
        QFile junk(env->path("junk.mdb"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is no database at all, only some text in a file named like one");
        junk.close();

        auto w = open();
        w->Edit();
        env->dialogs.chooseFile(env->path("junk.mdb"));
        w->CreateDataSource();
        QCOMPARE(env->dialogs.shown.size(), 2);
        QCOMPARE(env->dialogs.shown.at(1).kind, ShownBox::Message);
        QVERIFY(env->dialogs.lastMessage() != QString("DSN Created Successfully"));
        QCOMPARE(w->txtFields(8)->text(), QString("DSN=VELMarData.mdb"));
        QVERIFY(!DataSourceList(env->dir()).find("junk.mdb").has_value());

        env->dialogs.clear();
        env->dialogs.chooseFile(env->path("branch/Branch.mdb"));
        w->CreateDataSource();
        QCOMPARE(env->dialogs.lastMessage(), QString("DSN Created Successfully"));
        QCOMPARE(w->txtFields(8)->text(), QString("DSN=Branch.mdb"));
        QTest::keyClick(focus(), Qt::Key_Escape);
        QVERIFY(w->atRest());
        QCOMPARE(w->txtFields(8)->text(), QString("DSN=VELMarData.mdb"));
        QCOMPARE(stored(1, "DIRNAME").toString(), QString("DSN=VELMarData.mdb"));
    }

    // Save binds a data source name only when the login could open it and
    // work there, saying why not; the row keeps its former name. A name
    // left as it was is written back as read, whatever it stands for.
    void saveChecksTheDataSource_data()
    {
        QTest::addColumn<QString>("typed");   // %DIR% = the program folder
        QTest::addColumn<QString>("refusal"); // "" = saved
        QTest::newRow("unknown data source")
            << "DSN=Missing.mdb"
            << "The data source \"DSN=Missing.mdb\" cannot be used: Data source name not found: 'Missing.mdb'.";
        QTest::newRow("missing file") << "%DIR%/gone.mdb"
                                      << "The data source \"%DIR%/gone.mdb\" cannot be used: Could not find file "
                                         "'%DIR%/gone.mdb'.";
        QTest::newRow("the company list") << "%DIR%/Company.mdb"
                                          << "The data source \"%DIR%/Company.mdb\" cannot be used: The file "
                                             "'%DIR%/Company.mdb' is not a Velmar company database.";
        QTest::newRow("another program's database")
            << "%DIR%/notes.db" << "The data source \"%DIR%/notes.db\" cannot be used: The file '%DIR%/notes.db' is "
                                   "not a Velmar company database.";
        QTest::newRow("a server that does not answer")
            << "postgresql://clerk:s3cret@127.0.0.1:1/hotel"
            << "The data source \"postgresql://clerk:***@127.0.0.1:1/hotel\" cannot be used: ";
        QTest::newRow("a company database file") << "%DIR%/branch/Branch.mdb" << "";
        QTest::newRow("its data source") << "DSN=VELMarData.mdb" << "";
        QTest::newRow("none yet") << "" << "";
    }
    void saveChecksTheDataSource()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        const QString dir = env->dir();
        typed.replace("%DIR%", dir);
        refusal.replace("%DIR%", dir);
        QDir(dir).mkpath("branch");
        env->makeCompanyDatabase("branch/Branch.mdb");
        {
            Connection notes(env->makeDatabase({"create table notes (id integer)"}));
            QVERIFY(QFile::rename(notes.connectionString(), env->path("notes.db")));
        }
        QCOMPARE(list().exec("update DRCOMP set DIRNAME = 'DSN=Old.mdb', telephone = '1'"), 1);

        auto w = open();
        // The legacy name, not changed: the edit saves.
        w->Edit();
        w->txtFields(5)->setText("0471");
        QVERIFY(w->Update());
        QCOMPARE(stored(1, "telephone").toString(), QString("0471"));
        QCOMPARE(stored(1, "DIRNAME").toString(), QString("DSN=Old.mdb"));

        w->Edit();
        w->txtFields(8)->setText(typed);
        const bool saved = w->Update();
        QCOMPARE(saved, refusal.isEmpty());
        if (saved) {
            QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
            QCOMPARE(stored(1, "DIRNAME").toString(), typed);
            return;
        }
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().startsWith(refusal), qPrintable(env->dialogs.lastMessage()));
        QVERIFY(!env->dialogs.lastMessage().contains("s3cret"));
        QVERIFY(w->isEditing());
        QCOMPARE(w->txtFields(8)->text(), typed);
        QCOMPARE(stored(1, "DIRNAME").toString(), QString("DSN=Old.mdb"));
        w->Cancel();
    }

    // A connection string with a password shows without it (the window has
    // no pick list); a save that leaves the box alone writes the stored
    // string back whole, and a new one typed is saved as typed.
    void passwordNeverShown()
    {
        const QString withPassword = "postgresql://clerk:s3cret@db:5432/hotel";
        const QString masked = "postgresql://clerk:***@db:5432/hotel";
        QCOMPARE(list().exec("update DRCOMP set DIRNAME = ?", {withPassword}), 1);
        env->addCompany("Second Inn", "Driver={PostgreSQL};Server=db;Database=second;Uid=clerk;PWD=s3cret;");
        auto w = open();
        QCOMPARE(w->txtFields(8)->text(), masked);
        w->Next();
        QCOMPARE(w->txtFields(8)->text(), QString("Driver={PostgreSQL};Server=db;Database=second;Uid=clerk;PWD=***;"));
        w->Previous();

        w->Edit();
        QCOMPARE(w->txtFields(8)->text(), masked);
        w->txtFields(5)->setText("0471");
        QVERIFY(w->Update());
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(stored(1, "telephone").toString(), QString("0471"));
        QCOMPARE(stored(1, "DIRNAME").toString(), withPassword);
        QCOMPARE(w->txtFields(8)->text(), masked);

        w->Edit();
        w->txtFields(8)->setText("DSN=VELMarData.mdb");
        QVERIFY(w->Update());
        QCOMPARE(stored(1, "DIRNAME").toString(), QString("DSN=VELMarData.mdb"));
    }

    // Delete asks first; Yes takes the row out of the company list and
    // leaves the data file and its data source as they were.
    void deleteCompany()
    {
        env->addCompany("Second Inn", "DSN=Second.mdb");
        auto w = open();
        env->dialogs.answer(Msg::No);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(list().scalar("select count(*) from DRCOMP").toInt(), 2);

        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(list().scalar("select count(*) from DRCOMP where code = 1").toInt(), 0);
        QCOMPARE(w->txtFields(1)->text(), QString("Second Inn"));
        QVERIFY(QFileInfo::exists(db));
        QVERIFY(DataSourceList(env->dir()).find("VELMarData.mdb").has_value());
        QCOMPARE(env->dialogs.shown.size(), 2);  // the two confirmations
    }

    // Without a company list the window opens empty with the error shown.
    void noCompanyList()
    {
        env->ctx.gSysPath = env->path("missing.mdb");
        auto w = open();
        QCOMPARE(env->dialogs.shown.size(), 1);
        QCOMPARE(w->txtFields(1)->text(), QString());
        env->dialogs.clear();
        for (const char *b : {"cmdAdd", "cmdEdit", "cmdRefresh", "cmdNext"})
            QTest::mouseClick(w->button(b), Qt::LeftButton);
        QVERIFY(w->isVisible());
        QVERIFY(w->atRest());
    }
};

QTEST_MAIN(tst_frmCompany)
#include "tst_frmCompany.moc"
