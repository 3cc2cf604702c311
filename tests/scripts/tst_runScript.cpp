// run.sh builds an optimised program in its own build folder (the test
// build, a debug build in build/, stays as it is), lays out the program
// folder and starts the program there with the arguments given. CMake and the
// virtual display are stand-ins here that note how they were called; the
// database tool is the real one, so the program folder is really laid out.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

bool writeScript(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text);
    f.close();
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QStringList lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_runScript : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString path(const QString &name) const { return QDir(dir->path()).filePath(name); }

    // A PATH whose cmake notes its arguments and, when building, puts a
    // program that notes how it was started and the real database tool into
    // the build folder's bin; xvfb-run runs the program it is given.
    QProcessEnvironment stubs()
    {
        QDir(dir->path()).mkpath(QStringLiteral("stubs"));
        const QByteArray cmake = "#!/usr/bin/env bash\n"
                                 "echo \"$*\" >> '" + path("cmake.log").toUtf8() + "'\n"
                                 "if [ \"$1\" = --build ]; then\n"
                                 "  mkdir -p \"$2/bin\"\n"
                                 "  printf '#!/usr/bin/env bash\\necho \"$PWD $*\" > \"%s\"\\n' '"
                                 + path("started.log").toUtf8() + "' > \"$2/bin/velmar\"\n"
                                 "  chmod +x \"$2/bin/velmar\"\n"
                                 "  cp '" VELMAR_DB_TOOL "' \"$2/bin/velmar-db\"\n"
                                 "fi\n";
        const QByteArray xvfb = "#!/usr/bin/env bash\n"
                                "echo \"$*\" > '" + path("xvfb.log").toUtf8() + "'\n"
                                "while [ \"${1#-}\" != \"$1\" ]; do [ \"$1\" = -s ] && shift; shift; done\n"
                                "exec \"$@\"\n";
        if (!writeScript(path(QStringLiteral("stubs/cmake")), cmake)
            || !writeScript(path(QStringLiteral("stubs/xvfb-run")), xvfb))
            qWarning("cannot write the stand-ins");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), path(QStringLiteral("stubs")) + QLatin1Char(':') + env.value("PATH"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("VELMAR_BUILD_DIR"));
        env.remove(QStringLiteral("VELMAR_BUILD_TYPE"));
        return env;
    }

    int run(const QString &script, const QStringList &args, const QProcessEnvironment &env)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral(VELMAR_SOURCE_DIR "/") + script} + args);
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void runBuildsOptimisedInItsOwnFolder()
    {
        QProcessEnvironment env = stubs();
        env.insert(QStringLiteral("VELMAR_SKIP_DEPS"), QStringLiteral("1"));
        env.insert(QStringLiteral("VELMAR_RUN_BUILD_DIR"), path(QStringLiteral("build-run")));
        env.insert(QStringLiteral("VELMAR_PROGRAM_DIR"), path(QStringLiteral("program")));
        QCOMPARE(run(QStringLiteral("run.sh"), {QStringLiteral("--one"), QStringLiteral("two words")}, env), 0);

        // Configured as RelWithDebInfo in its own folder; only the program
        // and the database tool built.
        const QStringList cmake = lines(path(QStringLiteral("cmake.log")));
        QCOMPARE(cmake.size(), 2);
        QCOMPARE(cmake[0], QStringLiteral("-S %1 -B %2 -DCMAKE_BUILD_TYPE=RelWithDebInfo")
                               .arg(QStringLiteral(VELMAR_SOURCE_DIR), path(QStringLiteral("build-run"))));
        QVERIFY2(cmake[1].startsWith(QStringLiteral("--build %1 ").arg(path(QStringLiteral("build-run")))),
                 qPrintable(cmake[1]));
        QVERIFY2(cmake[1].endsWith(QStringLiteral("--target velmar --target velmar-db")), qPrintable(cmake[1]));

        // The program folder laid out, the program started there on a
        // virtual display (none is set) with the arguments.
        for (const char *f : {"velmar", "Velmar.ini", "Company.mdb", "VELMarData.mdb", "DataSources.ini", "Bill.rpt",
                              "skins/Default.skn"})
            QVERIFY2(QFileInfo::exists(path(QStringLiteral("program/")) + QLatin1String(f)), f);
        QVERIFY(QFileInfo::exists(path(QStringLiteral("xvfb.log"))));
        QCOMPARE(lines(path(QStringLiteral("started.log"))),
                 QStringList{path(QStringLiteral("program")) + QStringLiteral(" --one two words")});
    }

    // The builds the tests use stay debug builds (assertions on).
    void testBuildStaysDebug()
    {
        QProcessEnvironment env = stubs();
        env.insert(QStringLiteral("VELMAR_BUILD_DIR"), path(QStringLiteral("build")));
        QCOMPARE(run(QStringLiteral("scripts/build.sh"), {}, env), 0);
        const QStringList cmake = lines(path(QStringLiteral("cmake.log")));
        QVERIFY(!cmake.isEmpty());
        QCOMPARE(cmake.last().section(QLatin1Char(' '), 0, 0), QStringLiteral("--build"));
        QCOMPARE(cmake.first(), QStringLiteral("-S %1 -B %2 -DCMAKE_BUILD_TYPE=Debug")
                                    .arg(QStringLiteral(VELMAR_SOURCE_DIR), path(QStringLiteral("build"))));
    }
};

QTEST_MAIN(tst_runScript)
#include "tst_runScript.moc"
