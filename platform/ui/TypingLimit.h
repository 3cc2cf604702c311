#pragma once
// A text box's limit on what the user types, in characters as a text column
// counts them (an emoji is one). Typing past the limit is refused, and a
// paste that would pass it is cut to the room left (a number box refuses it
// whole, NumberBox.h); either way the box beeps and emits inputRejected().
// Unlike QLineEdit's maximum length it never cuts text the program sets: a
// stored value wider than the box is shown, and written back, whole.

class QLineEdit;

void setTypingLimit(QLineEdit *box, int characters);
// The box's limit; 32767 (QLineEdit's own) when it has none.
int typingLimit(const QLineEdit *box);
