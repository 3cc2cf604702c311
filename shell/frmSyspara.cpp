#include "shell/frmSyspara.h"

#include "dialogs/Dialogs.h"
#include "report/Printers.h"
#include "rules/HotelOptions.h"
#include "settings/IniFile.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/SharedProcs.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// The window's size: as wide as the Picture Path row, so that it fits a
// workspace 800 pixels wide at 96 dpi (1000 at 120).
constexpr int kWidth = 11280;
constexpr int kHeight = 7440;

// The check boxes: two to a row, in the order they are read.
constexpr int kCheckColumns = 2;
constexpr int kCheckTop = 720;
constexpr int kCheckRowStep = 300;
constexpr int kCheckColumnStep = 4500;

// Where the rows of labelled fields start, and their spacing.
constexpr int kFieldTop = 2640;
constexpr int kRowStep = 420;
constexpr int kFieldLeft = 2880;

struct CheckDesign {
    const char *name;
    const char *caption;
    const char *toolTip;
};

// The twelve check boxes in reading order (four rows of three as designed).
const CheckDesign kChecks[4][3] = {
    {{"chkTaxOnPublish", "Tax on Published Tariff", "Check if Tax on Published Tariff is to be calculated"},
     {"chkEPABXLockSupport", "EPABX Lock Support ?", "Check if your EPABX Supports locking of Telephone Line"},
     {"chkLaundry", "Show Only Laundry in Item wise Transaction", nullptr}},
    {{"chkTaxOnRoomTariff", "Tax Calculation on Room Tariff (W/o Persons)",
      "Check if Tax to be calculated without considering PERSONS"},
     {"chkInfo", "Show Info Window ?", "Check if Automatically open Information Window at startup"},
     {"chkCapKorvoBeforeCheckOut", "Capture Korvo Before Check-Out ?",
      "Check if Show Message when Check-Out \"Capture Korvo Before Check-Out\""}},
    {{"chkFixLuxTax", "Fixed Luxary Tax", "Check if Luxary Tax is Fixed Per Room"},
     {"chkSTaxExtBed", "Service Tax Calculate on Extra Bed", "Check if Service Tax Calculate on Extra Bed"},
     {"chkRoundTax", "Roundup Service Tax", "Check if Roundup Service Tax Amount"}},
    {{"chkRefErr", "Refrence Name Error",
      "Check if you want get Error when Room Checkin with Discount and not write Refrence name"},
     {"chkGuestName", "Guest Name Save without Confirmation", "Check if you want Guest Name Save without Confirmation"},
     {"chkRoomStatusAv", "Room Status Available after Check-Out", "Check if Set Room Status Available after Check-Out"}},
};

QLabel *fieldLabel(QWidget *parent, const QString &caption, int top)
{
    auto *l = new QLabel(caption, parent);
    placeTwips(l, 120, top + 30, kFieldLeft - 240, 285);
    return l;
}

QFrame *separator(QWidget *parent, int left, int top, int width)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    placeTwips(line, left, top, width, 30);
    return line;
}

QComboBox *editableList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // Typed text is a value of its own: it never becomes an entry.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(IniFile::MaxValueLength);
    return c;
}

QLineEdit *textBox(QWidget *parent, const char *name)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    // Longer text would not read back whole from the settings file.
    t->setMaxLength(IniFile::MaxValueLength);
    return t;
}

} // namespace

const QList<frmSyspara::Setting> &frmSyspara::settings()
{
    // The hotel's options by the names HotelOptions reads them by.
    using O = HotelOptions;
    const auto check = [](const char *control, bool HotelOptions::*field) {
        return Setting{control, O::Section, O::KeyOf(field), Setting::Check};
    };
    static const QList<Setting> list = {
        {"Combo1", "Database", "Eformat", Setting::List},
        {"Combo2", "Database", "Output", Setting::List},
        check("chkLaundry", &O::showOnlyLaundry),
        check("chkInfo", &O::info),
        check("chkTaxOnPublish", &O::taxOnPublish),
        check("chkEPABXLockSupport", &O::epabxLockSupport),
        check("chkTaxOnRoomTariff", &O::taxOnRoomTariff),
        check("chkCapKorvoBeforeCheckOut", &O::capKorvoBeforeCheckOut),
        check("chkFixLuxTax", &O::fixLuxTax),
        {"txtTaxLedgerName", "Tally", "TaxLedgerName", Setting::Text},
        {"txtBillVoucherType", "Tally", "BillVoucherType", Setting::Text},
        {"txtLastDayHours", O::Section, O::Key::LastDayHours, Setting::Text},
        {"txtPicPath", "System", "PhotoPath", Setting::Text},
        {"cmbBillPrinter", "Options", "BillPrinter", Setting::Printer},
        {"cmbTransPrinter", "Options", "TransPrinter", Setting::Printer},
        {"cmbRcptPrinter", "Options", "RcptPrinter", Setting::Printer},
        check("chkSTaxExtBed", &O::staxOnExtBed),
        check("chkRoundTax", &O::roundSTax),
        check("chkRefErr", &O::refError),
        check("chkGuestName", &O::saveGuestName),
        {"txtEmail", "Email", "To", Setting::Text},
        check("chkRoomStatusAv", &O::roomStatusAv),
    };
    return list;
}

