// The bill designer: opening report files (cancel, failures, replacing),
// editing objects and sections, adding and removing objects, saving back
// (and the saved bill printing the new text), unsaved edits at close, the
// preview with sample data, dragging, and the window's resize rules.

#include "designer/DesignCanvas.h"
#include "designer/DesignerSampleData.h"
#include "designer/frmDesg.h"
#include "fixtures/TestEnv.h"
#include "report/Report.h"
#include "report/ReportDocuments.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "skin/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// Text of a PDF through poppler's pdftotext, blanks collapsed.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    QString t = QString::fromUtf8(p.readAllStandardOutput());
    return t.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

QString installBill(TestEnv &env, const QString &name = QStringLiteral("Bill.rpt"))
{
    QString error;
    if (!reportInstallDefaultLayout(env.dir(), name, &error))
        qWarning() << error;
    return env.path(name);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A small layout: two sections, one text and one field in the details.
const char *SmallLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="Small" title="Small">
  <page size="A4" orientation="portrait" marginLeft="720" marginTop="720" marginRight="720" marginBottom="720"/>
  <section type="pageHeader" name="PH" height="600">
    <text name="TXTTEXT1" x="0" y="0" width="3000" height="300" size="12">Heading</text>
  </section>
  <section type="details" name="D" height="300">
    <field name="fldAmount" x="6000" y="0" width="2000" height="260" column="2" format="0.00" size="9" align="right"/>
  </section>
</report>
)";

template <class T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning() << "no control" << name;
    return c;
}

// Opens a file through the open button as a user does.
bool openThroughDialog(TestEnv &env, frmDesg &w, const QString &path)
{
    env.dialogs.chooseFile(path);
    QTest::mouseClick(child<QPushButton>(w, "cmdOpen"), Qt::LeftButton);
    return w.hasReport() && w.fileName() == path;
}

QStringList treeSections(frmDesg &w)
{
    QStringList out;
    auto *tree = child<QTreeWidget>(w, "tvwLayout");
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// Lines of a PDF's text (as pdftotext lays them out) that contain a word.
int pdfLinesWith(const QString &pdf, const QString &word)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return -1;
    int n = 0;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.contains(word))
            ++n;
    return n;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

} // namespace

class TestFrmDesg : public QObject {
    Q_OBJECT
private slots:
    void billHeadingSavedAndPrinted();
    void openRequestAndCancel();
    void openFailureKeepsReport_data();
    void openFailureKeepsReport();
    void secondOpenReplacesFirst();
    void propertyEditsAreSaved();
    void addAndDeleteObjects();
    void saveFailureKeepsEdits();
    void unreadableLayoutNotSaved();
    void unsavedEditsAtClose_data();
    void unsavedEditsAtClose();
    void sampleDataFillsEveryField();
    void previewPaintsPage();
    void dragMovesObject();
    void resizeRules_data();
    void resizeRules();
    void opensMaximizedNotSkinned();
    void canGrowSavedAndWraps();
    void summaryKindSaved();
    void groupOptionsInTree();
    void fieldNamingNoColumnRefused_data();
    void fieldNamingNoColumnRefused();
};

void TestFrmDesg::billHeadingSavedAndPrinted()
{
    TestEnv env;
    const QString path = installBill(env);
    ReportLayout original;
    QVERIFY(original.loadFile(path, nullptr));
    QCOMPARE(original.object("txtTitle")->text, QStringLiteral("BILL"));

    frmDesg w;
    QVERIFY(openThroughDialog(env, w, path));
    // The title is chosen in the tree as a user does.
    auto *tree = child<QTreeWidget>(w, "tvwLayout");
    const QList<QTreeWidgetItem *> found = tree->findItems(QStringLiteral("txtTitle"), Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    tree->setCurrentItem(found.first());
    QCOMPARE(w.currentObject()->name, QStringLiteral("txtTitle"));
    QCOMPARE(child<QLineEdit>(w, "txtText")->text(), QStringLiteral("BILL"));
    typeInto(child<QLineEdit>(w, "txtText"), QStringLiteral("TAX INVOICE"));
    QVERIFY(w.isModified());
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    QVERIFY(!w.isModified());
    QVERIFY(env.dialogs.messages().isEmpty());

    // The file differs from the original by that text alone.
    ReportLayout saved;
    QString error;
    QVERIFY2(saved.loadFile(path, &error), qPrintable(error));
    original.setText(QStringLiteral("txtTitle"), QStringLiteral("TAX INVOICE"));
    QCOMPARE(saved.toXml(), original.toXml());

    // The next bill printed from the file carries the new heading.
    Report report;
    QVERIFY(report.loadLayout(env.path(QStringLiteral("Bill.rpt")), &error));
    report.setData(designerSampleData(report.layout()));
    const QString pdf = env.path(QStringLiteral("bill.pdf"));
    QVERIFY2(report.exportPdf(pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String("TAX INVOICE")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("BILL")));
    QVERIFY(env.guard.found.isEmpty());
}

void TestFrmDesg::openRequestAndCancel()
{
    TestEnv env;
    const QString bill = installBill(env);
    frmDesg w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Report"));
    QCOMPARE(child<QPushButton>(w, "cmdOpen")->toolTip(), QStringLiteral("Print Preview"));
    QCOMPARE(child<QPushButton>(w, "cmdExit")->toolTip(), QStringLiteral("Close"));
    QVERIFY(!child<QPushButton>(w, "cmdSave")->isEnabled());

    // Cancelled before anything is open: nothing happens, nothing is said.
    env.dialogs.chooseFile(QString());
    QTest::mouseClick(child<QPushButton>(w, "cmdOpen"), Qt::LeftButton);
    QCOMPARE(env.dialogs.shown.size(), 1);
    const ShownBox box = env.dialogs.shown.first();
    QCOMPARE(box.kind, ShownBox::OpenFile);
    QCOMPARE(box.file.filter, QStringLiteral("*.rpt"));
    QCOMPARE(box.file.initialFile, QStringLiteral("*.rpt"));
    QVERIFY(box.file.title.isEmpty());
    QCOMPARE(box.file.initialDir, app().programDir);
    QVERIFY(!w.hasReport());

    // Cancelled with a report open: the report stays.
    QVERIFY(openThroughDialog(env, w, bill));
    env.dialogs.chooseFile(QString());
    QTest::mouseClick(child<QPushButton>(w, "cmdOpen"), Qt::LeftButton);
    QCOMPARE(w.fileName(), bill);
    QVERIFY(w.layout()->object("txtTitle"));
    QVERIFY(env.dialogs.messages().isEmpty());
}

void TestFrmDesg::openFailureKeepsReport_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: the file does not exist
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("not found");
    QTest::newRow("plain text") << QByteArray("Guest list\nRoom 101\n") << QString();
    QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?><skin/>") << QStringLiteral("<report>");
    QTest::newRow("cut short") << QByteArray(SmallLayout).left(300) << QString();
    QTest::newRow("empty file") << QByteArray("") << QString();
}

