// The hotel's options as read from section "Options" of the settings file:
// each key missing, empty, typical and odd, decided once by the reader
// (switches by their leading number and their own rule, the check-out hour
// and the last-day window as what the check-out works with, texts as
// written); the restaurant databases' connection strings.

#include "rules/HotelOptions.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

using Getter = std::function<QVariant(const HotelOptions &)>;

// Each key with what the reader made of it. The last-day window is its
// minutes, or null when there is none; the check-out hour its text.
const QList<QPair<QString, Getter>> &fields()
{
    static const QList<QPair<QString, Getter>> all = [] {
        QList<QPair<QString, Getter>> list = {
            {"CheckOutTime", [](const HotelOptions &o) { return QVariant(o.checkOutTime.text); }},
            {"LastDayHours",
             [](const HotelOptions &o) { return o.lastDayMinutes ? QVariant(*o.lastDayMinutes) : QVariant(); }},
            {"EPABXFile", [](const HotelOptions &o) { return QVariant(o.epabxFile); }},
            {"TelAddPerc", [](const HotelOptions &o) { return QVariant(o.telAddPerc); }},
            {"TelAddLPerc", [](const HotelOptions &o) { return QVariant(o.telAddLPerc); }},
        };
        for (const HotelOptions::Switch &s : HotelOptions::Switches()) {
            const auto field = s.field;
            list.append({QString::fromLatin1(s.key), [field](const HotelOptions &o) { return QVariant(o.*field); }});
        }
        return list;
    }();
    return all;
}

QVariant fieldOf(const HotelOptions &o, const QString &key)
{
    for (const auto &[name, get] : fields())
        if (name == key)
            return get(o);
    qFatal("no option %s", qPrintable(key));
}

// What a key missing from the file gives.
QVariant nothing(const QString &key)
{
    if (key == "LastDayHours")
        return QVariant();
    if (QStringList{"CheckOutTime", "EPABXFile", "TelAddPerc", "TelAddLPerc"}.contains(key))
        return QVariant(QString());
    return QVariant(false);
}

} // namespace

class tst_HotelOptions : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // The settings file holding exactly `text`.
    IniFile fileOf(const QByteArray &text)
    {
        const QString path = dir.filePath("Velmar.ini");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        f.write(text);
        f.close();
        return IniFile(path);
    }
    HotelOptions readFrom(const QByteArray &text) { return HotelOptions::Read(fileOf(text)); }

