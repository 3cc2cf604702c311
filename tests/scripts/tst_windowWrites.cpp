// scripts/check-window-writes.sh finds an insert, update or delete statement
// in the source of any widget class, whatever its file is called, and lets
// stores and code that merely uses a window write.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kScript = QStringLiteral(VELMAR_SOURCE_DIR "/scripts/check-window-writes.sh");

bool writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text) == text.size();
}

// Runs the check on `root`; the exit code, and the files it named.
int check(const QString &root, QString *named)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {kScript, root});
    if (!p.waitForFinished(120000))
        return -1;
    *named = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

class tst_windowWrites : public QObject {
    Q_OBJECT

private slots:
    // A small tree: a window base deriving from QWidget, windows deriving
    // from it (one of them not named frm*), a store, and code that only
    // connects to a window's signal.
    void writersAreFound_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("flagged");
        const QByteArray insert = "    conn.exec(QStringLiteral(\"insert into trans (Amount) values (?)\"), {1});\n";
        QTest::newRow("panel through a window base") << "a/Panel.cpp" << ("void Panel::save()\n{\n" + insert + "}\n")
                                                     << true;
        QTest::newRow("window named frm") << "a/frmSlip.cpp"
                                          << QByteArray("bool frmSlip::remove() { return conn.exec(\"delete from trans\") > 0; }\n")
                                          << true;
        QTest::newRow("constructor of a dialog") << "b/AskBox.cpp"
                                                 << QByteArray("AskBox::AskBox() { conn.exec(\"update trans set Amount = 1\"); }\n")
                                                 << true;
        QTest::newRow("store") << "a/SlipStore.cpp" << ("bool SlipStore::save()\n{\n" + insert + "}\n") << false;
        QTest::newRow("code using a window's signal")
            << "c/Flow.cpp"
            << ("void run()\n{\n    QObject::connect(w, &Panel::saved, [] {});\n" + insert + "}\n") << false;
        QTest::newRow("window that only reads") << "a/Panel.cpp"
                                                << QByteArray("void Panel::show() { conn.query(\"select * from trans\"); }\n")
                                                << false;
    }
    void writersAreFound()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(bool, flagged);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a/Windows.h")),
                          "class WindowBase : public QWidget {\n};\n"
                          "class Panel final : public WindowBase {\n};\n"
                          "class frmSlip : public WindowBase {\n};\n"
                          "class SlipStore {\n};\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("b/AskBox.h")), "class AskBox : public QDialog {\n};\n"));
        QVERIFY(writeFile(dir.filePath(file), text));
        QString named;
        QCOMPARE(check(dir.path(), &named), flagged ? 1 : 0);
        QCOMPARE(named.contains(file), flagged);
    }

    // The project's own windows hold no write.
    void sourceTreeHasNoWindowWrites()
    {
        QString named;
        QCOMPARE(check(QStringLiteral(VELMAR_SOURCE_DIR), &named), 0);
        QVERIFY2(named.isEmpty(), qPrintable(named));
    }
};

QTEST_GUILESS_MAIN(tst_windowWrites)
#include "tst_windowWrites.moc"
