/*
 * Implements the report designer window. It opens an .rpt layout, lists its sections, objects and
 * groups in a tree, draws them on a DesignCanvas and edits the selected item in a property panel.
 * The window owns the loaded ReportLayout and a Report engine, and the canvas only holds pointers
 * to them. For that reason the canvas is detached before the layout is replaced or either one is
 * freed. storeProperties writes every panel edit straight into the layout, while m_loading keeps
 * the panel's own updates from being written back. Saving first checks that the layout reads back
 * and that its fields exist.
 */
#include "designer/frmDesg.h"

#include "designer/DesignCanvas.h"
#include "designer/DesignerKinds.h"
#include "designer/DesignerSampleData.h"
#include "dialogs/Dialogs.h"
#include "report/ReportDocuments.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using DesignerKinds::hasDataField;
using DesignerKinds::MaxTwips;
using DesignerKinds::sectionTypeText;

namespace {

// Kind names for the tree and the Kind label; a value not listed gives an empty string.
QString objectKindText(ReportObjectKind kind)
{
    switch (kind) {
    case ReportObjectKind::Field: return QStringLiteral("Field");
    case ReportObjectKind::Text: return QStringLiteral("Text");
    case ReportObjectKind::Line: return QStringLiteral("Line");
    case ReportObjectKind::Box: return QStringLiteral("Box");
    case ReportObjectKind::Picture: return QStringLiteral("Picture");
    case ReportObjectKind::Chart: return QStringLiteral("Chart");
    case ReportObjectKind::Total: return QStringLiteral("Total");
    case ReportObjectKind::Special: return QStringLiteral("Special");
    }
    return QString();
}

// Kinds whose font, size, style and alignment boxes are enabled and stored.
bool hasTextFont(ReportObjectKind kind)
{
    return kind == ReportObjectKind::Text || kind == ReportObjectKind::Field || kind == ReportObjectKind::Total
           || kind == ReportObjectKind::Special;
}

// Only texts and fields have their Can grow box enabled and stored.
bool canGrowKind(ReportObjectKind kind)
{
    return kind == ReportObjectKind::Text || kind == ReportObjectKind::Field;
}

// The group's field as the tree shows it.
QString groupFieldText(const ReportGroup &g)
{
    // Shows "#3" for a group on column 3, otherwise the field name.
    return g.column > 0 ? QStringLiteral("#%1").arg(g.column) : g.field;
}

} // namespace

// Builds the design area first, then the bottom bar with the open and close buttons. updateState
// runs last with no report loaded, so save, preview, add, delete and the tree all start disabled.
frmDesg::frmDesg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDesg"));
    setWindowTitle(QStringLiteral("Report"));
    buildDesign();

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    placeTwips(Frame1, 120, 0, 9000, 780);
    cmdOpen = new QPushButton(Frame1);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setToolTip(QStringLiteral("Print Preview"));
    cmdOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    cmdOpen->setIconSize(QSize(24, 24));
    placeTwips(cmdOpen, 100, 90, 600, 600);
    cmdExit = new QPushButton(Frame1);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setToolTip(QStringLiteral("Close"));
    cmdExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdExit->setIconSize(QSize(24, 24));
    placeTwips(cmdExit, 8300, 90, 600, 600);
    // Close goes through close(), so closeEvent can still ask about unsaved changes and refuse.
    connect(cmdOpen, &QPushButton::clicked, this, &frmDesg::cmdOpen_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    // The window starts at 12000 by 9000 twips. resizeEvent then fits the design area and the bar
    // to every later size through applyResize.
    resize(twipsToPixels(12000), twipsToPixels(9000));
    updateState();
}

// Releases the layout and the engine in the same order as closeEvent. After a close has already
// released them, this call finds both pointers empty.
frmDesg::~frmDesg() { release(); }

