#pragma once
// A text box whose value may be longer than the box (a file path): while the
// user is not in it the box shows the value elided in the middle, so its
// start and its end (a path's file name) stay in sight, and the whole value
// in its tooltip; once it takes the focus it shows the whole value for
// typing. Only what is painted is shortened: the box's text stays whole.

#include <QString>

class QLineEdit;

void elideInMiddle(QLineEdit *box);
// What the box shows now: its text, or the text elided in the middle while
// it does not fit and the box is not being typed in.
QString shownText(const QLineEdit *box);
