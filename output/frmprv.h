#pragma once
// The grid preview window: the rows of one report with a blank row and a
// totals row, sorted by a column click, filtered with F8, the filter cleared
// with F9, and a drill-down from a row into the booking check-in window or
// the charge-slip window. A new instance is made for every preview.

#include "output/PreviewApi.h"

class frmprv : public GridPreview {
    Q_OBJECT
public:
    explicit frmprv(QWidget *parent = nullptr);

    // The fields (0-based) each title totals; none for any other title.
    static QList<int> totalsOf(const QString &title);
    QList<int> totalledFieldsFor(const QString &title) const override { return totalsOf(title); }
    // Outstanding bills: a bill's amounts count once however many receipts
    // list it (key: stay and bill number).
    TotalsOncePerKey totalsOncePerKeyFor(const QString &title) const override;

    // Advance booking: the booking check-in window gets the row's key as its
    // Tag. Daily transactions / register: the charge-slip window opens on the
    // row's charge unless that charge is already billed ("C").
    void drillDown() override;

    // As tall as the screen the window is on, less 3000 twips.
    QSize shownSize() const override;
};
