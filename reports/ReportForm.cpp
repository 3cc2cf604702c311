/*
 * Provides the shared report window: a fixed-size form laid out in twips, with numbered boxes (0
 * to 3 mail, 4 and 5 dates, 6 and 7 time or form box, 8 upward extra) and a six-button bar. build
 * reads the period from the boxes, or from a run-at-once request kept in the app context, runs the
 * subclass's builder under an hourglass, and keeps its rows and a heading for each output. Preview
 * shows those rows in a grid; print preview, print and email bind rows to a layout object kept per
 * window name or per window. Subclasses hook in through makeBuilder, loadStep, afterBuild and
 * prepareOutput.
 */
#include "reports/ReportForm.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "output/frmprv1.h"
#include "output/PreviewApi.h"
#include "report/Report.h"
#include "report/ReportMail.h"
#include "reports/ReportBuilder.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

namespace {

// The hourglass for a build; the normal pointer returns on every path.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

QFont verdana(double size)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(size);
    return f;
}

// The bar's six buttons stand 1008 twips apart, each 735 wide.
constexpr int kButtonBarWidth = 5040 + 735;

} // namespace

// The form is laid out from the top down: title and rule, an optional row left for the subclass,
// the period boxes, then the time row or form box, extra boxes and the four mail boxes. The button
// frame is pinned to the bottom. The boxes are then filled from the ini file and today's date, and
// any saved printer settings are applied to the layout.
ReportForm::ReportForm(const Setup &setup, QWidget *parent) : QWidget(parent), m_setup(setup)
{
    setObjectName(setup.windowName);
    setWindowTitle(setup.title);
    setAttribute(Qt::WA_DeleteOnClose);
    // At least as wide as the button bar, so its last button (Close) is whole.
    const int formWidth = qMax(setup.widthTwips, kButtonBarWidth);
    setFixedSize(twipsToPixels(formWidth), twipsToPixels(setup.heightTwips));
    useWorkingWindowFrame(this, FirstPlace::TopCentred);

    m_title = new QLabel(setup.title, this);
    m_title->setObjectName(QStringLiteral("lblLabels(3)"));
    m_title->setFont(verdana(14.25));
    placeTwips(m_title, 120, 60, formWidth - 240, 400);
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Picture2"));
    bar->setStyleSheet(QStringLiteral("background-color: #000080;"));
    placeTwips(bar, 120, 470, formWidth - 240, 45);

    // Each label sits 30 twips lower than its box so the text lines up, and each box starts 1420
    // twips right of its label. Every box is stored in m_boxes under its index, so any box not
    // added stays null, and later code tests it for that.
    auto addBox = [&](int index, const QString &label, int left, int top, int width) -> QLineEdit * {
        auto *l = new QLabel(label, this);
        l->setFont(verdana(8.25));
        placeTwips(l, left, top + 30, 1400, 260);
        auto *b = new QLineEdit(this);
        b->setObjectName(QStringLiteral("txtFields(%1)").arg(index));
        b->setFont(verdana(8.25));
        placeTwips(b, left + 1420, top, width - 140, 300);
        m_boxes[index] = b;
        return b;
    };
    // Rows are 380 twips apart. With ownRowAbove the row at 620 is kept for the subclass
    // (m_ownTop), and the period boxes move down to 1000.
    int top = 620;
    if (setup.ownRowAbove) {
        m_ownTop = top;
        top += 380;
    }
    // For example, Range puts "Period From" in box 4 and "To" in box 5, Day puts "Date" in box 4
    // only, and None labels box 4 with noPeriodLabel.
    const bool range = setup.period == Period::Range || setup.period == Period::RangeWithTime;
    const QString firstLabel = setup.period == Period::None ? setup.noPeriodLabel
                               : range                     ? QStringLiteral("Period From")
                                                           : QStringLiteral("Date");
    addBox(4, firstLabel, 120, top, 1300);
    if (range)
        addBox(5, QStringLiteral("To"), 2800, top, 1300);
    top += 380;
    // With a time row, box 7 is Time From and box 6 is Time To; otherwise box 6 is the optional
    // right-aligned form box. Whether box 7 exists is what formBox, timeFromText, timeToText and
    // readPeriod test to tell the two apart.
    if (setup.period == Period::RangeWithTime) {
        addBox(7, QStringLiteral("Time From"), 120, top, 1300);
        addBox(6, QStringLiteral("To"), 2800, top, 1300);
        top += 380;
    } else if (!setup.formBoxLabel.isEmpty()) {
        addBox(6, setup.formBoxLabel, 120, top, 1300)->setAlignment(Qt::AlignRight);
        top += 380;
    }
    for (const ExtraBox &extra : setup.extraBoxes) {
        // An extra box whose index is below 8 or not below kBoxCount is skipped without a message,
        // so it cannot replace a fixed box.
        if (extra.index >= 8 && extra.index < kBoxCount) {
            addBox(extra.index, extra.label, 120, top, formWidth - 1520);
            top += 380;
        }
    }
    // With a form width W, a box starts at 1540 and is wide - 140 = W - 1660 wide, so it ends at W
    // - 120, matching the title's right margin.
    const int wide = formWidth - 1520;
    addBox(0, QStringLiteral("Email Addresses"), 120, top, wide);
    addBox(1, QStringLiteral("CC To."), 120, top + 380, wide);
    addBox(2, QStringLiteral("Subject"), 120, top + 760, wide);
    addBox(3, QStringLiteral("Message"), 120, top + 1140, wide);
    // Without ownRowAbove, the subclass's own row goes below the Message box instead of above the
    // period.
    m_belowMailTop = top + 1540;
    if (!setup.ownRowAbove)
        m_ownTop = m_belowMailTop;

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    const int frameHeight = 1000;
    // The frame takes the bottom 1000 twips; buttonBarTop returns the same heightTwips - 1000.
    placeTwips(m_frame, 0, setup.heightTwips - frameHeight, formWidth, frameHeight);
    m_check1 = new QCheckBox(QStringLiteral("Print Previewd Report"), m_frame);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setFont(verdana(8.25));
    placeTwips(m_check1, 120, 20, 3000, 280);
    // The check box stays hidden until the first Preview; outputRows reuses the built rows only
    // while it is checked.
    m_check1->hide();
    struct ButtonDef {
        const char *name;
        const char *tip;
        QStyle::StandardPixmap icon;
        int left;
        void (ReportForm::*handler)();
    };
    const ButtonDef buttons[] = {
        {"cmdPreview", "Preview Report", QStyle::SP_FileDialogContentsView, 0, &ReportForm::Preview},
        {"cmdPrint", "Print Preview", QStyle::SP_FileDialogDetailedView, 1008, &ReportForm::PrintPreview},
        {"cmdDprint", "Print Report", QStyle::SP_DialogSaveButton, 2016, &ReportForm::PrintReport},
        {"cmdPsetup", "Printer Setup", QStyle::SP_ComputerIcon, 3000, &ReportForm::PrinterSetup},
        {"cmdEmail", "Email Report", QStyle::SP_DriveNetIcon, 4032, &ReportForm::EmailReport},
        {"cmdExit", "Close", QStyle::SP_DialogCloseButton, 5040, nullptr},
    };
    for (const ButtonDef &b : buttons) {
        auto *button = new QPushButton(m_frame);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setIcon(style()->standardIcon(b.icon));
        button->setIconSize(QSize(twipsToPixels(480), twipsToPixels(480)));
        placeTwips(button, b.left, 340, 735, 615);
        const auto handler = b.handler;
        // The handler is copied out of the local table, which no longer exists once the
        // constructor returns; Close has none and closes the child window instead.
        if (handler)
            connect(button, &QPushButton::clicked, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
        else
            connect(button, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    }

    m_keys = closeOnEscape(this);
    m_keys->setEnterMovesFocus(true);

    // Load.
    StyleForm(this);
    m_boxes[0]->setText(ReadIni(QStringLiteral("Email"), QStringLiteral("To")));
    m_boxes[1]->setText(ReadIni(QStringLiteral("Email"), QStringLiteral("CC")));
    m_boxes[2]->setText(ReadIni(QStringLiteral("Email"), QStringLiteral("Sub")));
    m_boxes[3]->setText(ReadIni(QStringLiteral("Email"), QStringLiteral("Msg")));
    const QString todayText = FormatDate(today());
    // Box 4 gets today only when it holds a date; with Period::None it is the noPeriodLabel box
    // and stays empty.
    if (setup.period != Period::None)
        m_boxes[4]->setText(todayText);
    if (m_boxes[5])
        m_boxes[5]->setText(todayText);
    // The time window starts as the whole day, 0:00:00 to 23:59:59.
    if (m_boxes[7]) {
        m_boxes[7]->setText(QStringLiteral("0:00:00"));
        m_boxes[6]->setText(QStringLiteral("23:59:59"));
    } else if (m_boxes[6]) {
        m_boxes[6]->setText(setup.formBoxText);
    }
    const QString printer = ReadIni(setup.printerSection, QStringLiteral("Printer"));
    const QString paper = ReadIni(setup.printerSection, QStringLiteral("Paper"));
    const QString orient = ReadIni(setup.printerSection, QStringLiteral("Orient"));
    // The layout object is created here only when a saved setting exists; otherwise it is made at
    // first use. Each setting replaces the layout's value only when it is not empty.
    if (!printer.isEmpty() || !paper.isEmpty() || !orient.isEmpty()) {
        ReportLayout &layout = layoutObject()->layout();
        if (!printer.isEmpty())
            layout.printerName = printer;
        if (!paper.isEmpty())
            layout.setPaperCode(int(Val(paper)));
        if (!orient.isEmpty())
            layout.setOrientationCode(int(Val(orient)));
        layoutObject()->invalidate();
    }
}

ReportForm::~ReportForm() = default;

QDate ReportForm::today()
{
    return app().today();
}

QLineEdit *ReportForm::box(int index) const
{
    // Out-of-range indexes give null, as do boxes this window did not add.
    return index >= 0 && index < kBoxCount ? m_boxes[index] : nullptr;
}

QLineEdit *ReportForm::firstBox() const { return m_boxes[4]; }

// While the time row is shown, box 6 is Time To, not the form box, so this gives null.
QLineEdit *ReportForm::formBox() const { return m_boxes[7] ? nullptr : m_boxes[6]; }

QLineEdit *ReportForm::extraBox(const QString &label) const
{
    // The first extra box with a matching label wins; a label with no box, or with a skipped
    // index, gives null.
    for (const ExtraBox &extra : m_setup.extraBoxes)
        if (extra.label == label)
            return box(extra.index);
    return nullptr;
}

QString ReportForm::timeFromText() const { return m_boxes[7] ? m_boxes[7]->text() : QString(); }

QString ReportForm::timeToText() const { return m_boxes[7] ? m_boxes[6]->text() : QString(); }

// The request is kept in the app context, not in this window, so the next report window opened can
// find it.
void ReportForm::requestRunAtOnce(const QDate &first, const QDate &last) { app().reportForms.runAtOnce = {first, last}; }

std::optional<ReportPeriod> ReportForm::runAtOnceRequest()
{
    const std::optional<std::pair<QDate, QDate>> &request = app().reportForms.runAtOnce;
    if (!request)
        return std::nullopt;
    // A run-at-once period covers whole days and has no time window.
    return ReportPeriod{request->first, request->second, std::nullopt, true};
}

void ReportForm::clearRunAtOnce() { app().reportForms.runAtOnce.reset(); }

int ReportForm::buttonBarTop() const { return m_setup.heightTwips - 1000; }

std::shared_ptr<Report> ReportForm::layoutObject()
{
    // A shared layout lives in the app context under the window name, so printer settings applied
    // to it stay in place when that window is opened again.
    std::shared_ptr<Report> &report =
        m_setup.layoutPerWindow ? m_ownLayout : app().reportForms.layouts[m_setup.windowName];
    if (!report) {
        if (m_setup.initResources)
            m_setup.initResources();
        ReportLayout layout;
        QFile f(m_setup.layoutResource);
        QString error;
        // A built-in resource: failing to read it is a build fault.
        if (!f.open(QIODevice::ReadOnly) || !layout.fromXml(QString::fromUtf8(f.readAll()), &error))
            qFatal("%s layout: %s", qPrintable(m_setup.layoutResource), qPrintable(error));
        report = std::make_shared<Report>(layout);
        // The report takes the application clock.
        report->setClock(&app().clock());
    }
    return report;
}

void ReportForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads; showing the window again later does not rerun loadStep or a
    // run-at-once request.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    guarded([this] { loadStep(); });
    // Run at once: the preview of the requested period, without the window
    // (once its showing is over).
    if (runAtOnceRequest()) {
        // Queued so the preview opens once the show event is over. The MDI frame, when there is
        // one, is hidden rather than the form. Without clearsRunAtOnce the request stays, and the
        // next report window opened also runs at once.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
                    frame->hide();
                else
                    hide();
                guarded([this] { Preview(); });
                if (m_setup.clearsRunAtOnce)
                    clearRunAtOnce();
            },
            Qt::QueuedConnection);
    }
}