frmSyspara::frmSyspara(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSyspara"));
    useWorkingWindowFrame(this, FirstPlace::TopCentred);
    setWindowTitle(QStringLiteral("System Parameters"));
    buildWindow();
    Form_Load();
}

frmSyspara::~frmSyspara() = default;

void frmSyspara::buildWindow()
{
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    auto *title = new QLabel(QStringLiteral("System Parameters"), this);
    title->setObjectName(QStringLiteral("lblLabels(3)"));
    title->setFont(makeFont(QStringLiteral("Verdana"), 14.25, true));
    placeTwips(title, 120, 60, 5000, 420);
    separator(this, 120, 540, kWidth - 240);

    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdExit->setAccessibleName(QStringLiteral("Close"));
    placeTwips(cmdExit, kWidth - 720, 30, 600, 450);
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    closeOnEscape(this);

    int n = 0;
    for (const auto &row : kChecks) {
        for (const CheckDesign &d : row) {
            auto *box = new QCheckBox(QString::fromLatin1(d.caption), this);
            box->setObjectName(QString::fromLatin1(d.name));
            if (d.toolTip)
                box->setToolTip(QString::fromLatin1(d.toolTip));
            placeTwips(box, 120 + (n % kCheckColumns) * kCheckColumnStep,
                       kCheckTop + (n / kCheckColumns) * kCheckRowStep, 4440, 285);
            ++n;
            // A box showing a kept value (neither on nor off) takes only on
            // and off once the user sets it.
            connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
        }
    }

    int top = kFieldTop;
    fieldLabel(this, QStringLiteral("Last Day Tariff Relax Hours "), top);
    placeTwips(textBox(this, "txtLastDayHours"), kFieldLeft, top, 900, 315);

    top += kRowStep;
    fieldLabel(this, QStringLiteral("Email Format"), top);
    Combo1 = editableList(this, "Combo1");
    Combo1->addItems({QStringLiteral("RTF"), QStringLiteral("PDF")});
    placeTwips(Combo1, kFieldLeft, top, 1800, 315);

    top += kRowStep;
    fieldLabel(this, QStringLiteral("Bill Output"), top);
    Combo2 = editableList(this, "Combo2");
    Combo2->addItems({QStringLiteral("SCREEN"), QStringLiteral("PRINTER")});
    placeTwips(Combo2, kFieldLeft, top, 1800, 315);

    top += kRowStep;
    fieldLabel(this, QStringLiteral("Picture Path"), top);
    txtPicPath = textBox(this, "txtPicPath");
    placeTwips(txtPicPath, kFieldLeft, top, 6900, 315);
    cmdBrowse = new QPushButton(QStringLiteral("Browse"), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    placeTwips(cmdBrowse, kFieldLeft + 7020, top - 15, 1200, 345);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmSyspara::cmdBrowse_Click);

    const std::pair<const char *, const char *> printers[] = {
        {"cmbBillPrinter", "Bill Printer"}, {"cmbTransPrinter", "Transaction Printer"},
        {"cmbRcptPrinter", "Receipt Printer"}};
    QComboBox **printerBoxes[] = {&cmbBillPrinter, &cmbTransPrinter, &cmbRcptPrinter};
    for (int i = 0; i < 3; ++i) {
        top += kRowStep;
        fieldLabel(this, QString::fromLatin1(printers[i].second), top);
        *printerBoxes[i] = editableList(this, printers[i].first);
        placeTwips(*printerBoxes[i], kFieldLeft, top, 5400, 315);
    }

    top += kRowStep;
    fieldLabel(this, QStringLiteral("To (Email ID)"), top);
    placeTwips(textBox(this, "txtEmail"), kFieldLeft, top, 6900, 315);

    // The Tally group: its heading between two short lines.
    top += kRowStep + 60;
    separator(this, 120, top + 150, 1200);
    auto *tally = new QLabel(QStringLiteral("Tally"), this);
    tally->setAlignment(Qt::AlignCenter);
    placeTwips(tally, 1380, top, 900, 315);
    separator(this, 2340, top + 150, 1200);

    top += kRowStep;
    fieldLabel(this, QStringLiteral("Name of Tax Ledger"), top);
    placeTwips(textBox(this, "txtTaxLedgerName"), kFieldLeft, top, 4500, 315);
    top += kRowStep;
    fieldLabel(this, QStringLiteral("Bill Voucher Type"), top);
    placeTwips(textBox(this, "txtBillVoucherType"), kFieldLeft, top, 4500, 315);
}