void frmDesg::buildDesign()
{
    // The design area holds a button bar, with the file label taking the spare width. Below it a
    // splitter holds the tree, the scrolled canvas and the property panel, in that order.
    Design = new QWidget(this);
    Design->setObjectName(QStringLiteral("Design"));
    placeTwips(Design, 120, 120);
    auto *outer = new QVBoxLayout(Design);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, Design);
        b->setObjectName(name);
        bar->addWidget(b);
        return b;
    };
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdAddText = button(QStringLiteral("cmdAddText"), QStringLiteral("Add &Text"));
    cmdAddField = button(QStringLiteral("cmdAddField"), QStringLiteral("Add &Field"));
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    // Preview is a checkable push button, and its toggled signal drives setPreview.
    chkPreview = button(QStringLiteral("chkPreview"), QStringLiteral("&Preview"));
    chkPreview->setCheckable(true);
    lblFile = new QLabel(Design);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    bar->addWidget(lblFile, 1);
    outer->addLayout(bar);

    // saveReport's result is dropped here; its failures show their own message boxes.
    connect(cmdSave, &QPushButton::clicked, this, [this] { saveReport(); });
    connect(cmdAddText, &QPushButton::clicked, this, &frmDesg::addTextObject);
    connect(cmdAddField, &QPushButton::clicked, this, &frmDesg::addFieldObject);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDesg::deleteObject);
    connect(chkPreview, &QPushButton::toggled, this, &frmDesg::setPreview);

    auto *split = new QSplitter(Design);
    tvwLayout = new QTreeWidget(split);
    tvwLayout->setObjectName(QStringLiteral("tvwLayout"));
    tvwLayout->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kind")});
    tvwLayout->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(tvwLayout, &QTreeWidget::itemSelectionChanged, this, &frmDesg::onTreeSelection);

    auto *scroll = new QScrollArea(split);
    scroll->setObjectName(QStringLiteral("scrCanvas"));
    // The canvas is created without a parent, and setWidget hands it to the scroll area.
    m_canvas = new DesignCanvas;
    scroll->setWidget(m_canvas);
    // A canvas click goes through select, which also moves the tree selection and reloads the
    // panel.
    connect(m_canvas, &DesignCanvas::clicked, this, [this](int s, int o) { select(s, o); });
    connect(m_canvas, &DesignCanvas::moved, this, &frmDesg::onCanvasMoved);

    auto *panel = new QWidget(split);
    buildProperties(panel);
    split->setStretchFactor(0, 0);
    // Only the canvas, the middle pane, takes extra width when the splitter grows.
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    outer->addWidget(split, 1);
}