void ReportForm::loadStep() {}

// By default nothing is checked after the build; a subclass returning false makes build stop and
// keep no rows.
bool ReportForm::afterBuild(ReportBuilder &, RecordSet &) { return true; }

// Gives the captions used in date and time error messages, matching the box roles set in the
// constructor.
QString ReportForm::boxCaption(int index) const
{
    switch (index) {
    case 4:
        return m_setup.period == Period::Day ? QStringLiteral("Date") : QStringLiteral("From");
    case 5:
        return QStringLiteral("To");
    case 7:
        return QStringLiteral("Time From");
    case 6:
        return QStringLiteral("Time To");
    }
    return QString();
}

// On bad text the error names the box by its caption, and *date is left invalid.
bool ReportForm::readDate(int index, QDate *date)
{
    *date = DateFromText(m_boxes[index]->text());
    if (date->isValid())
        return true;
    ShowErrorBox(NotADateText(m_boxes[index]->text(), boxCaption(index)));
    return false;
}

bool ReportForm::readTime(int index, QTime *time)
{
    *time = TimeFromText(m_boxes[index]->text());
    if (time->isValid())
        return true;
    ShowErrorBox(NotATimeText(m_boxes[index]->text(), boxCaption(index)));
    return false;
}

// The period is reset first, so Period::None gives an empty period. Without a To box, the last day
// is the first. A time window is read only when timeWindowLimits is set and Time From is not
// blank; a blank Time From means whole days even if Time To has text.
bool ReportForm::readPeriod(ReportPeriod *period)
{
    *period = ReportPeriod();
    // The run-at-once path has no time window: whole days.
    if (const std::optional<ReportPeriod> request = runAtOnceRequest()) {
        *period = *request;
        return true;
    }
    if (m_setup.period == Period::None)
        return true;
    if (!readDate(4, &period->first))
        return false;
    if (!m_boxes[5])
        period->last = period->first;
    else if (!readDate(5, &period->last))
        return false;
    if (!m_setup.timeWindowLimits || !m_boxes[7] || m_boxes[7]->text().trimmed().isEmpty())
        return true;
    TimeWindow window;
    if (!readTime(7, &window.from) || !readTime(6, &window.to))
        return false;
    period->window = window;
    return true;
}

