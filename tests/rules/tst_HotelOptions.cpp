// The hotel's options as read from section "Options" of the settings file:
// each key missing, empty, typical and odd, as the rules have always read it
// (switches by their leading number, texts as written).

#include "rules/HotelOptions.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Each key with the field it fills.
const QList<QPair<QString, std::function<QVariant(const HotelOptions &)>>> &fields()
{
    static const QList<QPair<QString, std::function<QVariant(const HotelOptions &)>>> all = {
        {"CheckOutTime", [](const HotelOptions &o) { return QVariant(o.checkOutTime); }},
        {"LastDayHours", [](const HotelOptions &o) { return QVariant(o.lastDayHours); }},
        {"CapKorvoBeforeCheckOut", [](const HotelOptions &o) { return QVariant(o.capKorvoBeforeCheckOut); }},
        {"RoomStatusAv", [](const HotelOptions &o) { return QVariant(o.roomStatusAv); }},
        {"TaxOnPublish", [](const HotelOptions &o) { return QVariant(o.taxOnPublish); }},
        {"TaxOnRoomTariff", [](const HotelOptions &o) { return QVariant(o.taxOnRoomTariff); }},
        {"FixLuxTax", [](const HotelOptions &o) { return QVariant(o.fixLuxTax); }},
        {"STax_on_ExtBed", [](const HotelOptions &o) { return QVariant(o.staxOnExtBed); }},
        {"Round_STax", [](const HotelOptions &o) { return QVariant(o.roundSTax); }},
        {"RefError", [](const HotelOptions &o) { return QVariant(o.refError); }},
        {"SaveGuestName", [](const HotelOptions &o) { return QVariant(o.saveGuestName); }},
        {"Info", [](const HotelOptions &o) { return QVariant(o.info); }},
        {"ShowOnlyLaundry", [](const HotelOptions &o) { return QVariant(o.showOnlyLaundry); }},
        {"EPABXLockSupport", [](const HotelOptions &o) { return QVariant(o.epabxLockSupport); }},
        {"EPABXFile", [](const HotelOptions &o) { return QVariant(o.epabxFile); }},
        {"TelAddPerc", [](const HotelOptions &o) { return QVariant(o.telAddPerc); }},
        {"TelAddLPerc", [](const HotelOptions &o) { return QVariant(o.telAddLPerc); }},
    };
    return all;
}

QVariant fieldOf(const HotelOptions &o, const QString &key)
{
    for (const auto &[name, get] : fields())
        if (name == key)
            return get(o);
    return {};
}

const QStringList textKeys = {"CheckOutTime", "LastDayHours", "EPABXFile", "TelAddPerc", "TelAddLPerc"};

} // namespace

class tst_HotelOptions : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Options read from a settings file holding exactly `text`.
    HotelOptions readFrom(const QByteArray &text)
    {
        const QString path = dir.filePath("Velmar.ini");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        f.write(text);
        f.close();
        return HotelOptions::Read(IniFile(path));
    }

