#include "postings/frmTrChange.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "db/RowsAsRead.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "postings/Charges.h"
#include "postings/FindOpenStay.h"
#include "postings/TariffChange.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/BoundCombo.h"
#include "ui/NumberBox.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// txtFields indices.
constexpr int kId = 0, kLTax = 1, kDate = 2, kEBed = 3, kPersons = 4, kTariff = 7, kRemark = 8, kRegCode = 9;

// Left columns of the two box columns (twips).
constexpr int kLeft1 = 1500, kLeft2 = 4200, kLabel2 = 2900, kBoxWidth = 1300;

EntryField numberBox(int index, const char *column, const char *label, int left, int labelLeft, int top)
{
    EntryField f = EntryField::box(index, column, label, left, top, kBoxWidth);
    f.labelLeft = labelLeft;
    f.labelWidth = 1250;
    f.rightAligned = true;
    return f;
}

// Today as the application's clock reads it.
QDate today() { return app().today(); }

}  // namespace

EntryFormParams frmTrChange::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmTrChange");
    p.caption = QStringLiteral("Tariff Change");
    p.heading = QStringLiteral("Tariff Change");
    p.rowName = QStringLiteral("The tariff change");
    p.rowWord = QStringLiteral("tariff change");
    p.keyColumn = QStringLiteral("ID");
    p.query = TariffChange::listQuery();
    p.focusBox = kDate;
    p.width = 5760;
    p.height = 4200;

    EntryField id = EntryField::box(kId, "ID", "", kLeft1, 840, 1000);
    id.hidden = true;
    EntryField date = EntryField::box(kDate, "Fdate", "Date", kLeft1, 840, kBoxWidth);
    date.labelWidth = 1250;
    // Room No. (cmbRoom) and Check-In Dt. (Text2) stand on the line at 1230.
    EntryField regCode = numberBox(kRegCode, "RegNo", "Reg Code", kLeft2, kLabel2, 840);
    // Guest Name (Text1) stands on the line at 1620.
    const EntryField persons = numberBox(kPersons, "persons", "Persons", kLeft1, 120, 2010)
                                    .asNumber(TariffChange::PersonsRule())
                                    .asRequired();
    const EntryField eBed = numberBox(kEBed, "newebed", "E.Bed", kLeft2, kLabel2, 2010).asNumber(NumberKind::Rate);
    const EntryField tariff = numberBox(kTariff, "newtariff", "Tariff", kLeft1, 120, 2400).asNumber(NumberKind::Rate);
    const EntryField lTax = numberBox(kLTax, "newltax", "L. Tax", kLeft2, kLabel2, 2400).asNumber(NumberKind::Rate);
    EntryField remark = EntryField::box(kRemark, "Remark", "Remark", kLeft1, 2790, kLeft2 + kBoxWidth - kLeft1);
    remark.labelWidth = 1250;
    p.fields = {id, date, regCode, persons, eBed, tariff, lTax, remark};
    return p;
}

frmTrChange::frmTrChange(QWidget *parent) : EntryForm(parameters(), parent)
{
    buildExtras();
    load();
}

void frmTrChange::buildExtras()
{
    const QFont small = makeFont(QStringLiteral("Verdana"), 8.25);
    auto label = [&](const char *name, const char *text, int left, int top) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(small);
        placeTwips(l, left, top + 30, 1250, 285);
    };
    label("lblRoom", "Room No.", 120, 1230);
    label("lblCInDt", "Check-In Dt.", kLabel2, 1230);
    label("lblGuest", "Guest Name", 120, 1620);

    m_cmbRoom = new BoundCombo(this);
    m_cmbRoom->setObjectName(QStringLiteral("cmbRoom"));
    m_cmbRoom->setFont(small);
    placeTwips(m_cmbRoom, kLeft1, 1230, kBoxWidth, 315);
    m_cmbRoom->locked = [this] { return atRest(); };
    m_cmbRoom->required = [this] { return !atRest(); };

    m_text2 = new QLineEdit(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setFont(small);
    m_text2->setReadOnly(true);
    placeTwips(m_text2, kLeft2, 1230, kBoxWidth, 285);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFont(small);
    m_text1->setReadOnly(true);
    placeTwips(m_text1, kLeft1, 1620, kLeft2 + kBoxWidth - kLeft1, 285);

    if (app().gConn) {
        QString error;
        if (!m_cmbRoom->fill(*app().gConn, QStringLiteral("Select * from roommast Order by roname"),
                             QStringLiteral("Roname"), QStringLiteral("Rocode"), &error))
            ShowErrorBox(error);
    }

    // Screen order: Date, Room No., Check-In Dt., Reg Code, Guest Name,
    // Persons, Tariff, L. Tax, E.Bed, Remark.
    QWidget *order[] = {txtFields(kDate), m_cmbRoom,           m_text2,          txtFields(kRegCode),
                        m_text1,          txtFields(kPersons), txtFields(kTariff), txtFields(kLTax),
                        txtFields(kEBed), txtFields(kRemark)};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    connect(m_cmbRoom, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing && !atRest())
            guarded([this] { roomLookup(); });
    });
    // The luxury tax follows the tariff and the persons (typed, or filled
    // from the stay when a room is chosen).
    for (int box : {kTariff, kPersons})
        connect(txtFields(box), &QLineEdit::textChanged, this, [this] {
            if (!m_showing && !atRest() && !showingStoredRow())
                guarded([this] { computeTax(); });
        });
}

