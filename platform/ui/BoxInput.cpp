#include "ui/NumberBox.h"
#include "ui/TypingLimit.h"

#include "db/Dialect.h"

#include <QApplication>
#include <QLineEdit>
#include <QValidator>

namespace {

// The first `count` characters of a text (a surrogate pair is one).
QString firstCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int n = 0; n < count && end < text.size(); ++n)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
    return text.left(end);
}

// What a box takes from the user: at most `limit` characters and, in a
// number box, only what its rule takes. Every edit the user makes (a key, a
// paste, a drop, an input method's text) passes here; text the program sets
// is shown and written back whole (the save checks it).
class BoxValidator : public QValidator {
public:
    explicit BoxValidator(QLineEdit *box) : QValidator(box), m_box(box)
    {
        m_before = box->text();
        QObject::connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }

    int limit = 32767;
    bool isNumber = false;
    NumberRule rule;
    QString caption;
    bool emptyAllowed = true;

    State validate(QString &input, int &pos) const override
    {
        // Text set by the program starts the box's undo history afresh.
        if (!m_box->isUndoAvailable())
            return Acceptable;
        if (!isNumber && Dialect::characters(input) <= limit)
            return Acceptable;
        // What was typed or pasted: the part between what the text before
        // and the text now have in common at their ends.
        const QString &before = m_before;
        qsizetype head = 0;
        const qsizetype shorter = std::min(before.size(), input.size());
        while (head < shorter && before.at(head) == input.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head && before.at(before.size() - 1 - tail) == input.at(input.size() - 1 - tail))
            ++tail;
        // Never between the halves of a surrogate pair.
        if (head > 0 && input.at(head - 1).isHighSurrogate())
            --head;
        if (tail > 0 && input.at(input.size() - tail).isLowSurrogate())
            --tail;
        const QString inserted = input.mid(head, input.size() - head - tail);
        if (isNumber)
            return validateNumber(input, pos, head, tail, inserted);
        const int room = std::max(0, limit - (Dialect::characters(input) - Dialect::characters(inserted)));
        const QString kept = firstCharacters(inserted, room);
        input = input.left(head) + kept + input.right(tail);
        pos = int(head + kept.size());
        // The box beeps: what did not fit was left out.
        refused();
        return Acceptable;
    }

private:
    // A number is taken whole or not at all: a paste cut short or with a
    // character left out would be another number ("1e308" is not 1308).
    State validateNumber(QString &input, int &pos, qsizetype head, qsizetype tail, const QString &inserted) const
    {
        // Blanks around a pasted number are not part of it.
        const QString kept = inserted.size() > 1 ? inserted.trimmed() : inserted;
        const QString text = input.left(head) + kept + input.right(tail);
        // Taking characters out of a text the program set that the rule
        // does not take (a stored value) is always allowed.
        const bool removal = inserted.isEmpty();
        const bool fits = Dialect::characters(text) <= limit || (removal && text.size() < m_before.size());
        if (!fits || (!IsNumberTyping(text, rule) && !(removal && !IsNumberTyping(m_before, rule)))) {
            refused();
            return Invalid;
        }
        input = text;
        pos = int(head + kept.size());
        return Acceptable;
    }

    void refused() const
    {
        QApplication::beep();
        if (!isNumber)
            emit m_box->inputRejected();  // an Invalid edit emits it itself
    }

    QLineEdit *m_box;
    QString m_before;  // the box's text before the edit being validated
};

BoxValidator *validatorOf(const QLineEdit *box)
{
    return box ? dynamic_cast<BoxValidator *>(const_cast<QValidator *>(box->validator())) : nullptr;
}

BoxValidator *ensureValidator(QLineEdit *box)
{
    if (BoxValidator *v = validatorOf(box))
        return v;
    box->setMaxLength(32767);
    auto *v = new BoxValidator(box);
    box->setValidator(v);
    return v;
}

}  // namespace

void setTypingLimit(QLineEdit *box, int characters)
{
    if (box)
        ensureValidator(box)->limit = characters;
}

int typingLimit(const QLineEdit *box)
{
    const BoxValidator *v = validatorOf(box);
    return v ? v->limit : 32767;
}

void setNumberBox(QLineEdit *box, const NumberRule &rule, const QString &caption, bool emptyAllowed)
{
    if (!box)
        return;
    BoxValidator *v = ensureValidator(box);
    v->isNumber = true;
    v->rule = rule;
    v->caption = caption;
    v->emptyAllowed = emptyAllowed;
}

const NumberRule *numberRule(const QLineEdit *box)
{
    const BoxValidator *v = validatorOf(box);
    return v && v->isNumber ? &v->rule : nullptr;
}

QString numberCaption(const QLineEdit *box)
{
    const BoxValidator *v = validatorOf(box);
    return v && v->isNumber ? v->caption : QString();
}

QString NumberBoxRefusal(const QLineEdit *box)
{
    const BoxValidator *v = validatorOf(box);
    if (!v || !v->isNumber)
        return QString();
    return NumberRefusal(box->text(), v->rule, v->caption, v->emptyAllowed);
}

QLineEdit *FirstRefusedNumberBox(const QList<QLineEdit *> &boxes, QString *refusal)
{
    for (QLineEdit *box : boxes) {
        const QString r = NumberBoxRefusal(box);
        if (!r.isEmpty()) {
            *refusal = r;
            return box;
        }
    }
    return nullptr;
}
