#pragma once
// The report window every report follows: the period boxes (one day, or a
// period with or without a time window), the e-mail boxes, the window's own
// controls, and six buttons: Preview (a new grid preview each time), Print
// Preview (the report viewer), Print Report (straight to the layout's
// printer), Printer Setup (kept in the settings file), Email (the layout
// exported into a mail message) and Close.
//
// A window supplies its points in a Setup and its builder. A build reads
// the period from the boxes (the first box holding no date or time is
// refused, naming it), asks the window for its builder set up from its own
// controls (makeBuilder), runs it over the period, shows the run's messages
// and, when it failed, its error (the number, three blanks, the
// description), once, here. The rows are this window's own.
// With "Print Previewd Report" ticked, the outputs reuse this window's own
// last-built rows, ordered and filtered as its newest open grid preview
// shows them, never another report's rows.
//
// The window's layout object is kept by window name for the whole run (the
// printer, paper and orientation chosen stay on it across closing and
// reopening the window), or only while the window is open (Setup
// layoutPerWindow); since every load applies the "Printer" keys again, the
// two differ only when those keys are empty.
//
// The run-at-once request: a daily or date-wise summary preview's
// drill-down asks the next report window opened to preview that day at
// once. While the request stands, every build takes its period (whole days,
// no time window; runAtOnce set) instead of the boxes. The window hides
// after its load step and previews; some windows withdraw the request after
// their preview (clearsRunAtOnce), the others leave it standing. The
// request belongs to the application context.
//
// Options of the register windows (every default is the income windows'
// behaviour):
// - period kind: one day, a period, a period with a time window, or none
//   (Period::None: the first box holds another value, such as a
//   registration number, empty at load); a form box txtFields(6) on a form
//   without a time window (formBoxLabel); boxes of the window's own between
//   the period and the e-mail boxes (extraBoxes);
// - preview: the grid frmprv, or the summary grid frmprv1 (summaryPreview);
// - headings per output (headingFor): the grid's " To " between the dates,
//   the layout's " to "; Print Report's title may differ
//   (printHeadingTitle); the time part on every time-window form;
// - text objects per output, in this order: "txtCompany" (company name),
//   "txtThird" (thirdObjectText), then "txtHeading" (the heading) or, with
//   addressInsteadOfHeading, "txtAddress" (the company's third address line)
//   and no heading;
// - afterBuild(): a step after each build (layout switches, a filter, the
//   build's other tables);
// - Print Preview hands the viewer an empty tag, so printing a report from
//   the viewer never writes the bill print log;
// - the headings are read from the boxes when the rows are built and go
//   with them: reused rows print under the heading they were built with.

#include "mail/SendMail.h"
#include "output/GridPreviewModel.h"
#include "report/Printers.h"
#include "reports/ReportPeriod.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class KeyPreview;
class RecordSet;
class Report;
class ReportBuilder;
class ReportLayout;
class GridPreview;

class ReportForm : public QWidget {
    Q_OBJECT
public:
    enum class Period { Day, Range, RangeWithTime, None };
    // What a heading or a layout is prepared for.
    enum class Output { Grid, Viewer, Print, Email };

    // A box of the window's own (txtFields(index), index 8 to 11) on a line
    // of its own between the period boxes and the e-mail boxes.
    struct ExtraBox {
        int index = 8;
        QString label;
    };

    struct Setup {
        QString windowName;      // registry name; the layout is kept under it
        QString title;           // caption and title label
        QString gridCaption;     // grid preview's caption (chooses its totals)
        QString headingTitle;    // the headings' first words ("": the title)
        Period period = Period::RangeWithTime;
        // The time boxes limit the rows (the period carries their window);
        // false: they are filled and go into the headings, but no build
        // reads them.
        bool timeWindowLimits = true;
        // A period of more than ten years is built only after the user
        // agrees (confirmPeriodLength).
        bool confirmLongPeriod = false;
        QString layoutResource;  // the compiled layout (XML resource)
        // Registers the library's compiled resources holding the layout
        // (Q_INIT_RESOURCE of its .qrc); unset for a layout file on disk.
        void (*initResources)() = nullptr;
        QString viewerCaption;
        QString printerSection = QStringLiteral("Printer");
        QList<PreviewColumn> columns;
        // Text of the layout's first-column heading object ("" leaves it).
        QString firstColumnHeading;
        int widthTwips = 5760;
        int heightTwips = 4800;

        // ---- options of the register windows ----
        // Period::None: the label of the first box (e.g. "Reg. No.").
        QString noPeriodLabel;
        // A form box txtFields(6) where there is no time window ("": none):
        // its label and its text at load; below "Period From", right-aligned.
        QString formBoxLabel;
        QString formBoxText;
        // Boxes of the window's own, one a line, before the e-mail boxes.
        QList<ExtraBox> extraBoxes;
        // The window's own controls take one line above the period boxes
        // (ownControlsTop() gives its top) instead of the space below the
        // e-mail boxes.
        bool ownRowAbove = false;
        // The preview is the summary grid frmprv1 (F5, F6).
        bool summaryPreview = false;
        // The run-at-once preview withdraws the request after it.
        bool clearsRunAtOnce = false;
        // The layout heading's title ("": headingTitle), and Print Report's
        // ("": the layout's). With Period::None a title is followed directly
        // by the first box as typed (so it ends in its own "for ").
        QString layoutHeadingTitle;
        QString printHeadingTitle;
        // "txtAddress" gets app().gCompanyAdd3 and "txtHeading" is not set.
        bool addressInsteadOfHeading = false;
        // Text of the layout's third object "txtThird" ("" leaves its own).
        QString thirdObjectText;
        // The layout object lives while the window is open (true) or for the
        // whole run under the window name (false).
        bool layoutPerWindow = false;
        // The fields (0-based) the grid preview totals (unset: its caption's).
        std::optional<QList<int>> previewTotals;
    };

