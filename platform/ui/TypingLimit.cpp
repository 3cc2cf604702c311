#include "TypingLimit.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class TypingLimitValidator : public QValidator {
public:
    TypingLimitValidator(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    int limit() const { return m_limit; }

    State validate(QString &input, int &) const override
    {
        // A refused keystroke is undone by the box; text set by the program
        // is not checked against this at all.
        return input.size() > m_limit ? Invalid : Acceptable;
    }

private:
    int m_limit;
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
