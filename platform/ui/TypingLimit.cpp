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

class TypingLimitValidator : public QValidator {
public:
    TypingLimitValidator(int limit, QLineEdit *box) : QValidator(box), m_limit(limit), m_box(box)
    {
        m_before = box->text();
        QObject::connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }
    int limit() const { return m_limit; }

    State validate(QString &input, int &pos) const override
    {
        if (Dialect::characters(input) <= m_limit)
            return Acceptable;
        // Text set by the program (which starts the box's undo history
        // afresh) is shown and written back whole.
        if (!m_box->isUndoAvailable())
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
        const int room = std::max(0, m_limit - (Dialect::characters(input) - Dialect::characters(inserted)));
        const QString kept = firstCharacters(inserted, room);
        input = input.left(head) + kept + input.right(tail);
        pos = int(head + kept.size());
        // The box beeps: what did not fit was left out.
        QApplication::beep();
        emit m_box->inputRejected();
        return Acceptable;
    }

private:
    int m_limit;
    QLineEdit *m_box;
    QString m_before;  // the box's text before the edit being validated
};

} // namespace

void setTypingLimit(QLineEdit *box, int characters)
{
    if (!box)
        return;
    box->setMaxLength(32767);
    box->setValidator(new TypingLimitValidator(characters, box));
}

int typingLimit(const QLineEdit *box)
{
    const auto *v = box ? dynamic_cast<const TypingLimitValidator *>(box->validator()) : nullptr;
    return v ? v->limit() : 32767;
}
