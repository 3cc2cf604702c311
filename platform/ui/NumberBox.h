#pragma once
// A box that takes one kind of number (an amount, a rate, a percentage, a
// quantity or a count; money/NumberRule.h): whatever the user types, pastes
// or drops into it keeps to what the kind takes, or is refused whole with a
// beep (inputRejected), never cut or filtered into another number. Text the
// program sets is shown whole; what a save takes from the box is checked by
// NumberBoxRefusal before anything is written. The box keeps its typing
// limit (TypingLimit.h): a number that does not fit is refused whole.

#include "money/NumberRule.h"

#include <QList>
#include <QString>

class QLineEdit;

// Makes `box` a number box of the rule; `caption` names it in a refusal
// ("Rcvd. Amt."); an empty box is refused at the save unless emptyAllowed.
void setNumberBox(QLineEdit *box, const NumberRule &rule, const QString &caption, bool emptyAllowed = true);
inline void setNumberBox(QLineEdit *box, NumberKind kind, const QString &caption, bool emptyAllowed = true)
{
    setNumberBox(box, NumberRule::of(kind), caption, emptyAllowed);
}

// The box's rule and caption; null and "" for a box that is no number box.
const NumberRule *numberRule(const QLineEdit *box);
QString numberCaption(const QLineEdit *box);

// The refusal of the box's text at a save, naming the box; "" when the text
// may be saved (or the box is no number box).
QString NumberBoxRefusal(const QLineEdit *box);

// The first box whose text a save refuses, with *refusal; null when every
// box may be saved.
QLineEdit *FirstRefusedNumberBox(const QList<QLineEdit *> &boxes, QString *refusal);