void frmDesg::buildProperties(QWidget *panel)
{
    // Stacks three forms in the panel: one for objects, one for sections and one for groups.
    // loadProperties enables whichever form the selection uses.
    auto *v = new QVBoxLayout(panel);
    fraObject = new QWidget(panel);
    fraObject->setObjectName(QStringLiteral("fraObject"));
    auto *f = new QFormLayout(fraObject);
    // Every position and size box counts in twips, from 0 to MaxTwips, in steps of 15.
    auto spin = [&](const QString &name) {
        auto *s = new QSpinBox(fraObject);
        s->setObjectName(name);
        s->setRange(0, MaxTwips);
        s->setSingleStep(15);
        s->setSuffix(QStringLiteral(" tw"));
        return s;
    };
    lblKind = new QLabel(fraObject);
    lblKind->setObjectName(QStringLiteral("lblKind"));
    txtName = new QLineEdit(fraObject);
    txtName->setObjectName(QStringLiteral("txtName"));
    // Code finds objects by name (the company name, the photo...): names stay.
    txtName->setReadOnly(true);
    txtText = new QLineEdit(fraObject);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtField = new QLineEdit(fraObject);
    txtField->setObjectName(QStringLiteral("txtField"));
    txtColumn = new QSpinBox(fraObject);
    txtColumn->setObjectName(QStringLiteral("txtColumn"));
    // Column 0 shows "(by name)": the object then refers to the field named in the Field box
    // instead of a numbered column.
    txtColumn->setRange(0, 999);
    txtColumn->setSpecialValueText(QStringLiteral("(by name)"));
    txtFormat = new QLineEdit(fraObject);
    txtFormat->setObjectName(QStringLiteral("txtFormat"));
    txtLeft = spin(QStringLiteral("txtLeft"));
    txtTop = spin(QStringLiteral("txtTop"));
    txtWidth = spin(QStringLiteral("txtWidth"));
    txtHeight = spin(QStringLiteral("txtHeight"));
    cboFont = new QComboBox(fraObject);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    // The font box is editable, so a family missing from this machine's list can still be typed.
    // storeProperties ignores the box only when it is blank.
    cboFont->setEditable(true);
    cboFont->addItems(QFontDatabase::families());
    txtFontSize = new QDoubleSpinBox(fraObject);
    txtFontSize->setObjectName(QStringLiteral("txtFontSize"));
    txtFontSize->setRange(1, 144);
    txtFontSize->setDecimals(1);
    chkBold = new QCheckBox(QStringLiteral("Bold"), fraObject);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkItalic = new QCheckBox(QStringLiteral("Italic"), fraObject);
    chkItalic->setObjectName(QStringLiteral("chkItalic"));
    chkUnderline = new QCheckBox(QStringLiteral("Underline"), fraObject);
    chkUnderline->setObjectName(QStringLiteral("chkUnderline"));
    cboAlign = new QComboBox(fraObject);
    cboAlign->setObjectName(QStringLiteral("cboAlign"));
    cboAlign->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    chkSuppressed = new QCheckBox(QStringLiteral("Suppressed"), fraObject);
    chkSuppressed->setObjectName(QStringLiteral("chkSuppressed"));
    chkCanGrow = new QCheckBox(QStringLiteral("Can grow"), fraObject);
    chkCanGrow->setObjectName(QStringLiteral("chkCanGrow"));
    cboSummary = new QComboBox(fraObject);
    cboSummary->setObjectName(QStringLiteral("cboSummary"));
    // In the order of ReportTotalOp.
    cboSummary->addItems({QStringLiteral("Sum"), QStringLiteral("Count"), QStringLiteral("Average"),
                          QStringLiteral("Minimum"), QStringLiteral("Maximum"), QStringLiteral("Distinct count")});

    f->addRow(QStringLiteral("Kind"), lblKind);
    f->addRow(QStringLiteral("Name"), txtName);
    f->addRow(QStringLiteral("Text"), txtText);
    f->addRow(QStringLiteral("Field"), txtField);
    f->addRow(QStringLiteral("Column"), txtColumn);
    f->addRow(QStringLiteral("Format"), txtFormat);
    f->addRow(QStringLiteral("Left"), txtLeft);
    f->addRow(QStringLiteral("Top"), txtTop);
    f->addRow(QStringLiteral("Width"), txtWidth);
    f->addRow(QStringLiteral("Height"), txtHeight);
    f->addRow(QStringLiteral("Font"), cboFont);
    f->addRow(QStringLiteral("Size"), txtFontSize);
    auto *styles = new QHBoxLayout;
    styles->addWidget(chkBold);
    styles->addWidget(chkItalic);
    styles->addWidget(chkUnderline);
    f->addRow(QString(), styles);
    f->addRow(QStringLiteral("Alignment"), cboAlign);
    f->addRow(QString(), chkSuppressed);
    f->addRow(QString(), chkCanGrow);
    f->addRow(QStringLiteral("Summary"), cboSummary);
    v->addWidget(fraObject);

    fraSection = new QWidget(panel);
    fraSection->setObjectName(QStringLiteral("fraSection"));
    auto *fs = new QFormLayout(fraSection);
    txtSectionHeight = new QSpinBox(fraSection);
    txtSectionHeight->setObjectName(QStringLiteral("txtSectionHeight"));
    txtSectionHeight->setRange(0, MaxTwips);
    txtSectionHeight->setSingleStep(15);
    txtSectionHeight->setSuffix(QStringLiteral(" tw"));
    chkSectionSuppressed = new QCheckBox(QStringLiteral("Section suppressed"), fraSection);
    chkSectionSuppressed->setObjectName(QStringLiteral("chkSectionSuppressed"));
    fs->addRow(QStringLiteral("Section height"), txtSectionHeight);
    fs->addRow(QString(), chkSectionSuppressed);
    v->addWidget(fraSection);

    fraGroup = new QWidget(panel);
    fraGroup->setObjectName(QStringLiteral("fraGroup"));
    auto *fg = new QFormLayout(fraGroup);
    lblGroupField = new QLabel(fraGroup);
    lblGroupField->setObjectName(QStringLiteral("lblGroupField"));
    chkRepeatHeader = new QCheckBox(QStringLiteral("Repeat header on each page"), fraGroup);
    chkRepeatHeader->setObjectName(QStringLiteral("chkRepeatHeader"));
    chkKeepTogether = new QCheckBox(QStringLiteral("Keep group together"), fraGroup);
    chkKeepTogether->setObjectName(QStringLiteral("chkKeepTogether"));
    fg->addRow(QStringLiteral("Group on"), lblGroupField);
    fg->addRow(QString(), chkRepeatHeader);
    fg->addRow(QString(), chkKeepTogether);
    v->addWidget(fraGroup);
    v->addStretch(1);

    // Every edit goes straight into the layout.
    const auto store = [this] { storeProperties(); };
    // Text boxes store only on user typing (textEdited). Spin boxes, combos and check boxes signal
    // on any change, so loadProperties sets m_loading to keep its own settings from being stored.
    for (QLineEdit *e : {txtText, txtField, txtFormat})
        connect(e, &QLineEdit::textEdited, this, store);
    for (QSpinBox *s : {txtColumn, txtLeft, txtTop, txtWidth, txtHeight, txtSectionHeight})
        connect(s, &QSpinBox::valueChanged, this, store);
    connect(txtFontSize, &QDoubleSpinBox::valueChanged, this, store);
    connect(cboFont, &QComboBox::currentTextChanged, this, store);
    connect(cboAlign, &QComboBox::currentIndexChanged, this, store);
    connect(cboSummary, &QComboBox::currentIndexChanged, this, store);
    for (QCheckBox *c : {chkBold, chkItalic, chkUnderline, chkSuppressed, chkCanGrow, chkSectionSuppressed,
                         chkRepeatHeader, chkKeepTogether})
        connect(c, &QCheckBox::toggled, this, store);
}

