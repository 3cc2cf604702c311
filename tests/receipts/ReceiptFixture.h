#pragma once
// What the receipt window tests share: counting a table's rows, choosing in
// a party list as a user does, typing over a box, and the text of a printed
// PDF (poppler's pdftotext, blanks collapsed).

#include "fixtures/CompanyRows.h"
#include "ui/BoundCombo.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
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

inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    QString t = QString::fromUtf8(p.readAllStandardOutput());
    return t.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}
