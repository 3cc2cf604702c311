#pragma once
// The room board: one button per room coloured by the room's state, a
// legend, and the counters of rooms and of bookings arriving today and
// tomorrow. Every refresh first derives the occupied rooms from the open
// stays; a click sets an available room under maintenance or reserved,
// returns a not-ready, maintenance or reserved room to available, or sends an
// occupied room to the check-out window. The board refreshes on every
// activation of the window and after every click.

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QPushButton;

class frmInfo : public QWidget {
    Q_OBJECT
public:
    explicit frmInfo(QWidget *parent = nullptr);
    ~frmInfo() override;

    // The board's button at position k ("cmdRoom(k)"); position 0 is the
    // blank pattern button, the rooms take 1, 2, ... in Rocode order.
    // nullptr past the last room.
    QPushButton *cmdRoom(int k) const;
    // Number of rooms on the board.
    int roomCount() const { return int(m_rooms.size()) - 1; }
    // The back colour a button was last painted with.
    static QColor backColorOf(const QPushButton *button);

    // Repairs the flags, repaints the board and fills the counters and the
    // height; rebuilds the board when rooms were added or deleted. Errors
    // are shown in the window's error box.
    void Refresh();
    // A click on the button at board position k.
    void RoomClick(int k);

    // The state colours.
    static QColor availableColor();
    static QColor occupiedColor();
    static QColor notReadyColor();
    static QColor maintenanceColor();
    static QColor reservedColor();
    static QColor patternColor();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Room {
        qint64 code = 0;
        QString name;
        QVariant flag;
        QVariant rate1, lt1, type;
    };

    void buildUi();
    void load();
    QPushButton *makeRoomButton(int position);
    void placeRoomButton(QPushButton *b, int position) const;
    void layOutLegend();
    void resizeBoard(int rooms);
    void paint(QPushButton *button, const QColor &back, const QColor &text);
    void paintLegend();
    void refreshSteps();
    void setHeightFor(int rooms);
    void openCheckOut(const QString &roomName);

    // A counter's caption or value and its designed top (twips).
    struct Counter {
        QLabel *label;
        int top;
    };

    QList<QPushButton *> m_legend;
    QList<Counter> m_counters;
    // How much lower than designed the counters and the board stand, in
    // pixels: what the legend needs beyond its designed height.
    int m_legendOverflow = 0;
    QList<QPushButton *> m_rooms;  // position 0 is the pattern button
    QLabel *m_txtTotalRooms = nullptr;
    QLabel *m_txtOccupied = nullptr;
    QLabel *m_txtReadyRoom = nullptr;
    QLabel *m_txtReservedTommorow = nullptr;
    QLabel *m_txtReservedToday = nullptr;
    bool m_placed = false;
};