// ---------------------------------------------------------------------------
// Open, save, close

void frmDesg::cmdOpen_Click()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("*.rpt");
    request.initialFile = QStringLiteral("*.rpt");
    // The report files live beside the program.
    request.initialDir = app().programDir;
    const QString path = app().dialogs->openFile(request);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    openReport(path);
}

bool frmDesg::openReport(const QString &path)
{
    // Edits of the report shown now would be lost by replacing it.
    if (!settleChanges())
        return false;
    // The file loads into a separate layout first, so a failed load never touches m_report.
    auto layout = std::make_unique<ReportLayout>();
    QString error;
    if (!layout->loadFile(path, &error)) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "), error);
        return false;
    }
    // The engine is created on the first successful open and kept for later files.
    if (!m_engine)
        m_engine = std::make_unique<Report>();
    // The canvas lets go of the old layout before m_report takes the new one, because the move
    // frees the old layout that the canvas still points at.
    m_canvas->setReportLayout(nullptr);
    m_report = std::move(layout);
    m_path = path;
    m_modified = false;
    m_section = m_object = -1;
    m_canvas->setEngine(m_engine.get());
    m_canvas->setReportLayout(m_report.get());
    fillTree();
    // The first section is selected, or nothing when the layout has no sections.
    select(m_report->sections.empty() ? -1 : 0, -1);
    refreshCanvas();
    updateState();
    return true;
}

bool frmDesg::saveReport()
{
    // Returns false without writing when no report is open, the layout does not read back, a field
    // is missing from its document's rows, or the write fails. Only a successful write clears the
    // modified flag.
    if (!m_report)
        return false;
    // The file is written only when the loader every print goes through
    // reads the layout back; otherwise it keeps what it holds.
    QString error;
    ReportLayout readBack;
    if (!readBack.fromXml(m_report->toXml(), &error)) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "),
                     QStringLiteral("The layout cannot be saved to \"%1\": %2")
                         .arg(QDir::toNativeSeparators(m_path), error));
        return false;
    }
    if (!refuseFieldsNotFound())
        return false;
    if (!m_report->saveFile(m_path, &error)) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "), error);
        return false;
    }
    m_modified = false;
    updateState();
    return true;
}

bool frmDesg::refuseFieldsNotFound()
{
    // A document's file is printed with that document's rows: a field naming
    // none of their columns would print blank. Other files are not checked.
    const ReportDocument *document = reportDocument(QFileInfo(m_path).fileName());
    // A file is checked only when its file name, without the folder, is a known document.
    if (!document)
        return true;
    const QStringList missing = reportFieldsNotFound(*m_report, document->emptyData());
    if (missing.isEmpty())
        return true;
    QStringList lines;
    for (const QString &field : missing)
        lines << QStringLiteral("Field '%1' names no column of the %2's rows.").arg(field, document->rowsOf);
    // The first object naming the first of them is shown.
    const auto reference = [](const QString &field, int column) {
        return column > 0 ? QStringLiteral("#%1").arg(column) : field;
    };
    bool shown = false;
    // Objects are searched before groups, in section order, and the search stops at the first
    // match.
    for (int s = 0; s < int(m_report->sections.size()) && !shown; ++s) {
        const auto &objects = m_report->sections[s].objects;
        for (int o = 0; o < int(objects.size()) && !shown; ++o)
            if (hasDataField(objects[o].kind)
                && reference(objects[o].field, objects[o].column).compare(missing.first(), Qt::CaseInsensitive) == 0) {
                select(s, o);
                shown = true;
            }
    }
    for (int g = 0; g < m_report->groups.size() && !shown; ++g)
        if (reference(m_report->groups[g].field, m_report->groups[g].column)
                .compare(missing.first(), Qt::CaseInsensitive) == 0)
            shown = selectGroup(g + 1);
    // All missing fields are listed in one message, and the save is always refused after it.
    app().dialogs->msgBox(lines.join(QLatin1Char('\n')), Msg::OkOnly | Msg::Exclamation, QStringLiteral("Report"));
    return false;
}

void frmDesg::discardTyping()
{
    // The file keeps what it holds; the window forgets the edits.
    m_modified = false;
    updateState();
}

