#pragma once
// The summary grid preview window: the twin of the grid preview for
// summaries, with a Close button, F5 to filter and F6 to clear the filter.
// Its drill-down opens no window: for a daily or date-wise summary it hands
// the row's day to the next report form the user opens.

#include "PreviewApi.h"

class QPushButton;

class frmprv1 : public GridPreview {
    Q_OBJECT
public:
    explicit frmprv1(QWidget *parent = nullptr);

    static QList<int> totalsOf(const QString &title);
    QList<int> totalledFieldsFor(const QString &title) const override { return totalsOf(title); }

    // "Daily Summary" / "Date wise Summary": the first cell read as a date
    // becomes gFromDate and gToDate, and gDateOk is set.
    void drillDown() override;

private:
    QPushButton *m_exit = nullptr;
};
