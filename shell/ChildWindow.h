#pragma once
// Frame and placement of the fixed-size, dialog-style working windows
// (System Parameters, colour choice, About). Such a window lives in a frame
// of the main window's workspace, or stands on its own (tests).

class QWidget;

// Gives the window's workspace frame a title bar with a close box only: no
// minimise or maximise buttons. Call when the window gets its frame (its
// parent changes); does nothing while it has none.
void setDialogFrame(QWidget *window);

// The left position that centres the window (with its frame) by the
// screen's width.
int centredLeft(QWidget *window);

// Moves the window (its frame, when it has one) to left/top in pixels,
// kept inside the workspace where the workspace is smaller.
void placeWindow(QWidget *window, int left, int top);

// Closes the window through its frame, so the frame goes with it.
void closeChildWindow(QWidget *window);