void TestFrmDesg::openFailureKeepsReport()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    TestEnv env;
    const QString bill = installBill(env);
    const QString bad = env.path(QStringLiteral("bad.rpt"));
    if (!content.isNull())
        writeFile(bad, content);

    frmDesg w;
    QVERIFY(openThroughDialog(env, w, bill));
    const QStringList sectionsBefore = treeSections(w);
    QVERIFY(w.selectObject(QStringLiteral("txtTitle")));
    typeInto(child<QLineEdit>(w, "txtText"), QStringLiteral("Edited"));
    w.selectObject(QStringLiteral("lblTotal"));
    env.dialogs.clear();
    env.dialogs.answer(Msg::No);   // keep the edit unsaved, go on opening

    env.dialogs.chooseFile(bad);
    QTest::mouseClick(child<QPushButton>(w, "cmdOpen"), Qt::LeftButton);
    const QStringList messages = env.dialogs.messages();
    QCOMPARE(messages.size(), 2);   // the save question, then the error
    QVERIFY2(messages.last().startsWith(QLatin1String("20507  Report file")), qPrintable(messages.last()));
    QVERIFY2(messages.last().contains(reason), qPrintable(messages.last()));
    QCOMPARE(env.dialogs.shown.last().style, int(Msg::OkOnly));

    // What was shown stays, edits included.
    QCOMPARE(w.fileName(), bill);
    QCOMPARE(treeSections(w), sectionsBefore);
    QCOMPARE(w.layout()->object("txtTitle")->text, QStringLiteral("Edited"));
    QCOMPARE(w.currentObject()->name, QStringLiteral("lblTotal"));
}

void TestFrmDesg::secondOpenReplacesFirst()
{
    TestEnv env;
    const QString bill = installBill(env);
    const QString small = env.path(QStringLiteral("Small.rpt"));
    writeFile(small, SmallLayout);
    frmDesg w;
    QVERIFY(openThroughDialog(env, w, bill));
    QCOMPARE(treeSections(w), (QStringList{"PHa", "PHb", "D", "RF", "PF"}));
    QVERIFY(openThroughDialog(env, w, small));
    QCOMPARE(treeSections(w), (QStringList{"PH", "D"}));
    QVERIFY(!w.layout()->object("txtTitle"));
    QCOMPARE(w.currentSection()->name, QStringLiteral("PH"));
    QVERIFY(!w.currentObject());
    // An unedited report is replaced without a question.
    QVERIFY(env.dialogs.messages().isEmpty());
}