bool frmDesg::settleChanges()
{
    // Returns true when nothing is open or unchanged, when the user saves successfully, or when
    // the user declines to save. Cancel or a failed save returns false, and callers then keep the
    // current report.
    if (!m_report || !m_modified)
        return true;
    const int answer = app().dialogs->msgBox(
        QStringLiteral("Save the changes to \"%1\"?").arg(QFileInfo(m_path).fileName()),
        Msg::YesNoCancel | Msg::Question, QStringLiteral("Report"));
    if (answer == Msg::Yes)
        return saveReport();
    return answer == Msg::No;
}

void frmDesg::closeEvent(QCloseEvent *event)
{
    // A refused close leaves the window and its report as they are.
    if (!settleChanges()) {
        event->ignore();
        return;
    }
    // The layout and the engine are freed as soon as the close is accepted.
    release();
    event->accept();
}

void frmDesg::release()
{
    // The report first, then the engine.
    if (m_canvas) {
        m_canvas->setReportLayout(nullptr);
        m_canvas->setEngine(nullptr);
    }
    m_report.reset();
    m_engine.reset();
}

// ---------------------------------------------------------------------------
// Window geometry

void frmDesg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show maximizes the window; later shows leave its size alone.
    if (m_maximizeDone)
        return;
    m_maximizeDone = true;
    // The window opens maximized inside the main window's workspace; the
    // frame is maximized once the workspace has finished showing it.
    QTimer::singleShot(0, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
    });
}

void frmDesg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyResize();
}

void frmDesg::applyResize()
{
    // The design area fills the window less 1400 twips of height and 300 of width; below those
    // sizes that dimension keeps its last value. Example: a 12000 by 9000 window with a 780-twip
    // bar gives a design area of 11700 by 7600 and a bar top of 9000 - 780 - 300 = 7920.
    const int h = pixelsToTwips(height());
    const int w = pixelsToTwips(width());
    if (h > 1400)
        Design->resize(Design->width(), twipsToPixels(h - 1400));
    if (w > 300)
        Design->resize(twipsToPixels(w - 300), Design->height());
    const int barHeight = pixelsToTwips(Frame1->height());
    Frame1->setGeometry(Frame1->x(), twipsToPixels(h - barHeight - 300), twipsToPixels(qMax(0, w - 300)),
                        Frame1->height());
    // Close stays 100 twips inside the bar's right edge as the bar widens or narrows.
    cmdExit->move(twipsToPixels(pixelsToTwips(Frame1->width()) - pixelsToTwips(cmdExit->width()) - 100), cmdExit->y());
}

// ---------------------------------------------------------------------------
// Tree and selection

void frmDesg::fillTree()
{
    // m_loading keeps the selection changes caused by clearing and refilling away from
    // onTreeSelection. Top-level items are the sections in layout order, each holding its objects,
    // followed by the groups.
    m_loading = true;
    tvwLayout->clear();
    if (m_report) {
        for (int i = 0; i < int(m_report->sections.size()); ++i) {
            const ReportSection &s = m_report->sections[i];
            auto *top = new QTreeWidgetItem(tvwLayout, {s.name, sectionTypeText(s.type)});
            // UserRole holds the section index and UserRole + 1 the object index, with -1 for the
            // section itself. select finds items by these same positions, so the tree must be
            // refilled after objects are added or removed.
            top->setData(0, Qt::UserRole, i);
            top->setData(0, Qt::UserRole + 1, -1);
            for (int j = 0; j < int(s.objects.size()); ++j) {
                const ReportObject &o = s.objects[j];
                auto *item = new QTreeWidgetItem(top, {o.name, objectKindText(o.kind)});
                item->setData(0, Qt::UserRole, i);
                item->setData(0, Qt::UserRole + 1, j);
            }
        }
        for (int g = 0; g < int(m_report->groups.size()); ++g) {
            auto *item = new QTreeWidgetItem(tvwLayout, {QStringLiteral("Group %1").arg(g + 1),
                                                         QStringLiteral("Group: ")
                                                             + groupFieldText(m_report->groups.at(g))});
            // Group items carry -1 for section and object, and only they carry UserRole + 2, their
            // group index.
            item->setData(0, Qt::UserRole, -1);
            item->setData(0, Qt::UserRole + 1, -1);
            item->setData(0, Qt::UserRole + 2, g);
        }
        tvwLayout->expandAll();
    }
    m_loading = false;
}