// This asks only when the period is longer than ten years; invalid dates pass. Example: 2010-03-01
// to 2021-02-15 gives end 2021-02-16. 2021-03-01 is past end, so years drops from 11 to 10;
// 2020-03-01 is before end, so the year begun counts and the question says 11. For 2010-03-01 to
// 2020-02-29, 2020-03-01 equals end, so there is no question.
bool ReportForm::confirmPeriodLength(const QDate &first, const QDate &last)
{
    const QDate end = last.addDays(1);  // the period is [first, end)
    if (!first.isValid() || !last.isValid() || first.addYears(10) >= end)
        return true;
    int years = last.year() - first.year();
    while (first.addYears(years) > end)
        --years;
    if (first.addYears(years) < end)
        ++years;  // a year begun counts
    return app().dialogs->msgBox(QStringLiteral("The period spans %1 years. Continue?").arg(years),
                                 Msg::YesNo | Msg::Question)
           == Msg::Yes;
}

QString ReportForm::firstDayText() const
{
    const std::optional<ReportPeriod> request = runAtOnceRequest();
    return request ? FormatDate(request->first) : m_boxes[4]->text();
}

QString ReportForm::lastDayText() const
{
    if (const std::optional<ReportPeriod> request = runAtOnceRequest())
        return FormatDate(request->last);
    // Without a To box the last day is the first box's text.
    return m_boxes[5] ? m_boxes[5]->text() : m_boxes[4]->text();
}

