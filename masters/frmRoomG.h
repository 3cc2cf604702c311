#pragma once
// Room group master: the room groups (table rgroup). Codes 2 and below are
// reserved and cannot be deleted, nor can a group rooms or bookings use.

#include "masters/EntryForm.h"

class frmRoomG : public EntryForm {
    Q_OBJECT
public:
    explicit frmRoomG(QWidget *parent = nullptr);

    static EntryFormParams parameters();

protected:
    bool deleteAllowed() override;
};
