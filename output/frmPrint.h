#pragma once
// The report viewer window: one per application, showing one report at a
// time with page navigation, zoom, print and export. Printing a bill shown
// by the check-out or bill modification window writes a bill print-log row.

#include "report/Report.h"

#include <QString>
#include <QWidget>
#include <memory>

class Connection;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The painted page area of the viewer.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);
    void setReport(std::shared_ptr<Report> report);
    void setPage(int page);
    void setZoom(int percent);
    int page() const { return m_page; }
    int zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSize();
    std::shared_ptr<Report> m_report;
    int m_page = 0;
    int m_zoom = 100;
};

class frmPrint : public QWidget {
    Q_OBJECT
public:
    explicit frmPrint(QWidget *parent = nullptr);

    // The print-log key: "Invoice -<stay>" (check-out bill), "Invoice1-<stay>"
    // (modified bill), "Check-In -<stay>", "" for everything else.
    QString Tag;

    // Shows a report with its tag; every showing replaces the tag, so a
    // report never inherits the tag of a bill shown before it. A non-empty
    // caption replaces the window's caption. The bill's print is logged into
    // the company the bill was shown from, whatever login came since.
    void showReport(std::shared_ptr<Report> report, const QString &tag,
                    const QString &caption = QString());

    std::shared_ptr<Report> report() const { return m_report; }
    int currentPage() const;     // 0-based
    int pageCount() const;
    int zoom() const;
    void setZoom(int percent);
    void goToPage(int page);

public slots:
    // The print button: the printer set-up (printer, paper, orientation,
    // copies), then the print through the context's printers; logs a bill
    // print when the print went to the printer and the tag names a bill.
    void printReport();
    // The export button: PDF or rich text, file chosen through the dialogs.
    void exportReport();

private:
    void updateNavigation();

    std::shared_ptr<Report> m_report;
    // The company database the report was shown from.
    std::shared_ptr<Connection> m_conn;
    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoom = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
    QPushButton *m_print = nullptr, *m_export = nullptr;
};

// The single viewer window, kept by the context's window registry as
// "frmPrint": created on first use (hidden, in the workspace), reused while
// open, discarded when closed. Null when there is no workspace yet.
frmPrint *frmPrintInstance();
// The viewer window when one is open, else null; never creates one.
frmPrint *frmPrintIfOpen();

// Writes one bill print-log row: today, now (hours and minutes), the
// logged-in user, location (1 check-out bill, 2 modified bill), mode
// (1 printed directly, 2 printed from the viewer) and the stay key, into the
// given company database (the logged-in one when none is given). An error is
// shown as a box ("number  description"); gives whether the row was written.
bool LogInvoicePrint(int location, int mode, qint64 regNo, Connection *connection = nullptr);

// The bill print-log location a viewer tag stands for (1, 2, or 0 for none)
// and its stay key.
int InvoiceLocationOfTag(const QString &tag, qint64 *regNo);