void TestFrmDesg::propertyEditsAreSaved()
{
    TestEnv env;
    const QString small = env.path(QStringLiteral("Small.rpt"));
    writeFile(small, SmallLayout);
    frmDesg w;
    QVERIFY(openThroughDialog(env, w, small));
    QVERIFY(w.selectObject(QStringLiteral("FLDAMOUNT")));
    // A text-only box is closed to a field; the field's boxes are open.
    QVERIFY(!child<QLineEdit>(w, "txtText")->isEnabled());
    QCOMPARE(child<QSpinBox>(w, "txtColumn")->value(), 2);
    QCOMPARE(child<QLineEdit>(w, "txtFormat")->text(), QStringLiteral("0.00"));

    child<QSpinBox>(w, "txtLeft")->setValue(5400);
    child<QSpinBox>(w, "txtTop")->setValue(30);
    child<QSpinBox>(w, "txtWidth")->setValue(2600);
    child<QSpinBox>(w, "txtHeight")->setValue(280);
    child<QSpinBox>(w, "txtColumn")->setValue(0);
    typeInto(child<QLineEdit>(w, "txtField"), QStringLiteral("Amount"));
    typeInto(child<QLineEdit>(w, "txtFormat"), QStringLiteral("#,##0.00"));
    child<QComboBox>(w, "cboFont")->setCurrentText(QStringLiteral("DejaVu Serif"));
    child<QDoubleSpinBox>(w, "txtFontSize")->setValue(11.5);
    child<QCheckBox>(w, "chkBold")->setChecked(true);
    child<QCheckBox>(w, "chkItalic")->setChecked(true);
    child<QComboBox>(w, "cboAlign")->setCurrentIndex(1);
    // The section's own properties.
    child<QSpinBox>(w, "txtSectionHeight")->setValue(450);
    QVERIFY(w.isModified());
    QVERIFY(w.saveReport());

    ReportLayout saved;
    QVERIFY(saved.loadFile(small, nullptr));
    const ReportObject *o = saved.object("fldAmount");
    QVERIFY(o);
    QCOMPARE(o->kind, ReportObjectKind::Field);
    QCOMPARE(o->x, 5400);
    QCOMPARE(o->y, 30);
    QCOMPARE(o->width, 2600);
    QCOMPARE(o->height, 280);
    QCOMPARE(o->column, 0);
    QCOMPARE(o->field, QStringLiteral("Amount"));
    QCOMPARE(o->format, QStringLiteral("#,##0.00"));
    QCOMPARE(o->font.family, QStringLiteral("DejaVu Serif"));
    QCOMPARE(o->font.pointSize, 11.5);
    QVERIFY(o->font.bold);
    QVERIFY(o->font.italic);
    QVERIFY(!o->font.underline);
    QCOMPARE(o->align, ReportAlign::Center);
    QCOMPARE(saved.section("D")->height, 450);
    // The other section and its object are untouched.
    QCOMPARE(saved.section("PH")->height, 600);
    QCOMPARE(saved.object("TXTTEXT1")->text, QStringLiteral("Heading"));
    QCOMPARE(saved.object("TXTTEXT1")->font.pointSize, 12.0);
}

void TestFrmDesg::addAndDeleteObjects()
{
    TestEnv env;
    const QString small = env.path(QStringLiteral("Small.rpt"));
    writeFile(small, SmallLayout);
    frmDesg w;
    QVERIFY(openThroughDialog(env, w, small));
    auto *del = child<QPushButton>(w, "cmdDelete");
    QVERIFY(!del->isEnabled());   // a section is selected, not an object

    // A new text object goes below the selected one, under a name no other
    // object has (names are matched without case: "TXTTEXT1" is taken).
    QVERIFY(w.selectObject(QStringLiteral("TXTTEXT1")));
    QTest::mouseClick(child<QPushButton>(w, "cmdAddText"), Qt::LeftButton);
    ReportObject *added = w.currentObject();
    QVERIFY(added);
    QCOMPARE(added->name, QStringLiteral("txtText2"));
    QCOMPARE(added->kind, ReportObjectKind::Text);
    QCOMPARE(added->x, 0);
    QCOMPARE(added->y, 300);
    QCOMPARE(w.currentSection()->name, QStringLiteral("PH"));
    typeInto(child<QLineEdit>(w, "txtText"), QStringLiteral("GSTIN 29ABCDE1234F1Z5"));

    QVERIFY(w.selectSection(QStringLiteral("D")));
    QTest::mouseClick(child<QPushButton>(w, "cmdAddField"), Qt::LeftButton);
    QCOMPARE(w.currentObject()->name, QStringLiteral("fldField1"));
    QCOMPARE(w.currentObject()->kind, ReportObjectKind::Field);
    QCOMPARE(w.currentObject()->column, 1);
    QCOMPARE(w.currentSection()->name, QStringLiteral("D"));
    // The tree shows the new objects under their sections.
    auto *tree = child<QTreeWidget>(w, "tvwLayout");
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    QCOMPARE(tree->topLevelItem(1)->childCount(), 2);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("fldField1"));

    // Delete asks first; No keeps the object.
    QVERIFY(w.selectObject(QStringLiteral("fldAmount")));
    QVERIFY(del->isEnabled());
    env.dialogs.answer(Msg::No);
    QTest::mouseClick(del, Qt::LeftButton);
    QCOMPARE(env.dialogs.lastMessage(), QStringLiteral("Confirm Deletion ?"));
    QVERIFY(w.layout()->object("fldAmount"));
    env.dialogs.answer(Msg::Yes);
    QTest::mouseClick(del, Qt::LeftButton);
    QVERIFY(!w.layout()->object("fldAmount"));
    QVERIFY(!w.currentObject());
    QCOMPARE(w.currentSection()->name, QStringLiteral("D"));
    QCOMPARE(tree->topLevelItem(1)->childCount(), 1);

    QVERIFY(w.saveReport());
    ReportLayout saved;
    QVERIFY(saved.loadFile(small, nullptr));
    QCOMPARE(saved.section("PH")->objectCount(), 2);
    QCOMPARE(saved.object("txtText2")->text, QStringLiteral("GSTIN 29ABCDE1234F1Z5"));
    QCOMPARE(saved.section("D")->objectCount(), 1);
    QCOMPARE(saved.section("D")->objects[0].name, QStringLiteral("fldField1"));
    QVERIFY(!saved.object("fldAmount"));
}

