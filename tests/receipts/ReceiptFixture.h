#pragma once
// What the receipt window tests share: counting a table's rows, choosing in
// a party list as a user does, and typing over a box.

#include "BoundCombo.h"
#include "CompanyRows.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

inline int count(const char *table)
{
    return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
}

inline void choose(BoundCombo *cmb, int row)
{
    cmb->setFocus();
    if (!cmb->view()->isVisible())
        cmb->showPopup();
    QTRY_VERIFY(cmb->view()->isVisible());
    cmb->view()->setCurrentIndex(cmb->view()->model()->index(row, 0));
    QTest::keyClick(cmb->view(), Qt::Key_Return);
    QTRY_VERIFY(!cmb->view()->isVisible());
}

inline void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}
