/*
 * Builds the check-in card report from resources compiled into the library: the layout, its
 * default picture, the card query, and a Report that puts each stay's own photo on its card.
 * CheckInCardSql joins each stay to its debtor and room, and ReadcrCheckInData reads those rows as
 * table "checkin". MakecrCheckInReport hands the rows to a Report over the layout, with a format
 * hook on "Section12" that swaps "picPhoto" for the file in the row's PhotoPath. Both resource
 * readers call initResources first, so the ":/" paths resolve.
 */
#include "frontdesk/crCheckIn.h"

#include "output/PrintReportFile.h"
#include "report/Report.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The layout and its picture are compiled into this static library.
static void initResources() { Q_INIT_RESOURCE(crCheckIn); }

namespace {

// Qt resource paths. They resolve only after initResources has registered this library's
// resources.
const char *const kLayoutResource = ":/frontdesk/crCheckIn.rpt";
const char *const kPictureResource = ":/frontdesk/crCheckInPhoto.png";

} // namespace

ReportLayout crCheckInLayout()
{
    initResources();
    ReportLayout layout;
    QFile f(QString::fromLatin1(kLayoutResource));
    QString error;
    // A built-in resource: failing to read it is a build fault.
    if (!f.open(QIODevice::ReadOnly) || !layout.fromXml(QString::fromUtf8(f.readAll()), &error))
        qFatal("crCheckIn layout: %s", qPrintable(error));
    return layout;
}

QImage crCheckInDefaultPicture()
{
    initResources();
    // QImage built from a path is null when the resource cannot be read or decoded, so a caller
    // gets an empty image and no message.
    return QImage(QString::fromLatin1(kPictureResource));
}

QString CheckInCardSql(const QString &condition)
{
    QString sql = QStringLiteral(
        "SELECT checkin.CInCode, customer.cuname, checkin.RegNo, checkin.Cdate AS ArrivalDate, "
        "checkin.CTime AS ArrivalTime, checkin.Coutdate AS DepDate, checkin.CoutTime AS DepTime, "
        "checkin.persons, roommast.RoName, checkin.rate AS Tariff, checkin.disc, checkin.fdisc, "
        "checkin.lt AS LTax, checkin.eb AS ExtraBed, checkin.cname AS GuestName, checkin.cadd, "
        "checkin.ccity, checkin.Remark, checkin.PhotoPath "
        "FROM checkin, customer, roommast "
        "WHERE checkin.customer = customer.cucode AND checkin.roomno = roommast.rocode ");
    // The base text ends in a space, so both branches join cleanly. With condition
    // "checkin.CInCode = 5" the select reads "... = roommast.rocode AND checkin.CInCode = 5 ORDER
    // BY ...". Without one, ORDER BY follows the join directly.
    if (!condition.isEmpty())
        sql += QStringLiteral("AND ") + condition + QLatin1Char(' ');
    return sql + QStringLiteral("ORDER BY checkin.CInCode, checkin.Cdate");
}

bool ReadcrCheckInData(ReportData *data)
{
    // No condition, so every stay is read. Because the joins are inner joins, a stay whose
    // customer or roomno matches no row is left out.
    return ReadDocumentData(CheckInCardSql(), {}, QStringLiteral("checkin"), data);
}

std::unique_ptr<Report> MakecrCheckInReport(const ReportData &data)
{
    auto report = std::make_unique<Report>(crCheckInLayout());
    report->setData(data);
    report->setClock(&app().clock());
    // The folder is copied into the hook's capture, so each card resolves relative paths against
    // the same folder the report was made with.
    const QString programDir = app().programDir;
    report->setSectionFormatHook(QStringLiteral("Section12"), [programDir](ReportSection &section,
                                                                           const ReportRowView &row) {
        ReportObject *picture = section.object(QStringLiteral("picPhoto"));
        // A layout without "picPhoto" leaves the section as the layout draws it.
        if (!picture)
            return;
        // This card's picture replaces the layout's own, also when empty.
        picture->file.clear();
        // The picture is emptied before any test, so every early return below leaves an empty
        // picture rather than the previous card's photo.
        picture->image = QImage();
        const QString path = row.value(QStringLiteral("PhotoPath")).toString().trimmed();
        if (path.isEmpty())
            return;
        // For example, "photos/g1.png" becomes that name under programDir, while an absolute path
        // is used as typed.
        const QString file = QFileInfo(path).isAbsolute() ? path : QDir(programDir).filePath(path);
        const QImage image(file);
        // A missing or unreadable file names the path as stored, then returns with the picture
        // still empty, and the report carries on with the next card.
        if (image.isNull()) {
            ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "),
                         QStringLiteral("The photo \"%1\" cannot be loaded.").arg(path));
            return;
        }
        picture->image = image;
    });
    return report;
}
