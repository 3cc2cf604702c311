#pragma once
// An error of the database layer: a number the windows show, the database's
// own description, and whether the data source could not be opened at all.

#include <QString>

struct DbError {
    enum Kind {
        None,
        // The data source is unknown, its file is missing or is not a
        // database, or the server cannot be reached. The login offers the
        // data-file choice exactly in this case.
        CannotOpen,
        // The connection to the database server was lost during the work:
        // the server cannot be reached now, or it was reached again but the
        // write in flight (its transaction) was lost. Nothing of it was saved.
        ConnectionLost,
        Other
    };

    // Number of a data source that cannot be opened ("unspecified error").
    static constexpr int UnspecifiedError = -2147467259;
    // Number of a failing statement (errors in the command text, refused
    // writes).
    static constexpr int CommandError = -2147217900;
    // Number of an operation that needs a current row when there is none.
    static constexpr int NoCurrentRow = 3021;
    // Number of a field name or position the result set does not have.
    static constexpr int ItemNotFound = 3265;
    // Number of a bad argument (criterion, sort or filter text, bookmark).
    static constexpr int BadArgument = 3001;
    // Number of an operation that a listener of the will-change signal
    // cancelled.
    static constexpr int Cancelled = 3712;
    // Number of a value that does not fit its field (not a number, not a
    // date, text too long).
    static constexpr int TypeMismatch = -2147217913;
    // Number of an operation not allowed in the result set's state.
    static constexpr int NotAllowed = 3219;

    int number = 0;
    QString description;
    Kind kind = None;
    // The server's id of a transaction whose COMMIT went out but whose answer
    // was lost while the server could not be reached again: it may be saved
    // or not (Connection::commitFate tells once the server is back). 0 for
    // every other error.
    qint64 commitId = 0;

    bool isError() const { return kind != None; }
    bool cannotOpen() const { return kind == CannotOpen; }
    bool connectionLost() const { return kind == ConnectionLost; }
    // A change that may have been saved: look before saving it again.
    bool commitUncertain() const { return kind == ConnectionLost && commitId != 0; }

    static DbError cannotOpenError(const QString &description)
    {
        return DbError{UnspecifiedError, description, CannotOpen};
    }
    static DbError connectionLostError(const QString &description)
    {
        return DbError{UnspecifiedError, description, ConnectionLost};
    }
    static DbError other(int number, const QString &description)
    {
        return DbError{number, description, Other};
    }
};
