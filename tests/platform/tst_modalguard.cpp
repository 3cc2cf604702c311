// The test fixtures' guard against unexpected modal widgets: a box opened
// with exec() fails the test that opened it, is closed so the test ends, and
// leaves the other tests alone. The boxes are opened in a child run of this
// program, whose QtTest report and exit code are checked here.

#include "fixtures/ModalGuard.h"

#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>

namespace {

const char childSwitch[] = "--modal-guard-child";

} // namespace

// Run in the child: each function's verdict comes from the guard alone.
class ModalGuardChild : public QObject {
    Q_OBJECT
private slots:
    void init() { guard = std::make_unique<ModalGuard>(); }
    void cleanup() { guard.reset(); }

    void messageBox()
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Room Master"), QStringLiteral("Rate is missing"));
        box.exec();
        QCOMPARE(guard->found, QStringList{QStringLiteral("QMessageBox \"Room Master\": Rate is missing")});
    }
    void staticQuestion()
    {
        const auto answer = QMessageBox::question(nullptr, QStringLiteral("Delete"), QStringLiteral("Delete room 101?"));
        QVERIFY(answer != QMessageBox::Yes);
    }
    void dialog()
    {
        QDialog d;
        d.setWindowTitle(QStringLiteral("Printer set-up"));
        QCOMPARE(d.exec(), int(QDialog::Rejected));
    }
    void noBox()
    {
        QWidget w;
        w.show();
        QTest::qWait(100);
        QVERIFY(guard->found.isEmpty());
    }

private:
    std::unique_ptr<ModalGuard> guard;
};

class tst_ModalGuard : public QObject {
    Q_OBJECT
private slots:
    void failsTheTestThatOpenedTheBox()
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childSwitch)});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAll());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // QtTest's exit code is the number of failed tests.
        QVERIFY2(child.exitCode() == 3, qPrintable(out));

        const QStringList lines = out.split(QLatin1Char('\n'));
        auto verdict = [&](const QString &test) {
            for (const QString &l : lines)
                if ((l.startsWith(QStringLiteral("PASS")) || l.startsWith(QStringLiteral("FAIL")))
                    && l.contains(QStringLiteral("ModalGuardChild::%1()").arg(test)))
                    return l.simplified();
            return QString();
        };
        QCOMPARE(verdict("messageBox"),
                 QString("FAIL! : ModalGuardChild::messageBox() unexpected modal widget: "
                         "QMessageBox \"Room Master\": Rate is missing"));
        QCOMPARE(verdict("staticQuestion"),
                 QString("FAIL! : ModalGuardChild::staticQuestion() unexpected modal widget: "
                         "QMessageBox \"Delete\": Delete room 101?"));
        QCOMPARE(verdict("dialog"),
                 QString("FAIL! : ModalGuardChild::dialog() unexpected modal widget: QDialog \"Printer set-up\""));
        QCOMPARE(verdict("noBox"), QString("PASS : ModalGuardChild::noBox()"));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], childSwitch) == 0) {
        ModalGuardChild child;
        return QTest::qExec(&child, QStringList{QString::fromLocal8Bit(argv[0])});
    }
    tst_ModalGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_modalguard.moc"