private slots:
    // Missing and empty: every switch is 0 and every text empty, for every
    // key (the other keys of the file play no part).
    void missingAndEmpty()
    {
        const HotelOptions none = readFrom("[System]\r\nSysPath=C:\\x.mdb\r\n");
        QByteArray emptyLines = "[Options]\r\n";
        for (const auto &field : fields())
            emptyLines += field.first.toLatin1() + "=\r\n";
        const HotelOptions empty = readFrom(emptyLines);
        for (const auto &[key, get] : fields()) {
            const QVariant zero = textKeys.contains(key) ? QVariant(QString()) : QVariant(0.0);
            QCOMPARE(get(none), zero);
            QCOMPARE(get(empty), zero);
        }
    }

    void values_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("written");   // the text after "="
        QTest::addColumn<QVariant>("expected");

        // Switches: the leading number of the text.
        QTest::newRow("RoomStatusAv 1") << "RoomStatusAv" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("RoomStatusAv 2 (not 1: not ready)") << "RoomStatusAv" << QByteArray("2") << QVariant(2.0);
        QTest::newRow("RoomStatusAv Yes (no number)") << "RoomStatusAv" << QByteArray("Yes") << QVariant(0.0);
        QTest::newRow("CapKorvoBeforeCheckOut 1") << "CapKorvoBeforeCheckOut" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("CapKorvoBeforeCheckOut 0.5") << "CapKorvoBeforeCheckOut" << QByteArray("0.5") << QVariant(0.5);
        QTest::newRow("TaxOnPublish 1") << "TaxOnPublish" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("TaxOnPublish '1 yes' (reading stops at the letter)")
            << "TaxOnPublish" << QByteArray("1 yes") << QVariant(1.0);
        QTest::newRow("TaxOnRoomTariff 1") << "TaxOnRoomTariff" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("TaxOnRoomTariff -1") << "TaxOnRoomTariff" << QByteArray("-1") << QVariant(-1.0);
        QTest::newRow("FixLuxTax 1") << "FixLuxTax" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("FixLuxTax quoted \"1\"") << "FixLuxTax" << QByteArray("\"1\"") << QVariant(1.0);
        QTest::newRow("STax_on_ExtBed 1") << "STax_on_ExtBed" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("STax_on_ExtBed 'on' (no number)") << "STax_on_ExtBed" << QByteArray("on") << QVariant(0.0);
        QTest::newRow("Round_STax 1") << "Round_STax" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("Round_STax ' 0 '") << "Round_STax" << QByteArray(" 0 ") << QVariant(0.0);
        QTest::newRow("RefError 1") << "RefError" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("SaveGuestName 1") << "SaveGuestName" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("SaveGuestName 1.0 (1 as a number)") << "SaveGuestName" << QByteArray("1.0") << QVariant(1.0);
        QTest::newRow("Info 3") << "Info" << QByteArray("3") << QVariant(3.0);
        QTest::newRow("Info 1e1 (exponent: 10)") << "Info" << QByteArray("1e1") << QVariant(10.0);
        QTest::newRow("ShowOnlyLaundry 1") << "ShowOnlyLaundry" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("ShowOnlyLaundry 11 (not 1)") << "ShowOnlyLaundry" << QByteArray("11") << QVariant(11.0);
        QTest::newRow("EPABXLockSupport 1") << "EPABXLockSupport" << QByteArray("1") << QVariant(1.0);
        QTest::newRow("EPABXLockSupport '1 000' (blanks between digits skipped)")
            << "EPABXLockSupport" << QByteArray("1 000") << QVariant(1000.0);

        // Texts: as written, without the blanks and quotes around them.
        QTest::newRow("CheckOutTime 12:00") << "CheckOutTime" << QByteArray("12:00") << QVariant(QString("12:00"));
        QTest::newRow("CheckOutTime blanks around") << "CheckOutTime" << QByteArray("  11:30  ")
                                                    << QVariant(QString("11:30"));
        QTest::newRow("CheckOutTime noon (not a time: the rule refuses it)")
            << "CheckOutTime" << QByteArray("noon") << QVariant(QString("noon"));
        QTest::newRow("LastDayHours 4") << "LastDayHours" << QByteArray("4") << QVariant(QString("4"));
        QTest::newRow("LastDayHours 'two hours' (the rule reads 0)")
            << "LastDayHours" << QByteArray("two hours") << QVariant(QString("two hours"));
        QTest::newRow("EPABXFile path") << "EPABXFile" << QByteArray("/srv/epabx/calls.mdb")
                                        << QVariant(QString("/srv/epabx/calls.mdb"));
        QTest::newRow("EPABXFile quoted with blanks") << "EPABXFile" << QByteArray("'C:\\EPABX Data\\x.mdb'")
                                                      << QVariant(QString("C:\\EPABX Data\\x.mdb"));
        QTest::newRow("TelAddPerc 10") << "TelAddPerc" << QByteArray("10") << QVariant(QString("10"));
        QTest::newRow("TelAddLPerc 2.5%") << "TelAddLPerc" << QByteArray("2.5%") << QVariant(QString("2.5%"));
    }

    // One key written; it alone changes, the others keep their defaults.
    void values()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, written);
        QFETCH(QVariant, expected);
        const HotelOptions o = readFrom("[Options]\r\n" + key.toLatin1() + "=" + written + "\r\n");
        QCOMPARE(fieldOf(o, key), expected);
        for (const auto &[other, get] : fields())
            if (other != key)
                QCOMPARE(get(o), textKeys.contains(other) ? QVariant(QString()) : QVariant(0.0));
    }

    // Section and key names match without regard to case; a key of another
    // section is not an option.
    void namesAndSections()
    {
        const HotelOptions o = readFrom("[DataBase]\r\nRoomStatusAv=1\r\nCheckOutTime=09:00\r\n"
                                        "[options]\r\nroomstatusav=1\r\nCHECKOUTTIME=14:00\r\n"
                                        "[System]\r\nTaxOnPublish=1\r\n");
        QCOMPARE(o.roomStatusAv, 1.0);
        QCOMPARE(o.checkOutTime, QString("14:00"));
        QCOMPARE(o.taxOnPublish, 0.0);
    }
};

QTEST_GUILESS_MAIN(tst_HotelOptions)
#include "tst_HotelOptions.moc"
