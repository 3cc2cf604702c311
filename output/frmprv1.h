#pragma once
// The summary grid preview window: the twin of the grid preview for
// summaries, with a Close button, F5 to filter and F6 to clear the filter.
// Its drill-down opens no window: for a daily or date-wise summary it gives
// the row's day (dayChosen), which the report form that opened it hands to
// the next report form the user opens.

#include "output/PreviewApi.h"

#include <QDate>

class QPushButton;

class frmprv1 : public GridPreview {
    Q_OBJECT
public:
    explicit frmprv1(QWidget *parent = nullptr);

    static QList<int> totalsOf(const QString &title);
    QList<int> totalledFieldsFor(const QString &title) const override { return totalsOf(title); }

    // "Daily Summary" / "Date wise Summary": the first cell read as a date
    // is given by dayChosen; a cell holding none shows "13 Type mismatch".
    void drillDown() override;

signals:
    void dayChosen(const QDate &day);

private:
    QPushButton *m_exit = nullptr;
};
