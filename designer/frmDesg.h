#pragma once
// The bill designer: opens a report file (".rpt", our XML layouts) and edits
// its layout: sections and objects in a tree, a design view of the bands
// where objects are selected and dragged, a property editor (text, field,
// format, position and size in twips, font, alignment, "can grow", a
// total's summary; a group's repeated header and keeping together), text and
// field objects added and removed, a preview painted by the report engine with
// sample data, and saving back to the same file.

#include "report/Report.h"
#include "report/ReportLayout.h"
#include "shell/WorkingWindow.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class DesignCanvas;

class frmDesg : public QWidget, public WorkingWindow {
    Q_OBJECT
public:
    explicit frmDesg(QWidget *parent = nullptr);
    ~frmDesg() override;

    // The open button: file dialog, then openReport(). Cancelling does nothing.
    void cmdOpen_Click();
    // Opens a layout file; on failure shows the error box and keeps what was shown.
    bool openReport(const QString &path);
    // Writes the layout back to the file it came from (atomically); a
    // failure is shown and the edits stay. A document's layout whose fields
    // name no column of its rows is refused.
    bool saveReport();
    // Adds a text or field object to the current section and selects it.
    void addTextObject();
    void addFieldObject();
    // Removes the selected object after "Confirm Deletion ?".
    void deleteObject();
    void setPreview(bool on);

    QString fileName() const { return m_path; }
    bool hasReport() const { return m_report != nullptr; }
    bool isModified() const { return m_modified; }
    ReportLayout *layout() { return m_report.get(); }
    bool isPreview() const;

    // Layout edits not saved yet are the window's typing.
    bool holdsUnsavedTyping() const override { return m_report && m_modified; }
    bool saveTyping() override { return saveReport(); }
    void discardTyping() override;

    // Selection (names are case-insensitive); false when there is none such.
    bool selectObject(const QString &name);
    bool selectSection(const QString &name);
    // Groups are listed in the tree after the sections; level 1 is the outermost.
    bool selectGroup(int level);
    ReportSection *currentSection();
    ReportObject *currentObject();
    ReportGroup *currentGroup();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildDesign();
    void buildProperties(QWidget *panel);
    void applyResize();
    // Unsaved edits: asks whether to save them. False when the user cancels
    // or the save fails.
    bool settleChanges();
    // A layout of a document the program prints whose fields, totals,
    // groups or sorts name no column of that document's rows: says which and
    // shows the first; false then, and the file is not written.
    bool refuseFieldsNotFound();
    void release();

    void fillTree();
    void select(int section, int object);
    void onTreeSelection();
    void loadProperties();
    void storeProperties();
    void onCanvasMoved();
    void markModified();
    void updateState();
    void refreshCanvas();
    QString uniqueObjectName(const QString &stem) const;
    void addObject(ReportObjectKind kind);

    QString m_path;
    // The report opened last, and the engine that previews it (created at
    // the first open and kept).
    std::unique_ptr<ReportLayout> m_report;
    std::unique_ptr<Report> m_engine;
    bool m_modified = false;
    bool m_loading = false;
    bool m_maximizeDone = false;
    int m_section = -1;
    int m_object = -1;
    int m_group = -1;   // 0-based index of the selected group; -1 otherwise

    QWidget *Design = nullptr;
    QFrame *Frame1 = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdExit = nullptr;

    QLabel *lblFile = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdAddText = nullptr;
    QPushButton *cmdAddField = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *chkPreview = nullptr;
    QTreeWidget *tvwLayout = nullptr;
    DesignCanvas *m_canvas = nullptr;

    QWidget *fraObject = nullptr;
    QWidget *fraSection = nullptr;
    QLabel *lblKind = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtText = nullptr;
    QLineEdit *txtField = nullptr;
    QSpinBox *txtColumn = nullptr;
    QLineEdit *txtFormat = nullptr;
    QSpinBox *txtLeft = nullptr;
    QSpinBox *txtTop = nullptr;
    QSpinBox *txtWidth = nullptr;
    QSpinBox *txtHeight = nullptr;
    QComboBox *cboFont = nullptr;
    QDoubleSpinBox *txtFontSize = nullptr;
    QCheckBox *chkBold = nullptr;
    QCheckBox *chkItalic = nullptr;
    QCheckBox *chkUnderline = nullptr;
    QComboBox *cboAlign = nullptr;
    QCheckBox *chkSuppressed = nullptr;
    QCheckBox *chkCanGrow = nullptr;
    QComboBox *cboSummary = nullptr;
    QSpinBox *txtSectionHeight = nullptr;
    QCheckBox *chkSectionSuppressed = nullptr;
    QWidget *fraGroup = nullptr;
    QLabel *lblGroupField = nullptr;
    QCheckBox *chkRepeatHeader = nullptr;
    QCheckBox *chkKeepTogether = nullptr;
};
