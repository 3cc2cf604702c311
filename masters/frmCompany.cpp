#include "masters/frmCompany.h"

#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/DataSourceCreation.h"
#include "shell/ErrorBox.h"
#include "ui/Twips.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <exception>

EntryFormParams frmCompany::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmCompany");
    p.caption = QStringLiteral("Company Master");
    p.heading = QStringLiteral("Company Master");
    p.rowName = QStringLiteral("The company");
    p.rowWord = QStringLiteral("company");
    p.rowWordColumn = QStringLiteral("name");
    // The whole table in its own order (the order of its key).
    p.query = QStringLiteral("select * from Drcomp");
    p.codeColumn = QStringLiteral("code");
    p.codeBox = 0;
    p.focusBox = 1;
    p.sortColumn.clear();  // no search
    p.updateCaption = QStringLiteral("&Save");
    p.showPosition = false;
    p.width = 7740;
    p.height = 4080;
    p.gridLeft = 3960;
    p.gridTop = 0;
    p.gridWidth = 3855;
    p.gridHeight = 3255;

    auto field = [](int index, const char *column, const char *label, int top, int left = 2040,
                    int width = 4200) {
        EntryField f = EntryField::box(index, column, label, left, top, width);
        f.labelWidth = 1800;
        return f;
    };
    EntryField code = field(0, "code", "", 840, 2040, 1000);
    code.hidden = true;
    p.fields = {code,
                field(1, "name", "Company Name", 840).asRequired(),
                field(2, "add1", "Address", 1200),
                field(3, "add2", "", 1500),
                field(4, "add3", "", 1800),
                field(5, "telephone", "Phone", 2160, 2040, 2400),
                field(6, "st_date", "A/c Period", 2520, 2040, 1300),
                field(7, "ed_date", "", 2520, 3420, 1300),
                field(8, "dirname", "Data Source Name", 2880, 2040, 4200).hidingPassword()};
    return p;
}

frmCompany::frmCompany(QWidget *parent) : EntryForm(parameters(), parent)
{
    auto *create = new QPushButton(QStringLiteral("Crea&te"), this);
    create->setObjectName(QStringLiteral("Create"));
    create->setFont(makeFont(QStringLiteral("Verdana"), 8.25));
    placeTwips(create, 6300, 2880, 1000, 285);
    create->hide();
    create->setEnabled(false);
    connect(create, &QPushButton::clicked, this, [this] { guarded([this] { CreateDataSource(); }); });
    setTabOrder(txtFields(8), create);
    // "Crea&te" needs a data source name, however the box got its text.
    connect(txtFields(8), &QLineEdit::textChanged, this,
            [create](const QString &text) { create->setEnabled(!text.isEmpty()); });

    // No search: the button does nothing and the pick list never shows.
    if (QPushButton *search = button(QStringLiteral("cmdSearch")))
        disconnect(search, &QPushButton::clicked, nullptr, nullptr);

    // The company list's own connection; a list that cannot be opened is
    // reported once, by the load.
    if (!app().gSysPath.isEmpty()) {
        m_list = Connection(app().gSysPath, app().programDir);
        m_list.open();
        m_listOpen = true;
    }
    // The window opens on the table's first row.
    if (load() && adoPrimaryRS()->recordCount() > 0)
        First();
}

frmCompany::~frmCompany() = default;

Connection *frmCompany::connection() const
{
    return m_listOpen ? &m_list : nullptr;
}

bool frmCompany::validate()
{
    // A data source name is bound only when the login could open it and
    // work there; a name left as it was is written back as read.
    QLineEdit *box = txtFields(8);
    if (!box || box->text().trimmed().isEmpty() || !(isAdding() || boxChanged(8)))
        return true;
    QString why;
    if (DataSourceCreation::isCompanyDatabase(box->text().trimmed(), &why))
        return true;
    ShowErrorBox(why);
    box->setFocus();
    return false;
}

namespace {

QString comparableName(const QString &name)
{
    QString text = name.toLower();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

bool frmCompany::checkBeforeWrite(QString *error)
{
    const QString name = txtFields(1) ? txtFields(1)->text().trimmed() : QString();
    if (name.isEmpty() || !(isAdding() || boxChanged(1)))
        return true;
    // The edited row itself does not count.
    const QVariant own = isEditing() ? QVariant(txtFields(0)->text().trimmed().toLongLong()) : QVariant();
    DbError e;
    auto rows = m_list.query(QStringLiteral("select code, Name from DRCOMP"), {}, &e);
    if (!rows) {
        *error = e.description;
        return false;
    }
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        if (own.isValid() && rows->value(QStringLiteral("code")).toLongLong() == own.toLongLong())
            continue;
        const QString listed = rows->value(QStringLiteral("Name")).toString();
        if (comparableName(listed) == comparableName(name)) {
            *error = QStringLiteral("The company list holds \"%1\" already: give this company another name.")
                         .arg(listed.trimmed());
            return false;
        }
    }
    return true;
}

void frmCompany::SwitchEntryState(bool rest)
{
    EntryForm::SwitchEntryState(rest);
    if (QPushButton *b = button(QStringLiteral("Create")))
        b->setVisible(!rest);
}

void frmCompany::CreateDataSource()
{
    Dialogs *dialogs = app().dialogs.get();
    FileDialogRequest request;
    request.filter = QStringLiteral("Microsoft Office Access (*.mdb)|*.mdb|*.mdb");
    request.initialFile.clear();
    request.title = QStringLiteral("Select Data File Name");
    const QString chosen = dialogs->openFile(request);
    if (chosen.isEmpty())
        return;

    QString name = QFileInfo(chosen).fileName();
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    QString path = chosen;
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);

    // The file is examined before anything is registered: a company list,
    // or a file that is no company database, leaves no data source behind.
    QString refusal;
    bool companyList = false;
    if (!DataSourceCreation::checkDataFile(path, &refusal, &companyList)) {
        if (companyList)
            dialogs->msgBox(refusal, Msg::Critical);
        else
            ShowErrorBox(refusal);
        return;
    }

    // A name that already stands for another file is refused rather than
    // re-pointed: the other company keeps its data.
    QString reason;
    if (!DataSourceCreation::create(name, path, &reason)) {
        dialogs->msgBox(DataSourceCreation::failedText(reason), Msg::Critical,
                        QLatin1String(DataSourceCreation::FailedTitle));
        return;
    }
    dialogs->msgBox(QLatin1String(DataSourceCreation::SuccessText));
    txtFields(8)->setText(QStringLiteral("DSN=") + name);
}