void TestFrmDesg::saveFailureKeepsEdits()
{
    TestEnv env;
    QDir(env.dir()).mkdir(QStringLiteral("layouts"));
    const QString path = env.path(QStringLiteral("layouts/Small.rpt"));
    writeFile(path, SmallLayout);
    frmDesg w;
    QVERIFY(openThroughDialog(env, w, path));
    QVERIFY(w.selectObject(QStringLiteral("TXTTEXT1")));
    typeInto(child<QLineEdit>(w, "txtText"), QStringLiteral("New heading"));
    // The folder goes away under the designer: the save cannot be written.
    QVERIFY(QDir(env.path(QStringLiteral("layouts"))).removeRecursively());
    env.dialogs.clear();
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    QCOMPARE(env.dialogs.messages().size(), 1);
    QVERIFY2(env.dialogs.lastMessage().startsWith(QLatin1String("20507  Report file")),
             qPrintable(env.dialogs.lastMessage()));
    QVERIFY(w.isModified());
    QCOMPARE(w.layout()->object("TXTTEXT1")->text, QStringLiteral("New heading"));
    // Once the folder is back the same edits are saved.
    QVERIFY(QDir(env.dir()).mkdir(QStringLiteral("layouts")));
    QVERIFY(w.saveReport());
    ReportLayout saved;
    QVERIFY(saved.loadFile(path, nullptr));
    QCOMPARE(saved.object("TXTTEXT1")->text, QStringLiteral("New heading"));
}

// A field set to "(by name)" without a name cannot be read back by the
// loader every print uses: the save is refused with the loader's reason and
// the file keeps every byte; once the field has a name it saves.
void TestFrmDesg::unreadableLayoutNotSaved()
{
    TestEnv env;
    const QString small = env.path(QStringLiteral("Small.rpt"));
    writeFile(small, SmallLayout);
    frmDesg w;
    QVERIFY(openThroughDialog(env, w, small));
    QVERIFY(w.selectObject(QStringLiteral("fldAmount")));
    child<QSpinBox>(w, "txtColumn")->setValue(0);
    QCOMPARE(child<QSpinBox>(w, "txtColumn")->text(), QStringLiteral("(by name)"));
    QCOMPARE(child<QLineEdit>(w, "txtField")->text(), QString());
    env.dialogs.clear();
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    QCOMPARE(env.dialogs.messages().size(), 1);
    const QString refusal = env.dialogs.lastMessage();
    QVERIFY2(refusal.startsWith(QStringLiteral("20507  The layout cannot be saved to \"%1\": ").arg(small)),
             qPrintable(refusal));
    ReportLayout probe;
    QString why;
    QVERIFY(!probe.fromXml(w.layout()->toXml(), &why));
    QVERIFY(refusal.endsWith(why));
    QFile file(small);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(SmallLayout));
    file.close();
    QVERIFY(w.isModified());

    typeInto(child<QLineEdit>(w, "txtField"), QStringLiteral("Amount"));
    QVERIFY(w.saveReport());
    ReportLayout saved;
    QVERIFY(saved.loadFile(small, nullptr));
    QCOMPARE(saved.object("fldAmount")->field, QStringLiteral("Amount"));
}

void TestFrmDesg::unsavedEditsAtClose_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("savedText");
    QTest::newRow("yes saves") << int(Msg::Yes) << true << QStringLiteral("Changed");
    QTest::newRow("no discards") << int(Msg::No) << true << QStringLiteral("Heading");
    QTest::newRow("cancel stays") << int(Msg::Cancel) << false << QStringLiteral("Heading");
}

void TestFrmDesg::unsavedEditsAtClose()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QString, savedText);
    TestEnv env;
    const QString small = env.path(QStringLiteral("Small.rpt"));
    writeFile(small, SmallLayout);
    auto *w = new frmDesg;
    QPointer<frmDesg> alive(w);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QVERIFY(openThroughDialog(env, *w, small));
    QVERIFY(w->selectObject(QStringLiteral("TXTTEXT1")));
    typeInto(child<QLineEdit>(*w, "txtText"), QStringLiteral("Changed"));
    env.dialogs.clear();
    env.dialogs.answer(answer);
    QTest::mouseClick(child<QPushButton>(*w, "cmdExit"), Qt::LeftButton);
    QCOMPARE(env.dialogs.messages(), QStringList{QStringLiteral("Save the changes to \"Small.rpt\"?")});
    QCOMPARE(Msg::buttonsOf(env.dialogs.shown.first().style), int(Msg::YesNoCancel));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(alive.isNull(), closes);
    if (!closes) {
        QVERIFY(w->hasReport());
        QCOMPARE(w->layout()->object("TXTTEXT1")->text, QStringLiteral("Changed"));
        delete w;
    }
    ReportLayout saved;
    QVERIFY(saved.loadFile(small, nullptr));
    QCOMPARE(saved.object("TXTTEXT1")->text, savedText);
}

