#pragma once
// A text box's limit on what the user types. Unlike QLineEdit's maximum
// length it never cuts text the program sets: a stored value wider than the
// box is shown, and written back, whole.

class QLineEdit;

void setTypingLimit(QLineEdit *box, int characters);
// The box's limit; 32767 (QLineEdit's own) when it has none.
int typingLimit(const QLineEdit *box);