QString ReportForm::headingText(bool forGrid) const
{
    // headingTitle replaces the window title; outside the grid, layoutHeadingTitle takes
    // precedence over both.
    QString title = m_setup.headingTitle.isEmpty() ? m_setup.title : m_setup.headingTitle;
    if (!forGrid && !m_setup.layoutHeadingTitle.isEmpty())
        title = m_setup.layoutHeadingTitle;
    return headingWithTitle(title, forGrid);
}

QString ReportForm::headingWithTitle(const QString &title, bool forGrid) const
{
    // With no period the first box's text is appended directly, with no separator.
    if (m_setup.period == Period::None)
        return title + m_boxes[4]->text();
    if (m_setup.period == Period::Day)
        return title + QStringLiteral(" for ") + firstDayText();
    QString text = title + QStringLiteral(" from ") + firstDayText()
                   + (forGrid ? QStringLiteral(" To ") : QStringLiteral(" to ")) + lastDayText();
    if (m_setup.period == Period::RangeWithTime) {
        const bool atOnce = runAtOnceRequest().has_value();
        const QString from = atOnce ? QStringLiteral("00:00:00") : m_boxes[7]->text();
        const QString to = atOnce ? QStringLiteral("23:59:59") : m_boxes[6]->text();
        // Times keep their first five characters; for example, the run-at-once "23:59:59" becomes
        // "23:59".
        text += QStringLiteral(" Time from ") + from.left(5) + QStringLiteral(" To ") + to.left(5);
    }
    return text;
}