void frmTrChange::SwitchEntryState(bool rest)
{
    EntryForm::SwitchEntryState(rest);
    // The stay's key comes from the room; guest and arrival are shown only.
    if (QLineEdit *regCode = txtFields(kRegCode))
        regCode->setReadOnly(true);
}

void frmTrChange::afterMove()
{
    RecordSet *rs = adoPrimaryRS();
    if (!rs || !m_cmbRoom)
        return;
    const bool has = rs->isOpen() && !rs->bof() && !rs->eof();
    const bool adding = has && rs->editMode() == RecordSet::EditAdd;
    // The stored change's own stay; a new change has none until a room is
    // chosen.
    TariffChange::Stay stay;
    if (has && !adding && app().gConn) {
        DbError e;
        if (!TariffChange::StayOf(*app().gConn, rs->value(QStringLiteral("RegNo")).toLongLong(), &stay, &e))
            ShowErrorBox(e.number, QStringLiteral("  "), e.description);
    }
    m_showing = true;
    m_cmbRoom->setBoundValue(stay.found ? QVariant(stay.room) : QVariant());
    m_text1->setText(stay.guestName);
    m_text2->setText(FormatDate(stay.checkInDate));
    if (adding)
        txtFields(kDate)->setText(FormatDate(today()));
    m_showing = false;
}

void frmTrChange::rowReadAgain()
{
    // A stay the user left alone is shown as the change now names it.
    if (!boxChanged(kRegCode))
        afterMove();
}

void frmTrChange::roomLookup()
{
    if (m_cmbRoom->currentIndex() < 0 || !app().gConn)
        return;
    OpenStay stay;
    DbError e;
    if (!FindOpenStay(*app().gConn, m_cmbRoom->boundValue().toLongLong(), &stay, &e)) {
        ShowErrorBox(e.description);
        return;
    }
    if (!stay.found()) {
        txtFields(kRegCode)->setText(QStringLiteral("0"));
        m_text1->clear();
        m_text2->clear();
        return;
    }
    txtFields(kRegCode)->setText(QString::number(stay.stayKey));
    m_text2->setText(stay.checkInText());
    m_text1->setText(stay.guestName);
    txtFields(kPersons)->setText(QString::number(stay.persons));
    txtFields(kEBed)->setText(NumText(stay.eb));
}

void frmTrChange::computeTax()
{
    if (!app().gConn)
        return;
    // A tax that cannot be worked out for what is shown is no tax: the box
    // is cleared, and the save refuses it empty.
    QString tax;
    if (!TariffChange::LuxuryTaxText(*app().gConn, txtFields(kTariff)->text(), txtFields(kPersons)->text(), &tax))
        tax.clear();
    txtFields(kLTax)->setText(tax);
}

bool frmTrChange::stayStillOpen(qint64 stayKey)
{
    TariffChange::Stay stay;
    DbError e;
    if (!TariffChange::StayOf(*app().gConn, stayKey, &stay, &e)) {
        ShowErrorBox(e.description);
        return false;
    }
    if (!stay.open) {
        app().dialogs->msgBox(Charges::closedMessage(), Msg::Information, QString());
        return false;
    }
    return true;
}