void frmDesg::select(int section, int object)
{
    // An out-of-range section clears the whole selection. An out-of-range object leaves only its
    // section selected.
    if (!m_report || section < 0 || section >= int(m_report->sections.size())) {
        section = object = -1;
    } else if (object >= int(m_report->sections[section].objects.size())) {
        object = -1;
    }
    m_section = section;
    m_object = object;
    // Any group selection is always dropped.
    m_group = -1;
    m_loading = true;
    QTreeWidgetItem *item = nullptr;
    if (section >= 0) {
        // The item is found by position: the section's top-level item, then its child for the
        // object.
        item = tvwLayout->topLevelItem(section);
        if (item && object >= 0)
            item = item->child(object);
    }
    tvwLayout->setCurrentItem(item);
    if (item)
        tvwLayout->scrollToItem(item);
    m_loading = false;
    // The canvas, the panel and the buttons follow, and loadProperties needs m_section and
    // m_object set first.
    m_canvas->setSelection(m_section, m_object);
    loadProperties();
    updateState();
}

void frmDesg::onTreeSelection()
{
    // Ignores the changes that select, selectGroup and fillTree make themselves.
    if (m_loading)
        return;
    QTreeWidgetItem *item = tvwLayout->currentItem();
    if (!item)
        return;
    const QVariant group = item->data(0, Qt::UserRole + 2);
    // Group items are checked first, since their section role is -1 and select would clear the
    // selection.
    if (group.isValid()) {
        selectGroup(group.toInt() + 1);
        return;
    }
    select(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt());
}

bool frmDesg::selectGroup(int level)
{
    // Takes a 1-based level and returns false for a level out of range. It clears the section and
    // object selection, so only the group form is enabled.
    if (!m_report || level < 1 || level > int(m_report->groups.size()))
        return false;
    m_section = m_object = -1;
    m_group = level - 1;
    m_loading = true;
    // Group items follow all section items in the tree.
    QTreeWidgetItem *item = tvwLayout->topLevelItem(int(m_report->sections.size()) + m_group);
    tvwLayout->setCurrentItem(item);
    if (item)
        tvwLayout->scrollToItem(item);
    m_loading = false;
    m_canvas->setSelection(-1, -1);
    loadProperties();
    updateState();
    return true;
}

ReportGroup *frmDesg::currentGroup()
{
    // Null when no group is selected or the index is out of range. The pointer points into the
    // layout's groups.
    if (!m_report || m_group < 0 || m_group >= int(m_report->groups.size()))
        return nullptr;
    return &m_report->groups[m_group];
}

bool frmDesg::selectObject(const QString &name)
{
    // Selects the first object, in section then object order, whose name matches ignoring case.
    // Returns false when none matches or no report is open.
    if (!m_report)
        return false;
    for (int i = 0; i < int(m_report->sections.size()); ++i)
        for (int j = 0; j < int(m_report->sections[i].objects.size()); ++j)
            if (m_report->sections[i].objects[j].name.compare(name, Qt::CaseInsensitive) == 0) {
                select(i, j);
                return true;
            }
    return false;
}