void TestFrmDesg::sampleDataFillsEveryField()
{
    ReportLayout l;
    QString error;
    QVERIFY2(l.fromXml(QStringLiteral(R"(<report version="1" name="S">
  <section type="details" name="D" height="300">
    <field name="fldDate" x="0" y="0" width="1500" height="260" column="3" format="dd/MM/yyyy"/>
    <field name="fldTime" x="1500" y="0" width="900" height="260" column="1" format="HH:mm"/>
    <field name="fldGuest" x="2400" y="0" width="2000" height="260" field="GuestName"/>
    <field name="fldRate" x="4400" y="0" width="1500" height="260" field="rcpt1.Rate" format="0.00"/>
  </section>
  <section type="reportFooter" name="RF" height="300">
    <total name="totAmt" x="4400" y="0" width="1500" height="260" column="4" op="sum" reset="report"/>
  </section>
</report>)"),
                       &error),
             qPrintable(error));
    const ReportData data = designerSampleData(l);
    QCOMPARE(data.tableCount(), 2);
    const ReportTable &t = data.table(1);
    // Columns 1 to 4 by number, then the named field.
    QCOMPARE(t.fields.size(), 5);
    QCOMPARE(t.fields[4], QStringLiteral("GuestName"));
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.value(0, 2).typeId(), QMetaType::QDate);
    QCOMPARE(t.value(0, 0).typeId(), QMetaType::QTime);
    QCOMPARE(t.value(0, 3).typeId(), QMetaType::Double);
    QCOMPARE(t.value(0, 4).toString(), QStringLiteral("Guest"));
    QCOMPARE(data.table(2).name, QStringLiteral("rcpt1"));
    QCOMPARE(data.table(2).fieldIndex(QStringLiteral("rate")), 0);

    // Filled this way, the engine finds every field it is asked for.
    Report r(l);
    r.setData(data);
    QVERIFY2(r.warnings().isEmpty(), qPrintable(r.warnings().join(QLatin1String(", "))));
    // Three rows of 1250.50, 2501.00 and 3751.50: the total is 7503.
    const QString page = r.pageTextLines(0).join(QLatin1Char('\n'));
    QVERIFY2(page.contains(QLatin1String("15/03/2024")), qPrintable(page));
    QVERIFY2(page.contains(QLatin1String("7503")), qPrintable(page));
}

void TestFrmDesg::previewPaintsPage()
{
    TestEnv env;
    const QString bill = installBill(env);
    frmDesg w;
    QVERIFY(openThroughDialog(env, w, bill));
    QVERIFY(w.selectObject(QStringLiteral("txtTitle")));
    auto *canvas = w.findChild<DesignCanvas *>();
    QVERIFY(canvas);
    QTest::mouseClick(child<QPushButton>(w, "chkPreview"), Qt::LeftButton);
    QVERIFY(w.isPreview());
    // Objects are not added or removed while the page is previewed.
    QVERIFY(!child<QPushButton>(w, "cmdAddText")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "cmdDelete")->isEnabled());
    // The page has the paper's shape (A4: 11906 x 16838 twips) and dark ink.
    QCOMPARE(canvas->width(), 794 + 2 * DesignCanvas::Margin);
    QCOMPARE(canvas->height(), 1123 + 2 * DesignCanvas::Margin);
    const QImage page = canvas->grab().toImage();
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            if (qGray(page.pixel(x, y)) < 80)
                ++dark;
    QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    // Back to the bands: the buttons come back, edits show again.
    QTest::mouseClick(child<QPushButton>(w, "chkPreview"), Qt::LeftButton);
    QVERIFY(!w.isPreview());
    QVERIFY(child<QPushButton>(w, "cmdDelete")->isEnabled());
    QVERIFY(!w.isModified());
}

void TestFrmDesg::dragMovesObject()
{
    TestEnv env;
    const QString small = env.path(QStringLiteral("Small.rpt"));
    writeFile(small, SmallLayout);
    frmDesg w;
    w.show();
    QVERIFY(openThroughDialog(env, w, small));
    auto *canvas = w.findChild<DesignCanvas *>();
    // fldAmount sits at x 6000, y 0 of the second band.
    const QRect r = canvas->objectRect(1, 0);
    QCOMPARE(r.topLeft(), QPoint(DesignCanvas::Margin + 400, canvas->sectionTop(1)));
    const QPoint start = r.center();
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QCOMPARE(w.currentObject()->name, QStringLiteral("fldAmount"));
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(-20, 3)), canvas->mapToGlobal(QPointF(start + QPoint(-20, 3))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(-20, 3));
    // 20 pixels left and 3 down: 300 twips left, 45 down.
    QCOMPARE(w.currentObject()->x, 5700);
    QCOMPARE(w.currentObject()->y, 45);
    QCOMPARE(child<QSpinBox>(w, "txtLeft")->value(), 5700);
    QCOMPARE(child<QSpinBox>(w, "txtTop")->value(), 45);
    QVERIFY(w.isModified());
    // A click on an empty part of a band selects the section.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(DesignCanvas::Margin + 5, canvas->sectionTop(0) + 30));
    QCOMPARE(w.currentSection()->name, QStringLiteral("PH"));
    QVERIFY(!w.currentObject());
}