void frmSyspara::Form_Load()
{
    // 1. Every installed printer, in the system's order, in each list.
    const QStringList names = app().printers->installed();
    for (QComboBox *c : {cmbBillPrinter, cmbTransPrinter, cmbRcptPrinter}) {
        c->addItems(names);
        c->setCurrentIndex(-1);
    }
    // 2. The placement waits for the window's frame (showEvent).
    // 3. The skin's colours.
    StyleForm(this);
    // 4. The keys, in order.
    for (const Setting &s : settings())
        loadSetting(s, ReadIni(QString::fromLatin1(s.section), QString::fromLatin1(s.key)));
}

void frmSyspara::loadSetting(const Setting &s, const QString &value)
{
    const QString name = QString::fromLatin1(s.control);
    switch (s.kind) {
    case Setting::List: {
        auto *c = findChild<QComboBox *>(name);
        // Only the entries' positions can be shown; any other number shows
        // no entry (and is written back as "-1", which every reader of the
        // key takes as it took the number: not 0).
        const double n = RoundHalfEven(Val(value), 0);
        c->setCurrentIndex(n >= 0 && n < c->count() ? int(n) : -1);
        break;
    }
    case Setting::Check: {
        auto *box = findChild<QCheckBox *>(name);
        const double n = RoundHalfEven(Val(value), 0);
        if (n == 1 || n == 0) {
            box->setTristate(false);
            box->setChecked(n == 1);
        } else {
            // A value a check box cannot show (a hand-edited file): shown
            // undecided and kept as it is unless the user sets the box.
            m_keptValues.insert(name, value);
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
        }
        break;
    }
    case Setting::Text:
        findChild<QLineEdit *>(name)->setText(value);
        break;
    case Setting::Printer: {
        auto *c = findChild<QComboBox *>(name);
        // The saved name shows also when no installed printer has it.
        c->setCurrentIndex(c->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
        if (c->currentIndex() < 0)
            c->setEditText(value);
        break;
    }
    }
}

QString frmSyspara::valueOf(const Setting &s) const
{
    const QString name = QString::fromLatin1(s.control);
    switch (s.kind) {
    case Setting::List: {
        auto *c = findChild<QComboBox *>(name);
        // Typed text selects the entry it names; any other text none.
        const QString text = c->currentText();
        const int index = text.isEmpty() ? -1 : c->findText(text, Qt::MatchFixedString);
        return QString::number(index);
    }
    case Setting::Check: {
        auto *box = findChild<QCheckBox *>(name);
        if (box->checkState() == Qt::PartiallyChecked)
            return m_keptValues.value(name);
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    case Setting::Text:
        return findChild<QLineEdit *>(name)->text();
    case Setting::Printer:
        return findChild<QComboBox *>(name)->currentText();
    }
    return QString();
}

bool frmSyspara::saveSettings()
{
    bool all = true;
    for (const Setting &s : settings())
        if (!WriteIni(QString::fromLatin1(s.section), QString::fromLatin1(s.key), valueOf(s)))
            all = false;
    // The next check-in or check-out works by what was saved.
    app().readOptions();
    return all;
}

void frmSyspara::cmdBrowse_Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select Folders");
    request.filter = QStringLiteral("All files (*.*)|*.*");
    request.initialFile = QStringLiteral("Select Folder");
    // The dialog starts at the company list; the setting names its file, so
    // the dialog starts in the folder that holds it.
    const QString sysPath = ReadIni(QStringLiteral("System"), QStringLiteral("SysPath"));
    const QFileInfo info(sysPath);
    request.initialDir = sysPath.isEmpty() || info.isDir() ? sysPath : info.absolutePath();
    const QString chosen = app().dialogs->saveFile(request);
    if (chosen.isEmpty())
        return;
    // The folder the user walked to, whatever name stands in the dialog;
    // its letters kept as they are (file names differ by case here).
    QString folder = QFileInfo(chosen).path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    txtPicPath->setText(folder);
}

void frmSyspara::closeEvent(QCloseEvent *event)
{
    // Every close writes every key, changed or not, once.
    if (!m_saved) {
        m_saved = true;
        if (!saveSettings())
            app().dialogs->msgBox(QStringLiteral("The settings could not all be saved to \"%1\".").arg(app().iniPath()),
                                  Msg::OkOnly | Msg::Exclamation);
    }
    event->accept();
}
