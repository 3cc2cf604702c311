#pragma once
// The frame the undo, the bill modification and the old-bill reprint share:
// a fixed-size working window with the stay's "Reg No." and the header of its
// bill (check-in date and time, guest, room, bill number, days, check-out
// date and time). Leaving "Reg No." looks the stay up; a failed lookup
// leaves no stay loaded (the key box, read-only, is emptied), so no action
// of the window ever names a stay the boxes do not show. Enter moves to the
// next control, F10 brings up the calculator.

#include "receipts/UndoCheckOut.h"

#include <QHash>
#include <QString>
#include <QWidget>

class BoundCombo;
class KeyPreview;
class QLabel;
class QLineEdit;
class QPushButton;

class BilledStayWindow : public QWidget {
    Q_OBJECT
public:
    // The key of the stay the last lookup found (0: none).
    qint64 loadedStay() const { return m_key; }
    // Leaving "Reg No." (and Enter there): the lookup.
    void LoadStay();

protected:
    BilledStayWindow(const QString &name, const QString &caption, BillSource source, int widthTwips,
                     int heightTwips, QWidget *parent);

    // The title label, the exit button and the header boxes from the given
    // top (twips); the caller adds its own controls after, in tab order.
    void buildHeader(int top);
    QLineEdit *box(const char *name) const;
    QPushButton *addButton(const char *name, const QString &caption, int left, int top, int width);
    QLabel *addLabel(const QString &name, const QString &text, int left, int top, int width);
    // "Credit To" (cmbCust): every party by name, the code bound; nothing
    // chosen.
    BoundCombo *addPartyList(int top);
    // Boxes the user may change after a lookup (the undo's bill number, date
    // and time); all others are locked.
    void setEditable(const char *name);

    // The lookup again, showing the archived copy of the undo `undoNo`.
    void LoadCopy(qint64 undoNo);

    // After a lookup: found or not. The header boxes are filled already.
    virtual void stayLoaded(const BilledStay &) {}
    virtual void stayCleared() {}

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    QFont smallFont() const;
    // A plain message box (the dialogs layer).
    static int message(const QString &text);
    KeyPreview *keys() const { return m_keys; }

private:
    void clearBoxes();
    void unload();
    void lookup(qint64 undoNo);

    BillSource m_source;
    QHash<QString, QLineEdit *> m_boxes;
    KeyPreview *m_keys = nullptr;
    qint64 m_key = 0;
    bool m_inLookup = false;
    bool m_unloaded = false;
};
