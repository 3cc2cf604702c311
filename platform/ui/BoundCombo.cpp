#include "ui/BoundCombo.h"

#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

BoundCombo::BoundCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    view()->installEventFilter(this);
    // The choice made while unlocked is the one a locked box keeps.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!isLocked())
            m_shownIndex = index;
    });
    // A pick in the list of a locked box goes back to the shown choice.
    connect(this, &QComboBox::activated, this, [this] {
        if (isLocked() && currentIndex() != m_shownIndex)
            setCurrentIndex(m_shownIndex);
    });
}

BoundCombo::~BoundCombo()
{
    if (m_list && m_list->isOpen())
        m_list->close();
}

bool BoundCombo::fill(Connection &conn, const QString &query, const QString &shownColumn,
                      const QString &boundColumn, QString *error)
{
    clear();
    m_list = std::make_unique<RecordSet>();
    if (!m_list->open(conn, query)) {
        if (error)
            *error = m_list->lastError().description;
        m_list.reset();
        setCurrentIndex(-1);
        return false;
    }
    const int shown = m_list->fieldIndex(shownColumn);
    const int bound = m_list->fieldIndex(boundColumn);
    for (const QVariantList &row : m_list->rows()) {
        const QVariant name = shown >= 0 ? row.at(shown) : QVariant();
        addItem(name.isNull() ? QString() : name.toString(), bound >= 0 ? row.at(bound) : QVariant());
    }
    setCurrentIndex(-1);
    m_shownIndex = -1;
    return true;
}

bool BoundCombo::sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    if (okA && okB)
        return da == db;
    return a.toString() == b.toString();
}

int BoundCombo::indexOfValue(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (sameValue(itemData(i), value))
            return i;
    return -1;
}

QVariant BoundCombo::boundValue() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

void BoundCombo::setBoundValue(const QVariant &value)
{
    m_shownIndex = indexOfValue(value);
    setCurrentIndex(m_shownIndex);
}

void BoundCombo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // Coming into the box opens its list at once, in every state; a click
    // opens it by itself, and the return from the list or from the hold does
    // not open it again.
    const Qt::FocusReason r = event->reason();
    if (!m_refocusing && r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason
        && r != Qt::MouseFocusReason) {
        QPointer<BoundCombo> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->hasFocus() && self->isVisible() && !self->view()->isVisible())
                self->showPopup();
        });
    }
}

void BoundCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    const Qt::FocusReason r = event->reason();
    // The box's own list taking the focus is no leaving.
    if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason || view()->isVisible())
        return;
    // A click elsewhere while a required choice is missing brings the focus
    // back (Tab and Enter never let it go: focusNextPrevChild).
    if (r == Qt::MouseFocusReason && isHeld()) {
        QPointer<BoundCombo> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->isHeld() && self->isVisible()) {
                self->m_refocusing = true;
                self->setFocus(Qt::OtherFocusReason);
                self->m_refocusing = false;
            }
        });
        return;
    }
    emit left();
}

bool BoundCombo::focusNextPrevChild(bool next)
{
    if (isHeld())
        return true;
    return QComboBox::focusNextPrevChild(next);
}

void BoundCombo::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (isHeld() && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        event->accept();
        return;
    }
    if (isLocked()) {
        const bool openList = (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || key == Qt::Key_F4;
        if (openList) {
            showPopup();
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

void BoundCombo::wheelEvent(QWheelEvent *event)
{
    if (isLocked()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

bool BoundCombo::eventFilter(QObject *watched, QEvent *event)
{
    // The open list is a window of its own: the keys the window acts on are
    // handed to the box (and so to the window) after the list closes.
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        const bool windowKey = k->key() == Qt::Key_Escape
            || (mods == Qt::ControlModifier && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z);
        if (windowKey) {
            QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
            hidePopup();
            QApplication::sendEvent(this, &copy);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