private slots:
    // Missing and empty: every switch off, no last-day window, the hour of
    // each stay's check-in, every text empty (the other keys of the file
    // play no part).
    void missingAndEmpty()
    {
        const HotelOptions none = readFrom("[System]\r\nSysPath=C:\\x.mdb\r\n");
        QByteArray emptyLines = "[Options]\r\n";
        for (const auto &field : fields())
            emptyLines += field.first.toLatin1() + "=\r\n";
        const HotelOptions empty = readFrom(emptyLines);
        for (const auto &[key, get] : fields()) {
            QCOMPARE(get(none), nothing(key));
            QCOMPARE(get(empty), nothing(key));
        }
        for (const HotelOptions &o : {none, empty}) {
            QVERIFY(o.checkOutTime.fromCheckIn());
            QVERIFY(o.checkOutTime.isValid());
            QCOMPARE(o.checkOutTime.hourFor(QTime(15, 40)), QTime(15, 40));
        }
    }

    void values_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("written");   // the text after "="
        QTest::addColumn<QVariant>("expected");

        // Switches: the leading number of the text, and the switch's rule:
        // exactly 1, anything but 0, or (Info) above 0.
        QTest::newRow("RoomStatusAv 1") << "RoomStatusAv" << QByteArray("1") << QVariant(true);
        QTest::newRow("RoomStatusAv 2 (not 1: not ready)") << "RoomStatusAv" << QByteArray("2") << QVariant(false);
        QTest::newRow("RoomStatusAv Yes (no number)") << "RoomStatusAv" << QByteArray("Yes") << QVariant(false);
        QTest::newRow("CapKorvoBeforeCheckOut 1") << "CapKorvoBeforeCheckOut" << QByteArray("1") << QVariant(true);
        QTest::newRow("CapKorvoBeforeCheckOut 0.5 (not 0)")
            << "CapKorvoBeforeCheckOut" << QByteArray("0.5") << QVariant(true);
        QTest::newRow("TaxOnPublish 1") << "TaxOnPublish" << QByteArray("1") << QVariant(true);
        QTest::newRow("TaxOnPublish '1 yes' (reading stops at the letter)")
            << "TaxOnPublish" << QByteArray("1 yes") << QVariant(true);
        QTest::newRow("TaxOnRoomTariff 1") << "TaxOnRoomTariff" << QByteArray("1") << QVariant(true);
        QTest::newRow("TaxOnRoomTariff -1 (not 0)") << "TaxOnRoomTariff" << QByteArray("-1") << QVariant(true);
        QTest::newRow("FixLuxTax 1") << "FixLuxTax" << QByteArray("1") << QVariant(true);
        QTest::newRow("FixLuxTax quoted \"1\"") << "FixLuxTax" << QByteArray("\"1\"") << QVariant(true);
        QTest::newRow("STax_on_ExtBed 1") << "STax_on_ExtBed" << QByteArray("1") << QVariant(true);
        QTest::newRow("STax_on_ExtBed 'on' (no number)") << "STax_on_ExtBed" << QByteArray("on") << QVariant(false);
        QTest::newRow("Round_STax 1") << "Round_STax" << QByteArray("1") << QVariant(true);
        QTest::newRow("Round_STax ' 0 '") << "Round_STax" << QByteArray(" 0 ") << QVariant(false);
        QTest::newRow("RefError 1") << "RefError" << QByteArray("1") << QVariant(true);
        QTest::newRow("RefError 0.0") << "RefError" << QByteArray("0.0") << QVariant(false);
        QTest::newRow("SaveGuestName 1") << "SaveGuestName" << QByteArray("1") << QVariant(true);
        QTest::newRow("SaveGuestName 1.0 (1 as a number)") << "SaveGuestName" << QByteArray("1.0") << QVariant(true);
        QTest::newRow("SaveGuestName 2 (not 1)") << "SaveGuestName" << QByteArray("2") << QVariant(false);
        QTest::newRow("Info 3 (above 0)") << "Info" << QByteArray("3") << QVariant(true);
        QTest::newRow("Info 1e1 (exponent: 10)") << "Info" << QByteArray("1e1") << QVariant(true);
        QTest::newRow("Info -1 (not above 0)") << "Info" << QByteArray("-1") << QVariant(false);
        QTest::newRow("ShowOnlyLaundry 1") << "ShowOnlyLaundry" << QByteArray("1") << QVariant(true);
        QTest::newRow("ShowOnlyLaundry 11 (not 1)") << "ShowOnlyLaundry" << QByteArray("11") << QVariant(false);
        QTest::newRow("EPABXLockSupport 1") << "EPABXLockSupport" << QByteArray("1") << QVariant(true);
        QTest::newRow("EPABXLockSupport '1 000' (blanks between digits skipped)")
            << "EPABXLockSupport" << QByteArray("1 000") << QVariant(true);
        QTest::newRow("EPABXLockSupport '0 1' (blanks between digits skipped: 1)")
            << "EPABXLockSupport" << QByteArray("0 1") << QVariant(true);

        // The check-out hour keeps its text for the messages.
        QTest::newRow("CheckOutTime 12:00") << "CheckOutTime" << QByteArray("12:00") << QVariant(QString("12:00"));
        QTest::newRow("CheckOutTime blanks around") << "CheckOutTime" << QByteArray("  11:30  ")
                                                    << QVariant(QString("11:30"));
        QTest::newRow("CheckOutTime noon") << "CheckOutTime" << QByteArray("noon") << QVariant(QString("noon"));

        // The last-day window in minutes, a fraction of an hour counted as
        // minutes; none unless the number is above 0.
        QTest::newRow("LastDayHours 3") << "LastDayHours" << QByteArray("3") << QVariant(180);
        QTest::newRow("LastDayHours 1.5") << "LastDayHours" << QByteArray("1.5") << QVariant(90);
        QTest::newRow("LastDayHours 0.25") << "LastDayHours" << QByteArray("0.25") << QVariant(15);
        QTest::newRow("LastDayHours 2.01 (to whole minutes)") << "LastDayHours" << QByteArray("2.01") << QVariant(121);
        QTest::newRow("LastDayHours 0.001 (a window with no time inside)")
            << "LastDayHours" << QByteArray("0.001") << QVariant(0);
        QTest::newRow("LastDayHours 0") << "LastDayHours" << QByteArray("0") << QVariant();
        QTest::newRow("LastDayHours -1") << "LastDayHours" << QByteArray("-1") << QVariant();
        QTest::newRow("LastDayHours 'two hours'") << "LastDayHours" << QByteArray("two hours") << QVariant();

        // Texts: as written, without the blanks and quotes around them.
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
                QCOMPARE(get(o), nothing(other));
    }

    // The check-out hour: a time of day for every stay, or the stay's own
    // check-in time when blank; a text that is no time is kept and known
    // as not valid, whatever the stay.
    void checkOutHour()
    {
        const CheckOutHourSetting noon = readFrom("[Options]\r\nCheckOutTime=12:00\r\n").checkOutTime;
        QVERIFY(noon.isValid());
        QVERIFY(!noon.fromCheckIn());
        QCOMPARE(noon.hourFor(QTime(15, 0)), QTime(12, 0));
        QCOMPARE(noon.hourFor(QTime()), QTime(12, 0));

        const CheckOutHourSetting word = readFrom("[Options]\r\nCheckOutTime=noon\r\n").checkOutTime;
        QVERIFY(!word.isValid());
        QVERIFY(!word.fromCheckIn());
        QVERIFY(!word.hourFor(QTime(15, 0)).isValid());

        const CheckOutHourSetting blank = CheckOutHourSetting::FromText("   ");
        QVERIFY(blank.fromCheckIn());
        QCOMPARE(blank.hourFor(QTime(9, 5)), QTime(9, 5));
        QVERIFY(!blank.hourFor(QTime()).isValid());
    }

    // Every switch once, under its own key; System Parameters names its
    // check boxes' keys by the fields.
    void switchTable()
    {
        QSet<QString> keys;
        for (const HotelOptions::Switch &s : HotelOptions::Switches()) {
            QVERIFY2(!keys.contains(QString::fromLatin1(s.key)), s.key);
            keys.insert(QString::fromLatin1(s.key));
            QCOMPARE(HotelOptions::KeyOf(s.field), s.key);
            // The one switch written on turns on its field alone.
            const HotelOptions o = readFrom(QByteArray("[Options]\r\n") + s.key + "=1\r\n");
            for (const HotelOptions::Switch &other : HotelOptions::Switches())
                QCOMPARE(o.*other.field, other.field == s.field);
        }
        QCOMPARE(keys.size(), 12);
    }

    // Section and key names match without regard to case; a key of another
    // section is not an option.
    void namesAndSections()
    {
        const HotelOptions o = readFrom("[DataBase]\r\nRoomStatusAv=1\r\nCheckOutTime=09:00\r\n"
                                        "[options]\r\nroomstatusav=1\r\nCHECKOUTTIME=14:00\r\n"
                                        "[System]\r\nTaxOnPublish=1\r\n");
        QVERIFY(o.roomStatusAv);
        QCOMPARE(o.checkOutTime.time, QTime(14, 0));
        QVERIFY(!o.taxOnPublish);
    }

    // The restaurant databases: the four keys in order, "" where missing
    // or empty, texts as written, names without regard to case.
    void restaurantConnections()
    {
        QCOMPARE(RestaurantConnections::Read(fileOf("[Options]\r\nKorvoDSN=x\r\n")),
                 (QStringList{"", "", "", ""}));
        QCOMPARE(RestaurantConnections::Read(fileOf("[Database]\r\nKorvoDSN3=DSN=Bar\r\nKorvoDSN1=\r\n"
                                                    "korvodsn='/srv/korvo.mdb'\r\nKorvoDSN4=never\r\n")),
                 (QStringList{"/srv/korvo.mdb", "", "", "DSN=Bar"}));
    }
};

QTEST_GUILESS_MAIN(tst_HotelOptions)
#include "tst_HotelOptions.moc"