TariffChange::Values frmTrChange::valuesOfRow(bool stored) const
{
    // The pending row's values (what the user typed, as the row takes
    // them), or the row as read.
    const auto value = [&](const char *column) { return rowValue(column, stored); };
    TariffChange::Values v;
    v.date = Connection::toDate(value("Fdate"));
    v.dateText = stored ? QString() : txtFields(kDate)->text();
    v.stay = value("RegNo").toLongLong();
    v.persons = value("persons");
    v.tariff = value("newtariff");
    v.lTax = value("newltax");
    v.eBed = value("newebed");
    v.remark = value("Remark");
    return v;
}

bool frmTrChange::validate()
{
    const auto refuse = [this](const QString &message, QWidget *focus) {
        app().dialogs->msgBox(message, Msg::OkOnly, QString());
        if (focus)
            focus->setFocus();
        return false;
    };
    // A change needs an open stay, a date from its arrival day (as shown) to
    // today and a tariff; the save asks again against the stay as stored.
    TariffChange::Values v;
    v.dateText = txtFields(kDate)->text();
    v.date = DateFromText(v.dateText);
    v.stay = qint64(Val(txtFields(kRegCode)->text()));
    v.tariff = Val(txtFields(kTariff)->text());
    TariffChange::Field field = TariffChange::Field::None;
    const QString refusal =
        TariffChange::Refusal(v, m_cmbRoom->currentText(), DateFromText(m_text2->text()), today(), &field);
    if (!refusal.isEmpty()) {
        QWidget *focus = field == TariffChange::Field::Date     ? static_cast<QWidget *>(txtFields(kDate))
                         : field == TariffChange::Field::Tariff ? static_cast<QWidget *>(txtFields(kTariff))
                                                                : m_cmbRoom;
        return refuse(refusal, focus);
    }
    // Persons divide the tariff for the tax: a stored change holding none is
    // corrected before it is saved again.
    const QString personsRefusal = NumberBoxRefusal(txtFields(kPersons));
    if (!personsRefusal.isEmpty())
        return refuse(personsRefusal, txtFields(kPersons));
    // A tax cleared because it could not be worked out is not saved as none.
    const QString taxRefusal =
        NumberRefusal(txtFields(kLTax)->text(), *numberRule(txtFields(kLTax)), QStringLiteral("L. Tax"), false);
    if (!taxRefusal.isEmpty())
        return refuse(taxRefusal, txtFields(kLTax));
    return true;
}

EntryForm::StoreSave frmTrChange::saveToStore()
{
    // The save claims the stays the change leaves and names, tests the date
    // against the stay as stored, refuses another terminal's change and
    // stores typed amounts to the paisa; what the user left alone is written
    // back as read.
    RecordSet *rs = adoPrimaryRS();
    const TariffChange::Result r =
        isAdding() ? TariffChange::Add(*connection(), valuesOfRow(false), today())
                   : TariffChange::Edit(*connection(), rs->value(QStringLiteral("ID")).toLongLong(),
                                        RowsAsRead::currentRow(*rs), valuesOfRow(true), valuesOfRow(false), today());
    if (r.saved())
        return StoreSave::saved(QStringLiteral("ID"), r.id);
    holdUnanswered(r.error, false, isAdding() ? r.id : rs->value(QStringLiteral("ID")).toLongLong());
    ShowErrorBox(r.message);
    return StoreSave::refused(r.outcome == TariffChange::Outcome::Changed);
}

void frmTrChange::deleteConfirmed()
{
    RecordSet *rs = adoPrimaryRS();
    if (rs->bof() || rs->eof()) {
        // No current change: the result set's own error.
        if (!rs->deleteCurrent())
            ShowErrorBox(rs->lastError().description);
        return;
    }
    const qint64 id = rs->value(QStringLiteral("ID")).toLongLong();
    const TariffChange::Result r = TariffChange::Remove(*connection(), id, RowsAsRead::currentRow(*rs));
    if (r.outcome != TariffChange::Outcome::Deleted) {
        holdUnanswered(r.error, true, id);
        ShowErrorBox(r.message);
        if (r.outcome == TariffChange::Outcome::Changed)
            lookAtChange();
        return;
    }
    showAfterDelete(QStringLiteral("ID"), id);
}

bool frmTrChange::deleteAllowed()
{
    RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof() || !app().gConn)
        return true;  // the delete reports the missing row itself
    return stayStillOpen(rs->value(QStringLiteral("RegNo")).toLongLong());
}

bool frmTrChange::handleKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_F10 && mods == Qt::NoModifier) {
        app().calculator().show(*app().launcher, *app().dialogs);
        return true;
    }
    return EntryForm::handleKey(event);
}
