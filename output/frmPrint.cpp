#include "output/frmPrint.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "dialogs/Dialogs.h"
#include "output/InvoicePrintLog.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/WindowRegistry.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The viewer's name in the window registry.
const QString kViewer = QStringLiteral("frmPrint");

} // namespace

// ---- page view ----

ReportPageView::ReportPageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Viewer"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::gray);
    setPalette(p);
}

void ReportPageView::setReport(std::shared_ptr<Report> report)
{
    m_report = std::move(report);
    m_page = 0;
    updateSize();
    update();
}

void ReportPageView::setPage(int page)
{
    m_page = page;
    update();
}

void ReportPageView::setZoom(int percent)
{
    m_zoom = qBound(10, percent, 400);
    updateSize();
    update();
}

void ReportPageView::updateSize()
{
    QSizeF twips = m_report ? m_report->pageSizeTwips() : QSizeF(11906, 16838);
    // 1440 twips per inch, shown at 96 pixels per inch at 100 percent.
    const double scale = 96.0 / 1440.0 * m_zoom / 100.0;
    setFixedSize(int(twips.width() * scale) + 20, int(twips.height() * scale) + 20);
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    if (!m_report || m_page < 0 || m_page >= m_report->pageCount())
        return;
    QPainter painter(this);
    const QRectF target(10, 10, width() - 20, height() - 20);
    painter.fillRect(target, Qt::white);
    m_report->paintPage(painter, m_page, target);
}

// ---- window ----