QString ReportForm::headingFor(Output output) const
{
    // A print heading title takes precedence even over layoutHeadingTitle.
    if (output == Output::Print && !m_setup.printHeadingTitle.isEmpty())
        return headingWithTitle(m_setup.printHeadingTitle, false);
    return headingText(output == Output::Grid);
}

void ReportForm::prepareOutput(Report &) {}

void ReportForm::prepareOutputFor(Report &report, Output) { prepareOutput(report); }

// build stops and returns null when the period cannot be read, a long period is not confirmed,
// there is no builder, the run fails, no rows come back, or afterBuild refuses them.
RecordSet *ReportForm::build()
{
    ReportPeriod period;
    if (!readPeriod(&period))
        return nullptr;
    if (m_setup.confirmLongPeriod && !confirmPeriodLength(period.first, period.last))
        return nullptr;
    const std::unique_ptr<ReportBuilder> builder = makeBuilder(period);
    if (!builder)
        return nullptr;
    bool ran = false;
    {
        // Scoped so the normal pointer is back before any message box below.
        Hourglass hourglass;
        ran = builder->run(period);
    }
    // The notices are shown even when the run failed, and before its error.
    for (const QString &notice : builder->notices())
        ShowErrorBox(notice);
    if (!ran) {
        ShowErrorBox(builder->error().number, QStringLiteral("   "), builder->error().description);
        return nullptr;
    }
    std::unique_ptr<RecordSet> rows = builder->takeRows();
    if (!rows || !afterBuild(*builder, *rows))
        return nullptr;
    m_rows = std::shared_ptr<RecordSet>(std::move(rows));
    // The headings of these rows, for every output that reuses them.
    for (Output o : {Output::Grid, Output::Viewer, Output::Print, Output::Email})
        m_builtHeadings[int(o)] = headingFor(o);
    return m_rows.get();
}

void ReportForm::Preview()
{
    // Once the check box is shown, later print and email can reuse these rows.
    m_check1->show();
    if (!build())
        return;
    const QString heading = m_builtHeadings[int(Output::Grid)];
    if (m_setup.summaryPreview) {
        if (frmprv1 *preview = ShowSummaryPreview(*m_rows, m_setup.gridCaption, heading, m_setup.columns,
                                                    m_setup.previewTotals)) {
            m_preview = preview;
            // A summary's day asks the next report window opened to run at
            // once (the preview may outlive this window).
            connect(preview, &frmprv1::dayChosen, preview, [](const QDate &day) { requestRunAtOnce(day, day); });
        }
    } else if (frmprv *preview = ShowPreview(*m_rows, m_setup.gridCaption, heading, m_setup.columns,
                                                   m_setup.previewTotals)) {
        // m_preview tracks only the newest preview this window opened.
        m_preview = preview;
    }
}