void TestFrmDesg::resizeRules_data()
{
    QTest::addColumn<QSize>("size");          // window, pixels
    QTest::addColumn<int>("designWidth");     // pixels
    QTest::addColumn<int>("designHeight");
    QTest::addColumn<int>("frameTop");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("exitLeft");
    // 12000 x 9000 twips: design 11700 x 7600, bar 11700 wide at 9000 - 780 - 300.
    QTest::newRow("12000x9000") << QSize(800, 600) << 780 << 507 << 528 << 780 << 733;
    // 9000 x 1500 twips: 1500 - 1400 = 100 twips of design height.
    QTest::newRow("9000x1500") << QSize(600, 100) << 580 << 7 << 28 << 580 << 533;
    // 1350 twips high: the design keeps its height, the bar follows the bottom edge.
    QTest::newRow("low") << QSize(600, 90) << 580 << 7 << 18 << 580 << 533;
}

void TestFrmDesg::resizeRules()
{
    QFETCH(QSize, size);
    QFETCH(int, designWidth);
    QFETCH(int, designHeight);
    QFETCH(int, frameTop);
    QFETCH(int, frameWidth);
    QFETCH(int, exitLeft);
    TestEnv env;
    frmDesg w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The "low" case starts from the 9000 x 1500 twips window.
    w.resize(600, 100);
    w.resize(size);
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), size);
    auto *design = child<QWidget>(w, "Design");
    auto *frame = child<QFrame>(w, "Frame1");
    auto *exit = child<QPushButton>(w, "cmdExit");
    QCOMPARE(design->width(), designWidth);
    QCOMPARE(design->height(), designHeight);
    QCOMPARE(frame->height(), 52);   // 780 twips
    QCOMPARE(frame->y(), frameTop);
    QCOMPARE(frame->width(), frameWidth);
    QCOMPARE(exit->x(), exitLeft);
}

void TestFrmDesg::opensMaximizedNotSkinned()
{
    TestEnv env;
    // A user who may open the bill designer (menu 21).
    env.ctx.gMenuRights = QStringLiteral(" SU");
    // A loaded skin with a background no window has by itself.
    writeFile(env.path(QStringLiteral("Test.skn")), "Background=#204060\nText=#F0E0A0\nAccent=#C04000\n");
    Skin skin;
    QVERIFY(skin.load(env.path(QStringLiteral("Test.skn"))));
    app().skin.use(&skin);
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    WindowRegistry &registry = app().windows();
    registry.clear();
    registry.setWorkspace(&area);
    registry.registerWindow(QStringLiteral("frmDesg"), [] { return new frmDesg; });
    auto *w = registry.openAs<frmDesg>(QStringLiteral("frmDesg"));
    QVERIFY(w);
    QTRY_VERIFY(registry.subWindowOf(QStringLiteral("frmDesg"))->isMaximized());
    QVERIFY(w->styleSheet().isEmpty());
    QVERIFY(w->palette().color(QPalette::Window) != skin.backColor());
    // Choosing it again brings the same window with its report.
    const QString bill = installBill(env);
    QVERIFY(openThroughDialog(env, *w, bill));
    QCOMPARE(registry.openAs<frmDesg>(QStringLiteral("frmDesg")), w);
    QCOMPARE(w->fileName(), bill);
    QVERIFY(w->palette().color(QPalette::Window) != skin.backColor());
    registry.clear();
    registry.setWorkspace(nullptr);
    app().skin.use(nullptr);
}

