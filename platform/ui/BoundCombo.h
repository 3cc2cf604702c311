#pragma once
// A data-bound combo box: its list comes from a query (one column shown,
// another the bound value), it opens its list when it gets the focus, it is
// locked while the window is at rest (the list still opens, but no key,
// wheel or pick changes the choice), and where a choice is required an
// empty box does not let the focus go. Keys the window acts on (Esc, and
// Ctrl with a key) still reach the window while the list is open.
//
//   auto *cmb = new BoundCombo(this);
//   cmb->fill(conn, "Select * from rgroup Order by rgname", "rgname", "Rgcode");
//   cmb->locked = [this] { return atRest(); };
//   cmb->required = [this] { return !atRest(); };
//   cmb->setBoundValue(rs->value("Rgroup"));
//   connect(cmb, &BoundCombo::left, this, [this] { ... });

#include <QComboBox>
#include <QVariant>
#include <functional>
#include <memory>

class Connection;
class RecordSet;

class BoundCombo : public QComboBox {
    Q_OBJECT
public:
    explicit BoundCombo(QWidget *parent = nullptr);
    ~BoundCombo() override;

    // Reads the list (kept open while the box lives). False, with *error,
    // when the query fails; the list is then empty.
    bool fill(Connection &conn, const QString &query, const QString &shownColumn, const QString &boundColumn,
              QString *error = nullptr);
    // The rows behind the list (null before fill or when it failed).
    RecordSet *list() const { return m_list.get(); }

    // The chosen row's bound value; invalid when nothing is chosen.
    QVariant boundValue() const;
    // Shows the row whose bound value this is; none (empty box) when no row
    // has it. Numbers compare as numbers.
    void setBoundValue(const QVariant &value);
    // Index of the row with this bound value; -1 when none.
    int indexOfValue(const QVariant &value) const;
    static bool sameValue(const QVariant &a, const QVariant &b);

    // While true no key, wheel or pick changes the choice.
    std::function<bool()> locked;
    // While true an empty box keeps the focus (Tab, Enter, a click elsewhere).
    std::function<bool()> required;

signals:
    // The focus left the box for another control of the window.
    void left();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isLocked() const { return locked && locked(); }
    bool isHeld() const { return required && required() && currentIndex() < 0; }

    std::unique_ptr<RecordSet> m_list;
    int m_shownIndex = -1;  // the choice a locked box keeps
    bool m_refocusing = false;
};