const RecordSet *ReportForm::outputRows()
{
    // When checked and rows exist, they are reused, or copied as the open preview shows them;
    // otherwise every output rebuilds from the boxes.
    if (m_check1->isChecked() && m_rows) {
        // The rows as this window's newest open preview shows them.
        if (m_preview && m_preview->rows()) {
            // The copy keeps the built rows' field names, and is kept in m_shownRows for as long
            // as the layout needs it.
            m_shownRows = std::make_unique<RecordSet>(m_rows->fieldNames(), m_preview->shownRows());
            return m_shownRows.get();
        }
        return m_rows.get();
    }
    return build();
}

bool ReportForm::bindLayout(const RecordSet &rows, Output output)
{
    Report &report = *layoutObject();
    // The rows go to the layout as table "gRs" at position 1.
    ReportTable table(QStringLiteral("gRs"), rows.fieldNames());
    table.rows = rows.rows();
    ReportData data;
    data.setTable(1, table);
    report.setData(data);
    ReportLayout &layout = report.layout();
    layout.setText(QStringLiteral("txtCompany"), app().gCompanyName);
    if (!m_setup.thirdObjectText.isEmpty())
        layout.setText(QStringLiteral("txtThird"), m_setup.thirdObjectText);
    if (m_setup.addressInsteadOfHeading)
        layout.setText(QStringLiteral("txtAddress"), app().gCompanyAdd3);
    else
        layout.setText(QStringLiteral("txtHeading"), m_builtHeadings[int(output)]);
    if (!m_setup.firstColumnHeading.isEmpty())
        layout.setText(QStringLiteral("txtFirstColumn"), m_setup.firstColumnHeading);
    // The subclass hook runs after the standard texts, so it can replace them, and the layout is
    // invalidated afterwards.
    prepareOutputFor(report, output);
    report.invalidate();
    return true;
}

void ReportForm::PrintPreview()
{
    const RecordSet *rows = outputRows();
    if (!rows || !bindLayout(*rows, Output::Viewer))
        return;
    // The empty tag: printing a report from the viewer logs nothing.
    if (frmPrint *viewer = frmPrintInstance())
        viewer->showReport(layoutObject(), QString(), m_setup.viewerCaption);
}

void ReportForm::PrintReport()
{
    const RecordSet *rows = outputRows();
    if (!rows || !bindLayout(*rows, Output::Print))
        return;
    Report &report = *layoutObject();
    // One attempt: a failure is told and nothing is printed again.
    const ReportPrintResult result =
        printStep ? printStep(report) : report.printOrSavePdf(app().printers.get(), app().dialogs.get());
    if (result.status == ReportPrintResult::Failed)
        ShowErrorBox(ErrorNo::Print, QString(), result.error);
}

void ReportForm::PrinterSetup()
{
    Report &report = *layoutObject();
    report.printerSetup(*app().printers, *app().dialogs, nullptr);
    // Written whether the set-up was confirmed or cancelled.
    const ReportLayout &layout = report.layout();
    // With no printer chosen in the layout, the current default printer's name is stored.
    const QString name = layout.printerName.isEmpty() ? app().printers->defaultPrinter() : layout.printerName;
    WriteIni(m_setup.printerSection, QStringLiteral("Printer"), name);
    WriteIni(m_setup.printerSection, QStringLiteral("Paper"), QString::number(layout.paperCode()));
    WriteIni(m_setup.printerSection, QStringLiteral("Orient"), QString::number(layout.orientationCode()));
}

void ReportForm::EmailReport()
{
    const RecordSet *rows = outputRows();
    if (!rows || !bindLayout(*rows, Output::Email))
        return;
    // A missing or non-numeric setting counts 0: rich text.
    const int format = Val(ReadIni(QStringLiteral("Database"), QStringLiteral("Eformat"))) != 0 ? 1 : 0;
    const ReportMailResult result =
        emailReport(*layoutObject(), format, m_boxes[0]->text(), m_boxes[1]->text(), m_boxes[2]->text(),
                    m_boxes[3]->text(), mailSender);
    if (!result.ok) {
        ShowErrorBox(ErrorNo::Print, QString(), result.error);
        return;
    }
    // The mail program took the message: the clerk learns where it went.
    QStringList recipients{m_boxes[0]->text().trimmed()};
    if (!m_boxes[1]->text().trimmed().isEmpty())
        recipients.append(m_boxes[1]->text().trimmed());
    app().dialogs->msgBox(QStringLiteral("Sent to ") + recipients.join(QStringLiteral(", ")));
}