// "Can grow" set on the bill's particulars through the designer is saved;
// a bill printed from the saved file wraps a long particular over several
// lines and the next bill line follows it.
void TestFrmDesg::canGrowSavedAndWraps()
{
    TestEnv env;
    const QString path = installBill(env);
    frmDesg w;
    QVERIFY(openThroughDialog(env, w, path));
    auto *tree = child<QTreeWidget>(w, "tvwLayout");
    const QList<QTreeWidgetItem *> found = tree->findItems(QStringLiteral("fldAcName"), Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    tree->setCurrentItem(found.first());
    auto *canGrow = child<QCheckBox>(w, "chkCanGrow");
    QVERIFY(canGrow->isEnabled());
    QVERIFY(!canGrow->isChecked());
    // A total has no "can grow"; a field has no summary.
    QVERIFY(!child<QComboBox>(w, "cboSummary")->isEnabled());
    QTest::mouseClick(canGrow, Qt::LeftButton);
    QVERIFY(canGrow->isChecked());
    QVERIFY(w.isModified());
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    QVERIFY(!w.isModified());

    ReportLayout saved;
    QString error;
    QVERIFY2(saved.loadFile(path, &error), qPrintable(error));
    QVERIFY(saved.object("fldAcName")->canGrow);
    // Only that property changed.
    ReportLayout defaults;
    QVERIFY(defaults.fromXml(reportDefaultLayoutXml(QStringLiteral("Bill.rpt")), &error));
    defaults.object("fldAcName")->canGrow = true;
    QCOMPARE(saved.toXml(), defaults.toXml());

    // Bills from the default and from the saved file, the first line's
    // particulars (column 9) 300 characters long.
    QString particulars;
    for (int i = 0; particulars.size() < 290; ++i)
        particulars += QStringLiteral("Guestname%1 ").arg(i, 2, 10, QLatin1Char('0'));
    particulars = particulars.left(290) + QStringLiteral(" ENDOFNAME");
    const auto print = [&](const ReportLayout &layout, const QString &name) {
        Report report(layout);
        ReportData data = designerSampleData(layout);
        ReportTable t = data.table(1);
        t.rows[0][8] = particulars;
        data.setTable(1, t);
        report.setData(data);
        const QString pdf = env.path(name);
        QString e;
        if (!report.exportPdf(pdf, &e))
            qWarning() << e;
        return pdf;
    };
    ReportLayout plain;
    QVERIFY(plain.fromXml(reportDefaultLayoutXml(QStringLiteral("Bill.rpt")), &error));
    const QString before = print(plain, QStringLiteral("plain.pdf"));
    const QString after = print(saved, QStringLiteral("grown.pdf"));
    // Without "can grow" the particulars run on one line over the amount and
    // off the page; with it they wrap inside their 4266 twips over several lines.
    QVERIFY(!pdfText(before).contains(QLatin1String("ENDOFNAME")));
    QVERIFY2(pdfLinesWith(after, QStringLiteral("Guestname")) >= 3, qPrintable(pdfText(after)));
    // The next bill line (dated 16/03/2024) follows the whole text.
    const QString text = pdfText(after);
    QVERIFY2(text.contains(QLatin1String("Guestname23 Gu ENDOFNAME")), qPrintable(text));
    QVERIFY2(text.indexOf(QLatin1String("ENDOFNAME")) < text.indexOf(QLatin1String("16/03/2024")), qPrintable(text));
    QVERIFY(env.guard.found.isEmpty());
}

// The summary of a total is chosen from the six kinds and saved.
void TestFrmDesg::summaryKindSaved()
{
    TestEnv env;
    const QString path = installBill(env);
    frmDesg w;
    QVERIFY(openThroughDialog(env, w, path));
    QVERIFY(w.selectObject(QStringLiteral("totAmount")));
    auto *summary = child<QComboBox>(w, "cboSummary");
    QVERIFY(summary->isEnabled());
    QVERIFY(!child<QCheckBox>(w, "chkCanGrow")->isEnabled());
    QCOMPARE(summary->currentText(), QStringLiteral("Sum"));
    QCOMPARE(summary->count(), 6);
    const struct {
        const char *text;
        ReportTotalOp op;
    } kinds[] = {{"Count", ReportTotalOp::Count},     {"Average", ReportTotalOp::Average},
                 {"Minimum", ReportTotalOp::Minimum}, {"Maximum", ReportTotalOp::Maximum},
                 {"Distinct count", ReportTotalOp::DistinctCount}, {"Sum", ReportTotalOp::Sum}};
    for (const auto &k : kinds) {
        summary->setCurrentText(QLatin1String(k.text));
        QVERIFY(w.saveReport());
        ReportLayout saved;
        QVERIFY(saved.loadFile(path, nullptr));
        QCOMPARE(saved.object("totAmount")->op, k.op);
        // Selecting it again shows the saved kind.
        QVERIFY(w.selectObject(QStringLiteral("txtTitle")));
        QVERIFY(w.selectObject(QStringLiteral("totAmount")));
        QCOMPARE(summary->currentText(), QLatin1String(k.text));
    }
}

// Groups are listed in the tree after the sections; their repeated header
// and keeping together are set there and saved.
void TestFrmDesg::groupOptionsInTree()
{
    TestEnv env;
    const QString path = env.path(QStringLiteral("Grouped.rpt"));
    writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="Grouped">
  <group field="Dept" order="asc"/>
  <group column="2" order="original" keepTogether="1"/>
  <section type="groupHeader" name="GH1" group="1" height="300"/>
  <section type="details" name="D" height="300"/>
</report>
)");
    frmDesg w;
    QVERIFY(openThroughDialog(env, w, path));
    QCOMPARE(treeSections(w), (QStringList{"GH1", "D", "Group 1", "Group 2"}));
    auto *tree = child<QTreeWidget>(w, "tvwLayout");
    QCOMPARE(tree->topLevelItem(2)->text(1), QStringLiteral("Group: Dept"));
    QCOMPARE(tree->topLevelItem(3)->text(1), QStringLiteral("Group: #2"));
    auto *repeat = child<QCheckBox>(w, "chkRepeatHeader");
    auto *keep = child<QCheckBox>(w, "chkKeepTogether");
    // A section selected: the group's boxes are closed.
    QVERIFY(w.selectSection(QStringLiteral("D")));
    QVERIFY(!child<QWidget>(w, "fraGroup")->isEnabled());

    tree->setCurrentItem(tree->topLevelItem(3));
    QVERIFY(w.currentGroup() == &w.layout()->groups[1]);
    QVERIFY(!w.currentSection());
    QVERIFY(child<QWidget>(w, "fraGroup")->isEnabled());
    QVERIFY(!repeat->isChecked());
    QVERIFY(keep->isChecked());
    QTest::mouseClick(repeat, Qt::LeftButton);
    QTest::mouseClick(keep, Qt::LeftButton);
    tree->setCurrentItem(tree->topLevelItem(2));
    QVERIFY(!repeat->isChecked());
    QVERIFY(!keep->isChecked());
    QTest::mouseClick(keep, Qt::LeftButton);
    QVERIFY(w.isModified());
    QVERIFY(w.saveReport());

    ReportLayout saved;
    QVERIFY(saved.loadFile(path, nullptr));
    QCOMPARE(saved.groups.size(), 2);
    QVERIFY(!saved.groups[0].repeatHeader);
    QVERIFY(saved.groups[0].keepTogether);
    QVERIFY(saved.groups[1].repeatHeader);
    QVERIFY(!saved.groups[1].keepTogether);
    // The sections are untouched by group edits.
    QCOMPARE(saved.section("GH1")->height, 300);
    QVERIFY(env.guard.found.isEmpty());
}