    explicit ReportForm(const Setup &setup, QWidget *parent = nullptr);
    ~ReportForm() override;

    const Setup &setup() const { return m_setup; }

    // The print step of Print Report (tests print to a PDF-format printer).
    std::function<ReportPrintResult(Report &report)> printStep;
    // The mail program the e-mailed report goes to.
    SendMail mailSender;

    // The window's layout object, created on first use and kept for the run.
    std::shared_ptr<Report> layoutObject();

    // The period a build uses: the run-at-once request while one stands;
    // else the date boxes read dd/MM/yyyy (the first box alone for one day;
    // no dates without a period) and, where the time boxes limit the rows
    // and the trimmed time-from box is not empty, the time window (then the
    // time-to box is read too). False after the box naming the first box
    // that holds no date or time ("'31/02/2026' in 'From' is not a date
    // (dd/mm/yyyy).").
    virtual bool readPeriod(ReportPeriod *period);
    // Asks "The period spans N years. Continue?" (N the years the period
    // reaches into) when it is longer than ten years; true when it is not,
    // or when the user answers Yes.
    bool confirmPeriodLength(const QDate &first, const QDate &last);
    // The texts of the period as the headings show them.
    QString firstDayText() const;
    QString lastDayText() const;

    // The report heading: layout (forGrid false) or grid preview.
    virtual QString headingText(bool forGrid) const;
    // The heading of one output: the grid's or the layout's, Print Report's
    // with printHeadingTitle when set.
    virtual QString headingFor(Output output) const;

    // The rows of this window's last build (null before any).
    std::shared_ptr<RecordSet> lastRows() const { return m_rows; }
    // Builds the rows as Preview does, from the window's boxes and own
    // controls, without showing them (checks from outside the window); null
    // after the build's box.
    std::shared_ptr<RecordSet> buildRows() { return build() ? m_rows : nullptr; }

    // The handlers of the six buttons.
    void Preview();
    void PrintPreview();
    void PrintReport();
    void PrinterSetup();
    void EmailReport();

    // The run-at-once request of the application context: asked for the
    // days first to last, the standing request as a period (runAtOnce set,
    // no time window), withdrawn.
    static void requestRunAtOnce(const QDate &first, const QDate &last);
    static std::optional<ReportPeriod> runAtOnceRequest();
    static void clearRunAtOnce();

protected:
    // The report's builder for one build over `period`, set up from the
    // window's own controls; null when one of them holds a value the
    // window refused (its box shown): nothing is built.
    virtual std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) = 0;
    // Sets the window's own parts of the layout before an output (after the
    // rows and the two headings).
    virtual void prepareOutput(Report &report);
    // The same knowing the output; by default prepareOutput(report).
    virtual void prepareOutputFor(Report &report, Output output);
    // A step after each successful run, before the rows are shown or bound
    // (a filter on the rows, switches on the layout, the build's other
    // tables); false ends the build after the step's own box.
    virtual bool afterBuild(ReportBuilder &builder, RecordSet &rows);
    // A step of the load before the run-at-once test (choosers' lists).
    virtual void loadStep();
    // The place below the e-mail boxes for the window's own controls, in
    // twips from the window's top.
    int ownControlsTop() const { return m_ownTop; }
    // Top of the space below the e-mail boxes (twips).
    int belowMailTop() const { return m_belowMailTop; }
    // The top of the button bar, in twips from the window's top.
    int buttonBarTop() const;
    // Today by the application's clock.
    static QDate today();

    // The boxes by what they hold: the first box (the day, the period's
    // first day, or the value of a form without a period), the form box
    // (formBoxLabel; null without one), a box of the window's own by its
    // label (null when none has it), and the texts of the time boxes as
    // typed.
    QLineEdit *firstBox() const;
    QLineEdit *formBox() const;
    QLineEdit *extraBox(const QString &label) const;
    QString timeFromText() const;
    QString timeToText() const;

    void showEvent(QShowEvent *event) override;

private:
    // A box of the txtFields array (null when the window has none).
    QLineEdit *box(int index) const;
    // Rows for an output: this window's rows (Check1) or a new build.
    const RecordSet *outputRows();
    bool bindLayout(const RecordSet &rows, Output output);
    // Reads the period, runs the window's builder and afterBuild; keeps the
    // rows and hands them to the shared result set. Null when the build
    // failed (its box shown).
    RecordSet *build();
    QString headingWithTitle(const QString &title, bool forGrid) const;
    // The name a refusal gives the box: "Date" or "From", "To", "Time
    // From", "Time To".
    QString boxCaption(int index) const;
    // The box's date or time; false after the refusal naming the box.
    bool readDate(int index, QDate *date);
    bool readTime(int index, QTime *time);

    Setup m_setup;
    QLabel *m_title = nullptr;
    static constexpr int kBoxCount = 12;
    QLineEdit *m_boxes[kBoxCount] = {};
    QFrame *m_frame = nullptr;
    QCheckBox *m_check1 = nullptr;
    KeyPreview *m_keys = nullptr;
    int m_ownTop = 0;
    int m_belowMailTop = 0;
    bool m_shownOnce = false;
    std::shared_ptr<RecordSet> m_rows;
    // The headings read from the boxes when m_rows were built, by Output.
    QString m_builtHeadings[4];
    std::unique_ptr<RecordSet> m_shownRows;  // the newest preview's rows as shown
    QPointer<GridPreview> m_preview;
    std::shared_ptr<Report> m_ownLayout;  // layoutPerWindow
};
