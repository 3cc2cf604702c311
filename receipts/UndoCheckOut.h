#pragma once
// Undoing a check-out, and the lookup of a billed stay that the undo, the
// bill modification and the old-bill reprint share.
//
// The undo runs in one transaction under the bill posting's numbering lock,
// so an undo and a posting on two terminals take turns: the bill lines are
// copied to DelCheckOut under a new UndoNo (max + 1, one number for all the
// lines of one undo) and removed; the stay is opened again with who undid
// it, when, and the undone bill's date, time and number; its charges and its
// room are opened again. A bill exported to the accounts, or held by an
// export that has not ended (ExportClaims.h), is refused. A refusal or an
// error leaves everything as it was.

#include "db/DbError.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class Connection;

// Where a stay's bill is read from: the posted lines (`checkout`) or the
// copy archived by the latest undo (`DelCheckOut`, highest UndoNo).
enum class BillSource { Posted, Archived };

struct BilledStay {
    qint64 key = 0;          // checkin.CInCode
    QDate cdate;
    QTime ctime;
    QString guestName;       // checkin.cname
    QString roomName;        // roommast.Roname
    QDate coutDate;
    QTime coutTime;
    qint64 billNo = 0;
    int days = 0;
    double advance = 0;      // the bill's disc
    QVariant customer;       // checkin.customer ("Credit To")
    qint64 undoNo = 0;       // Archived: the copy shown
};

enum class StayLookup {
    Empty,        // no Reg No. typed
    NotFound,     // "Register No. not found in Check-In..."
    NotBilled,    // "Guest not Checked-Out.."
    Found,
    Failed        // a database error; the text says it
};

// Finds the stay by its registration number (text, blanks around ignored)
// and the header of its bill from the source; from the archive, the copy of
// the undo `undoNo` when it is above 0, else the latest. The stay's key is
// set from NotBilled on, so the caller may say which stay it was.
StayLookup FindBilledStay(Connection &conn, const QString &regNo, BillSource source, BilledStay *stay,
                          QString *error = nullptr, qint64 undoNo = 0);

// The undo numbers of the stay's archived copies, newest first.
bool ArchivedCopies(Connection &conn, qint64 stayKey, QList<qint64> *undoNos, QString *error = nullptr);

// The messages of a lookup that found no bill.
QString StayLookupMessage(StayLookup outcome);

struct UndoRequest {
    qint64 stayKey = 0;      // the stay of a successful lookup; 0: none
    QString billNoText;      // "Bill No."
    QString checkOutDate;    // "Date", dd/MM/yyyy
    QString checkOutTime;    // "Time", HH:mm
    QString userId;          // written as checkin.username
    QDateTime now;           // written as checkin.ddate, dtime
};

struct UndoResult {
    enum Outcome {
        Undone,
        NoStay,         // no stay loaded
        BadInput,       // the bill number, date or time cannot be read
        NotCheckedOut,  // no bill lines (or undone already)
        Posted,         // a line exported to the accounts
        Claimed,        // held by an export that has not ended (ExportClaims.h)
        RoomTaken,      // another open stay holds the room
        NotAllowed,     // the user logged in is gone or may no longer undo a check-out
        Failed          // a database error; nothing written
    };
    Outcome outcome = Failed;
    bool ok() const { return outcome == Undone; }
    QString message;        // the refusal or error to show; the success text when undone
    qint64 undoNo = 0;      // the archive copy's number
    int lineCount = 0;      // lines archived
    // Failed: the database's error; a commit whose answer was lost
    // (DbError::commitUncertain) may have undone it.
    DbError error;
};

// "Credit To" of a checked-out stay: its bill is charged to another party
// (checkin.customer), in one transaction. A bill with a line exported to
// the accounts (Posted, PellanPosted) stays as it was exported, refused
// with the undo's message for it; so does a bill an export holds (a Tally
// voucher being posted or uncertain, lines of an unfinished Pellan batch).
struct CreditToResult {
    enum Outcome {
        Changed,
        NothingChosen,   // no stay loaded or no party chosen
        NotCheckedOut,   // the stay has no bill lines (any more)
        Exported,        // a line exported to the accounts
        Claimed,         // held by an export that has not ended (ExportClaims.h)
        NotAllowed,      // the user logged in is gone or may no longer modify bills
        PartyGone,       // the party chosen was deleted at another terminal
        Failed           // a database error; nothing written
    };
    Outcome outcome = Failed;
    bool ok() const { return outcome == Changed; }
    QString message;     // "Modified succesfully.." when changed
    DbError error;       // Failed: the database's error (as UndoResult's)
};
CreditToResult ChangeCreditTo(Connection &conn, qint64 stayKey, const QVariant &party);

class UndoCheckOut {
public:
    static constexpr const char *DoneText = "Check-Out undone succesfully..";
    static constexpr const char *PostedText = "Cannot Undo Check-Out Entry Posted in Tally...";
    static constexpr const char *ExportedText = "Cannot Undo Check-Out Entry Exported to Pellan...";
    static constexpr const char *NotCheckedOutText = "Guest not Checked-Out..";

    static UndoResult Run(Connection &conn, const UndoRequest &request);
};
