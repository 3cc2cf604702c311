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

// How a working window is placed at its first showing.
enum class FirstPlace {
    TopCentred,  // at the top (1 twip), centred by the screen's width
    TopLeft,     // at the workspace's top-left corner (1 twip, 1 twip)
};

// The one call a fixed-size working window makes in its constructor: its
// workspace frame gets a title bar with a close box only (no minimise or
// maximise buttons) whenever the window gets a frame, and the window is
// placed once, when it is first shown.
void useWorkingWindowFrame(QWidget *window, FirstPlace place);

// Closes the window through its frame, so the frame goes with it.
void closeChildWindow(QWidget *window);
