#pragma once
// The check-in card: every stay with its debtor, room, dates, tariff and the
// guest's photo, one card per stay in stay order. The layout is built with
// the application; nothing in the application opens it yet, a window that
// prints it hands it ReadcrCheckInData's rows through MakecrCheckInReport.

#include <QImage>
#include <QString>
#include <memory>

class Report;
class ReportData;
class ReportLayout;

// The layout as built with the application. Its section "Section12" is the
// card, with the picture object "picPhoto" holding a 640 x 480 picture of
// its own.
ReportLayout crCheckInLayout();
// The layout's own picture.
QImage crCheckInDefaultPicture();

// The select of the card's 19 fields from checkin, customer (the stay's
// Credit To) and roommast; `condition` (may be empty) narrows the stays,
// the rows come in CInCode, then Cdate order.
QString CheckInCardSql(const QString &condition = QString());

// Reads every stay's card row from the logged-in connection as report
// table 1 ("checkin"). False with the error box shown when the query fails.
bool ReadcrCheckInData(ReportData *data);

// The card report over the data: each card's picture is the file its
// PhotoPath names (relative paths from the program folder); an empty path
// gives an empty picture; a file that is missing or not a picture gives an
// empty picture and the error box, and the report goes on.
std::unique_ptr<Report> MakecrCheckInReport(const ReportData &data);