frmPrint::frmPrint(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Report"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(632, 328);  // 9480 x 4920 twips

    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        return b;
    };
    m_first = button("cmdFirst", QStringLiteral("|<"));
    m_prev = button("cmdPrev", QStringLiteral("<"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    m_next = button("cmdNext", QStringLiteral(">"));
    m_last = button("cmdLast", QStringLiteral(">|"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cboZoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoom->addItem(QString::number(z) + QLatin1Char('%'), z);
    m_zoom->setCurrentIndex(2);
    bar->addWidget(m_zoom);
    m_print = button("cmdPrint", QStringLiteral("Print"));
    m_export = button("cmdExport", QStringLiteral("Export"));
    bar->addStretch();

    m_view = new ReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrViewer"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);

    auto *skin = new QLabel(this);
    skin->setObjectName(QStringLiteral("SkinLabel1"));
    skin->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { goToPage(0); });
    connect(m_prev, &QPushButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { goToPage(pageCount() - 1); });
    connect(m_zoom, &QComboBox::activated, this,
            [this](int index) { setZoom(m_zoom->itemData(index).toInt()); });
    connect(m_print, &QPushButton::clicked, this, &frmPrint::printReport);
    connect(m_export, &QPushButton::clicked, this, &frmPrint::exportReport);
    updateNavigation();
}

void frmPrint::showReport(std::shared_ptr<Report> report, const QString &tag, const QString &caption)
{
    Tag = tag;
    m_conn = app().gConn;
    if (!caption.isEmpty())
        setWindowTitle(caption);
    m_report = std::move(report);
    m_view->setReport(m_report);
    m_view->setZoom(zoom());
    m_scroll->show();
    updateNavigation();
    // The registry's viewer is shown in the workspace, in front, active and
    // maximized. The page area takes the keyboard focus: a main window that
    // gets the focus back (another program, a box closing) then gives it to
    // the viewer again, not to the first box of the window printed from,
    // which would come back over the viewer.
    if (app().windows().instanceOf(kViewer) == this) {
        app().windows().open(kViewer);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
        m_scroll->setFocus(Qt::OtherFocusReason);
        return;
    }
    showMaximized();
    raise();
    activateWindow();
    m_scroll->setFocus(Qt::OtherFocusReason);
}

int frmPrint::currentPage() const { return m_view->page(); }

int frmPrint::pageCount() const { return m_report ? m_report->pageCount() : 0; }

int frmPrint::zoom() const { return m_view->zoom(); }

void frmPrint::setZoom(int percent)
{
    m_view->setZoom(percent);
    const int index = m_zoom->findData(m_view->zoom());
    if (index >= 0)
        m_zoom->setCurrentIndex(index);
}

void frmPrint::goToPage(int page)
{
    const int count = pageCount();
    if (count == 0)
        return;
    m_view->setPage(qBound(0, page, count - 1));
    updateNavigation();
}

void frmPrint::updateNavigation()
{
    const int count = pageCount();
    const int page = currentPage();
    m_pageLabel->setText(count ? QStringLiteral("%1 / %2").arg(page + 1).arg(count) : QString());
    m_first->setEnabled(page > 0);
    m_prev->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < count);
    m_last->setEnabled(page + 1 < count);
    m_print->setEnabled(m_report != nullptr);
    m_export->setEnabled(m_report != nullptr);
}

void frmPrint::printReport()
{
    if (!m_report)
        return;
    // The tag is read before printing: the report shown cannot change during
    // the print, but keep the log tied to what was on screen when pressed.
    const QString tag = Tag;
    AppContext &ctx = app();
    ReportPrintResult result;
    if (ctx.printers->installed().isEmpty()) {
        // No printer to choose: saved as PDF instead, or the print says why
        // it cannot go.
        result = m_report->printOrSavePdf(ctx.printers.get(), ctx.dialogs.get());
    } else {
        int copies = 1;
        if (!m_report->printerSetup(*ctx.printers, *ctx.dialogs, &copies, QStringLiteral("Print")))
            return;   // cancelled: nothing went to the printer, nothing is logged
        m_view->setZoom(m_view->zoom());   // the paper may have changed
        result = m_report->print(*ctx.printers, QString(), 0, 0, copies);
    }

    if (result.status == ReportPrintResult::Failed) {
        app().dialogs->msgBox(result.error.isEmpty() ? QStringLiteral("The report could not be printed.")
                                                     : result.error,
                              Msg::Exclamation);
        return;
    }
    if (!result.printed())
        return;  // cancelled: nothing went to the printer, nothing is logged
    qint64 regNo = 0;
    const int location = InvoiceLocationOfTag(tag, &regNo);
    if (location != 0)
        LogInvoicePrint(location, 2, regNo, m_conn.get());
}

void frmPrint::exportReport()
{
    if (!m_report)
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Export");
    request.filter = QStringLiteral("PDF|*.pdf|Rich Text|*.rtf");
    int filter = -1;
    QString path = app().dialogs->saveFileAs(request, &filter);
    if (path.isEmpty())
        return;
    // The chosen filter decides the format (a dialog that cannot tell: the
    // typed extension), and the file gets the format's extension when the
    // name lacks it.
    const bool rtf = filter >= 0 ? filter == 1
                                 : QFileInfo(path).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    const QString extension = rtf ? QStringLiteral("rtf") : QStringLiteral("pdf");
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + extension;
    QString error;
    const bool ok = rtf ? m_report->exportRtf(path, &error) : m_report->exportPdf(path, &error);
    if (!ok)
        app().dialogs->msgBox(error.isEmpty() ? QStringLiteral("The report could not be exported.") : error,
                              Msg::Exclamation);
}

// ---- instance and print log ----

frmPrint *frmPrintInstance()
{
    WindowRegistry &windows = app().windows();
    if (!windows.hasWindow(kViewer))
        windows.registerWindow(kViewer, [] { return new frmPrint; });
    return windows.takeAs<frmPrint>(kViewer);
}

frmPrint *frmPrintIfOpen()
{
    return qobject_cast<frmPrint *>(app().windows().instanceOf(kViewer));
}

int InvoiceLocationOfTag(const QString &tag, qint64 *regNo)
{
    int location = 0;
    if (tag.left(8) == QLatin1String("Invoice "))
        location = 1;
    else if (tag.left(8) == QLatin1String("Invoice1"))
        location = 2;
    if (location && regNo) {
        // The stay key: up to 10 characters from the tenth, as a number
        // rounded to a whole one (0 when it is not a number).
        const double value = Val(tag.mid(9, 10));
        *regNo = std::isfinite(value) ? qint64(std::nearbyint(value)) : 0;
    }
    return location;
}

bool LogInvoicePrint(int location, int mode, qint64 regNo, Connection *connection)
{
    AppContext &ctx = app();
    Connection *conn = connection ? connection : ctx.gConn.get();
    if (!conn) {
        ShowErrorBox(DbError::UnspecifiedError, QStringLiteral("  "), QStringLiteral("No database is open."));
        return false;
    }
    const QDateTime now = ctx.now();
    const QTime time(now.time().hour(), now.time().minute());
    DbError error;
    if (!InvoicePrintLog::write(*conn, {now.date(), time, ctx.gUserId, location, mode, regNo}, &error)) {
        ShowErrorBox(error.number, QStringLiteral("  "), error.description);
        return false;
    }
    return true;
}
