#pragma once
// The report window every report follows: the period boxes (one day, or a
// period with or without a time window), the e-mail boxes, the window's own
// controls, and six buttons: Preview (a new grid preview each time), Print
// Preview (the report viewer), Print Report (straight to the layout's
// printer), Printer Setup (kept in the settings file), Email (the layout
// exported into a mail message) and Close.
//
// A window supplies its points in a Setup and its builder: BuildReport()
// returns the rows (false when the build failed; it has shown its box).
// The rows also replace the shared app().gRs. With "Print Previewd Report"
// ticked, the outputs reuse this window's own last-built rows, ordered and
// filtered as its newest open grid preview shows them, never another
// report's rows.
//
// The window's layout object is kept by window name for the whole run (the
// printer, paper and orientation chosen stay on it across closing and
// reopening the window).

#include "GridPreviewModel.h"
#include "Printers.h"
#include "SendMail.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class KeyPreview;
class RecordSet;
class Report;
class ReportLayout;
class frmprv;

class ReportForm : public QWidget {
    Q_OBJECT
public:
    enum class Period { Day, Range, RangeWithTime };

    struct Setup {
        QString windowName;      // registry name; the layout is kept under it
        QString title;           // caption and title label
        QString gridCaption;     // grid preview's caption (chooses its totals)
        QString headingTitle;    // the headings' first words ("": the title)
        Period period = Period::RangeWithTime;
        QString layoutResource;  // the compiled layout (XML resource)
        // Registers the library's compiled resources holding the layout
        // (Q_INIT_RESOURCE of its .qrc); unset for this library's own.
        void (*initResources)() = nullptr;
        QString viewerCaption;
        QString printerSection = QStringLiteral("Printer");
        QList<PreviewColumn> columns;
        // Text of the layout's first-column heading object ("" leaves it).
        QString firstColumnHeading;
        int widthTwips = 5760;
        int heightTwips = 4800;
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

    // The period the builder uses: the boxes read dd/MM/yyyy, or the
    // run-at-once dates. False (with the "13   Type mismatch" box shown)
    // when a box holds no date, or a time box no time.
    bool period(QDate *first, QDate *last);
    // The texts of the period as the headings show them.
    QString firstDayText() const;
    QString lastDayText() const;

    // The report heading: layout (forGrid false) or grid preview.
    virtual QString headingText(bool forGrid) const;

    // The handlers of the six buttons.
    void Preview();
    void PrintPreview();
    void PrintReport();
    void PrinterSetup();
    void EmailReport();

protected:
    // Builds the report's rows; false when the build failed (its box shown).
    virtual bool BuildReport(std::unique_ptr<RecordSet> *rows) = 0;
    // Sets the window's own parts of the layout before an output (after the
    // rows and the two headings).
    virtual void prepareOutput(Report &report);
    // The place below the e-mail boxes for the window's own controls, in
    // twips from the window's top.
    int ownControlsTop() const { return m_ownTop; }
    // A box of the txtFields array (null when the window has none).
    QLineEdit *box(int index) const;

    void showEvent(QShowEvent *event) override;

private:
    // Rows for an output: this window's rows (Check1) or a new build.
    const RecordSet *outputRows();
    bool bindLayout(const RecordSet &rows);

    Setup m_setup;
    QLabel *m_title = nullptr;
    QLineEdit *m_boxes[8] = {};
    QFrame *m_frame = nullptr;
    QCheckBox *m_check1 = nullptr;
    KeyPreview *m_keys = nullptr;
    int m_ownTop = 0;
    bool m_shownOnce = false;
    std::shared_ptr<RecordSet> m_rows;
    std::unique_ptr<RecordSet> m_shownRows;  // the newest preview's rows as shown
    QPointer<frmprv> m_preview;
};