bool frmDesg::selectSection(const QString &name)
{
    // Selects the first section whose name matches ignoring case, with no object selected.
    if (!m_report)
        return false;
    for (int i = 0; i < int(m_report->sections.size()); ++i)
        if (m_report->sections[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            select(i, -1);
            return true;
        }
    return false;
}

ReportSection *frmDesg::currentSection()
{
    // Checked against the current layout. The returned pointer points into its sections, so it is
    // not kept across adding or removing sections.
    if (!m_report || m_section < 0 || m_section >= int(m_report->sections.size()))
        return nullptr;
    return &m_report->sections[m_section];
}

ReportObject *frmDesg::currentObject()
{
    ReportSection *s = currentSection();
    // Null while a group, or only a section, is selected.
    if (!s || m_object < 0 || m_object >= int(s->objects.size()))
        return nullptr;
    return &s->objects[m_object];
}

// ---------------------------------------------------------------------------
// Property editor

void frmDesg::loadProperties()
{
    // m_loading stays set while the widgets are filled, so their change signals do not call
    // storeProperties back into the layout.
    m_loading = true;
    const ReportObject *o = currentObject();
    const ReportSection *s = currentSection();
    // With an object selected, the section form shows and edits that object's section.
    fraObject->setEnabled(o != nullptr);
    fraSection->setEnabled(s != nullptr);
    const ReportGroup *g = currentGroup();
    fraGroup->setEnabled(g != nullptr);
    lblGroupField->setText(g ? groupFieldText(*g) : QString());
    chkRepeatHeader->setChecked(g && g->repeatHeader);
    chkKeepTogether->setChecked(g && g->keepTogether);
    if (o) {
        const bool textual = hasTextFont(o->kind);
        lblKind->setText(objectKindText(o->kind));
        txtName->setText(o->name);
        txtText->setText(o->text);
        // Text is editable only for Text objects, and Field and Column only for fields and totals.
        // Format is editable for the other font-bearing kinds: fields, totals and specials.
        txtText->setEnabled(o->kind == ReportObjectKind::Text);
        txtField->setText(o->field);
        txtField->setEnabled(hasDataField(o->kind));
        txtColumn->setValue(o->column);
        txtColumn->setEnabled(hasDataField(o->kind));
        txtFormat->setText(o->format);
        txtFormat->setEnabled(textual && o->kind != ReportObjectKind::Text);
        txtLeft->setValue(o->x);
        txtTop->setValue(o->y);
        txtWidth->setValue(o->width);
        txtHeight->setValue(o->height);
        cboFont->setCurrentText(o->font.family);
        txtFontSize->setValue(o->font.pointSize);
        chkBold->setChecked(o->font.bold);
        chkItalic->setChecked(o->font.italic);
        chkUnderline->setChecked(o->font.underline);
        // The alignment combo's index is the ReportAlign value, and the summary combo's index is
        // the ReportTotalOp value.
        cboAlign->setCurrentIndex(int(o->align));
        for (QWidget *wdg : std::initializer_list<QWidget *>{cboFont, txtFontSize, chkBold, chkItalic,
                                                             chkUnderline, cboAlign})
            wdg->setEnabled(textual);
        chkSuppressed->setChecked(o->suppressed);
        chkCanGrow->setChecked(o->canGrow);
        chkCanGrow->setEnabled(canGrowKind(o->kind));
        cboSummary->setCurrentIndex(int(o->op));
        cboSummary->setEnabled(o->kind == ReportObjectKind::Total);
    } else {
        // With no object selected, only the text boxes are cleared. The spin boxes, font boxes and
        // check boxes keep their last values but are disabled.
        lblKind->clear();
        for (QLineEdit *e : {txtName, txtText, txtField, txtFormat})
            e->clear();
    }
    // With a group selected, the section form keeps its old values but is disabled.
    if (s) {
        txtSectionHeight->setValue(s->height);
        chkSectionSuppressed->setChecked(s->suppressed);
    }
    m_loading = false;
}

void frmDesg::storeProperties()
{
    // Skips the writes caused by loadProperties and onCanvasMoved.
    if (m_loading)
        return;
    // A selected group takes only its two options; no section or object is touched.
    if (ReportGroup *g = currentGroup()) {
        g->repeatHeader = chkRepeatHeader->isChecked();
        g->keepTogether = chkKeepTogether->isChecked();
        markModified();
        return;
    }
    ReportSection *s = currentSection();
    if (!s)
        return;
    if (ReportObject *o = currentObject()) {
        // Each kind stores only the boxes enabled for it: only text objects take the text, and
        // only fields and totals take the field and column.
        if (o->kind == ReportObjectKind::Text)
            o->text = txtText->text();
        if (hasDataField(o->kind)) {
            o->field = txtField->text().trimmed();
            o->column = txtColumn->value();
        }
        if (hasTextFont(o->kind)) {
            if (o->kind != ReportObjectKind::Text)
                o->format = txtFormat->text();
            const QString family = cboFont->currentText().trimmed();
            // A blank font box leaves the family unchanged.
            if (!family.isEmpty())
                o->font.family = family;
            o->font.pointSize = txtFontSize->value();
            o->font.bold = chkBold->isChecked();
            o->font.italic = chkItalic->isChecked();
            o->font.underline = chkUnderline->isChecked();
            // Indices are clamped into each enum's range, so an index of -1 becomes 0 and the
            // summary never goes past DistinctCount.
            o->align = ReportAlign(qBound(0, cboAlign->currentIndex(), 2));
        }
        o->x = txtLeft->value();
        o->y = txtTop->value();
        o->width = txtWidth->value();
        o->height = txtHeight->value();
        o->suppressed = chkSuppressed->isChecked();
        if (canGrowKind(o->kind))
            o->canGrow = chkCanGrow->isChecked();
        if (o->kind == ReportObjectKind::Total)
            o->op = ReportTotalOp(qBound(0, cboSummary->currentIndex(), int(ReportTotalOp::DistinctCount)));
    }
    // The section is written even while an object is selected, because the section form then shows
    // that object's section.
    s->height = txtSectionHeight->value();
    s->suppressed = chkSectionSuppressed->isChecked();
    markModified();
}

void frmDesg::onCanvasMoved()
{
    // The canvas has already moved the object. Its new x and y are copied into Left and Top with
    // m_loading set, so the copy is not stored back.
    if (const ReportObject *o = currentObject()) {
        m_loading = true;
        txtLeft->setValue(o->x);
        txtTop->setValue(o->y);
        m_loading = false;
    }
    markModified();
}

void frmDesg::markModified()
{
    // Every edit path ends here. The flag shows as " *" after the file name, and the canvas is
    // redrawn, with fresh sample data in preview.
    m_modified = true;
    if (m_canvas)
        m_canvas->relayout();
    refreshCanvas();
    updateState();
}

void frmDesg::refreshCanvas()
{
    // In preview the engine gets the current layout and sample data built from it, so fields added
    // since the last refresh get sample columns. Outside preview only the canvas layout is redone.
    if (m_engine && m_report && m_canvas->isPreview()) {
        m_engine->setLayout(*m_report);
        m_engine->setData(designerSampleData(*m_report));
    }
    m_canvas->relayout();
}

void frmDesg::setPreview(bool on)
{
    // A call from code with the button in the other state only flips the button, and the toggled
    // signal then runs the rest once.
    if (chkPreview->isChecked() != on) {
        chkPreview->setChecked(on);   // comes back here through toggled
        return;
    }
    m_canvas->setPreview(on);
    refreshCanvas();
    updateState();
}

bool frmDesg::isPreview() const { return m_canvas->isPreview(); }

void frmDesg::updateState()
{
    const bool open = m_report != nullptr;
    const bool preview = m_canvas && m_canvas->isPreview();
    cmdSave->setEnabled(open);
    chkPreview->setEnabled(open);
    // Add and delete are disabled in preview. Add also needs a section, and delete a selected
    // object. m_report is dereferenced only after open is true.
    cmdAddText->setEnabled(open && !preview && !m_report->sections.empty());
    cmdAddField->setEnabled(open && !preview && !m_report->sections.empty());
    cmdDelete->setEnabled(open && !preview && m_object >= 0);
    tvwLayout->setEnabled(open);
    lblFile->setText(open ? QDir::toNativeSeparators(m_path) + (m_modified ? QStringLiteral(" *") : QString())
                          : QString());
}

// ---------------------------------------------------------------------------
// Adding and removing objects

QString frmDesg::uniqueObjectName(const QString &stem) const
{
    // Objects are found by name across the whole layout, ignoring case.
    for (int n = 1;; ++n) {
        // Tries stem1, stem2 and so on, returning the first name no object has. With txtText1 and
        // txtText2 taken, "txtText" gives txtText3. It needs an open report.
        const QString name = stem + QString::number(n);
        if (!m_report->object(name))
            return name;
    }
}

void frmDesg::addObject(ReportObjectKind kind)
{
    // Does nothing with no report or no sections. The object goes into the selected section, or
    // the first one when none is selected.
    if (!m_report || m_report->sections.empty())
        return;
    const int section = m_section >= 0 ? m_section : 0;
    ReportObject o;
    o.kind = kind;
    // New objects are 1440 by 260 twips with a 9-point font, and a field starts bound to column 1.
    o.width = 1440;
    o.height = 260;
    o.font.pointSize = 9;
    if (kind == ReportObjectKind::Text) {
        o.name = uniqueObjectName(QStringLiteral("txtText"));
        o.text = QStringLiteral("Text");
    } else {
        o.name = uniqueObjectName(QStringLiteral("fldField"));
        o.column = 1;
    }
    // Near the selected object, else at the section's top left.
    if (const ReportObject *near = currentObject()) {
        // Placed just below the selected object at the same x; one at y 300 and 260 high puts the
        // new object at y 560.
        o.x = near->x;
        o.y = near->y + near->height;
    }
    ReportSection &s = m_report->sections[section];
    s.objects.push_back(o);
    // The tree is refilled before select, so the new object's item exists at its index.
    fillTree();
    select(section, int(s.objects.size()) - 1);
    markModified();
}

void frmDesg::addTextObject() { addObject(ReportObjectKind::Text); }
void frmDesg::addFieldObject() { addObject(ReportObjectKind::Field); }

void frmDesg::deleteObject()
{
    ReportSection *s = currentSection();
    // Needs a selected object, and the user must confirm with Yes.
    if (!s || !currentObject())
        return;
    if (ConfirmDelete() != Msg::Yes)
        return;
    const int section = m_section;
    s->objects.erase(s->objects.begin() + m_object);
    // After the erase, the objects behind the removed one move down one index. So the object
    // selection is cleared, the tree is rebuilt and the section alone is selected.
    m_object = -1;
    fillTree();
    select(section, -1);
    markModified();
}