// A document's layout is printed with that document's rows: a field (by name,
// "table.field" or column number) or a total naming none of their columns is
// refused at the save, the object is shown and the file keeps every byte;
// the name as the rows hold it (case ignored) then saves. A file the program
// prints nothing through is not checked.
void TestFrmDesg::fieldNamingNoColumnRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("wrong");      // "#N" sets the column number
    QTest::addColumn<QString>("refusal");    // "" when the save goes through
    QTest::addColumn<QString>("right");

    QTest::newRow("bill, by name") << "Bill.rpt" << "fldBillNo" << "BillNumber"
                                   << "Field 'BillNumber' names no column of the bill's rows." << "billno";
    QTest::newRow("bill, by table and name") << "Bill.rpt" << "fldBillNo" << "Bill.BilNo"
                                             << "Field 'Bill.BilNo' names no column of the bill's rows."
                                             << "Bill.BillNo";
    QTest::newRow("bill, column past the sums") << "Bill.rpt" << "fldBillNo" << "#45"
                                                << "Field '#45' names no column of the bill's rows." << "#44";
    QTest::newRow("bill, a total") << "Bill.rpt" << "totAmount" << "Amounts"
                                   << "Field 'Amounts' names no column of the bill's rows." << "LineTotal";
    QTest::newRow("check-in slip") << "chkin.rpt" << "fldGuestName" << "Guest"
                                   << "Field 'Guest' names no column of the check-in slip's rows." << "GUESTNAME";
    QTest::newRow("receipt of several bills") << "RcptMulti.rpt" << "flddebtname" << "rcptamt"
                                              << "Field 'rcptamt' names no column of the receipt's rows."
                                              << "rcptamount";
    QTest::newRow("not a document") << "Mine.rpt" << "fldBillNo" << "Anything" << "" << "";
}

void TestFrmDesg::fieldNamingNoColumnRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, object);
    QFETCH(QString, wrong);
    QFETCH(QString, refusal);
    QFETCH(QString, right);
    TestEnv env;
    const QString path = env.path(file);
    writeFile(path, reportDefaultLayoutXml(reportDocument(file) ? file : QStringLiteral("Bill.rpt")).toUtf8());
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    frmDesg w;
    QVERIFY(openThroughDialog(env, w, path));
    const auto name = [&](const QString &reference) {
        QVERIFY(w.selectObject(object));
        if (reference.startsWith(QLatin1Char('#'))) {
            child<QSpinBox>(w, "txtColumn")->setValue(reference.mid(1).toInt());
        } else {
            child<QSpinBox>(w, "txtColumn")->setValue(0);
            typeInto(child<QLineEdit>(w, "txtField"), reference);
        }
        // Another object is chosen before the save: the refusal shows this one.
        QVERIFY(w.selectObject(QStringLiteral("txtCompanyName")));
    };
    name(wrong);
    env.dialogs.clear();
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    if (refusal.isEmpty()) {
        QVERIFY2(env.dialogs.messages().isEmpty(), qPrintable(env.dialogs.messages().join('\n')));
        QVERIFY(!w.isModified());
        return;
    }
    QCOMPARE(env.dialogs.messages(), QStringList{refusal});
    QVERIFY(w.isModified());
    QVERIFY(w.currentObject());
    QCOMPARE(w.currentObject()->name, object);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    original.close();

    name(right);
    env.dialogs.clear();
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    QVERIFY2(env.dialogs.messages().isEmpty(), qPrintable(env.dialogs.messages().join('\n')));
    QVERIFY(!w.isModified());
    ReportLayout saved;
    QVERIFY(saved.loadFile(path, nullptr));
    if (right.startsWith(QLatin1Char('#')))
        QCOMPARE(saved.object(object)->column, right.mid(1).toInt());
    else
        QCOMPARE(saved.object(object)->field, right);
}

QTEST_MAIN(TestFrmDesg)
#include "tst_frmDesg.moc"
