/*
 * Paints a line edit's text shortened in the middle while the box is marked for it, has no focus
 * and its text is wider than its text room. elideInMiddle marks the box with a dynamic property
 * and creates a MiddleElision, owned by the box, which keeps the tooltip equal to the text and
 * takes over the box's paint events. textRoom derives the line's rectangle from the same frame
 * option the filter paints the panel with, so the shortened line sits where the box's own text
 * would.
 */
#include "ui/ElidedBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Property set on a box once it elides; elideInMiddle checks it so that a second call adds no
// second filter.
const char *const kElided = "velmarElideInMiddle";

// QLineEdit's own room at each side of its text inside the contents.
constexpr int kSideMargin = 2;

// Fills the option as the box paints its own panel: a frame width only when it has a frame, always
// sunken, with the read-only state passed on to the style.
void frameOption(const QLineEdit *box, QStyleOptionFrame *opt)
{
    opt->initFrom(box);
    opt->rect = box->contentsRect();
    opt->lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, opt, box) : 0;
    opt->midLineWidth = 0;
    opt->state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        opt->state |= QStyle::State_ReadOnly;
    opt->features = QStyleOptionFrame::None;
}

// Where the box draws its line of text.
QRect textRoom(const QLineEdit *box)
{
    QStyleOptionFrame opt;
    frameOption(box, &opt);
    QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).marginsRemoved(box->textMargins());
    const int height = box->fontMetrics().height();
    // Centred vertically: contents 20 pixels high and a 15-pixel font give a top offset of (20 -
    // 15 + 1) / 2 = 3, so the odd spare pixel goes above.
    return QRect(r.x() + kSideMargin, r.y() + (r.height() - height + 1) / 2, r.width() - 2 * kSideMargin, height);
}

bool elides(const QLineEdit *box)
{
    // With the focus this is false, so the box paints normally and the user types in the whole
    // text.
    return box->property(kElided).toBool() && !box->hasFocus()
           && box->fontMetrics().horizontalAdvance(box->text()) > textRoom(box).width();
}

class MiddleElision : public QObject {
public:
    explicit MiddleElision(QLineEdit *box) : QObject(box), m_box(box)
    {
        box->setProperty(kElided, true);
        box->setToolTip(box->text());
        connect(box, &QLineEdit::textChanged, box, [box](const QString &text) { box->setToolTip(text); });
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets every other event, and a paint while the text fits or the box has
        // the focus, reach the box as usual.
        if (watched != m_box || event->type() != QEvent::Paint || !elides(m_box))
            return false;
        // The box's panel as the box paints it, then the shortened line.
        QPainter p(m_box);
        QStyleOptionFrame opt;
        frameOption(m_box, &opt);
        m_box->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, m_box);
        const QRect room = textRoom(m_box);
        p.setClipRect(room);
        p.setFont(m_box->font());
        p.setPen(m_box->palette().color(m_box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        // The baseline is one ascent below the room's top, and the clip keeps any overhang inside
        // the room.
        p.drawText(room.left(), room.top() + m_box->fontMetrics().ascent(), shownText(m_box));
        return true;
    }

private:
    QLineEdit *m_box;
};

}  // namespace

void elideInMiddle(QLineEdit *box)
{
    if (box && !box->property(kElided).toBool())
        new MiddleElision(box);
}

QString shownText(const QLineEdit *box)
{
    if (!box)
        return QString();
    if (!elides(box))
        return box->text();
    return box->fontMetrics().elidedText(box->text(), Qt::ElideMiddle, textRoom(box).width());
}
