#pragma once
// The room board's writes to the rooms' flags (roommast.flag: 'O' occupied,
// 'N' not ready, 'M' under maintenance, 'R' reserved, empty available).

#include "db/DbError.h"

#include <QString>

class Connection;

class RoomFlags {
public:
    explicit RoomFlags(Connection &connection);

    // Makes the rooms with an open stay exactly the occupied ones, in one
    // transaction, so that no other terminal reads an occupied room as
    // available in between.
    bool repair(DbError *error);
    // Gives room `rocode` the flag.
    bool set(qint64 rocode, const QString &flag, DbError *error);

private:
    Connection &m_conn;
};
