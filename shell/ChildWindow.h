#pragma once
// Frame and placement of the fixed-size, dialog-style working windows
// (System Parameters, colour choice, About). Such a window lives in a frame
// of the main window's workspace, or stands on its own (tests).

class KeyPreview;
class QMdiArea;
class QMdiSubWindow;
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

// Esc anywhere in the window closes it as its close box does. Gives the
// window's key preview (Enter left to the controls) for its other keys.
KeyPreview *closeOnEscape(QWidget *window);

// How the main window's workspace brings its windows forward: a window that
// comes forward after a maximized one keeps its own state (it is not
// maximized in its turn), and when a window closes, the window that was
// active when it opened (the one that opened it) comes forward, or, when
// that one is gone too, the one that opened that one.
void arrangeWorkspace(QMdiArea *workspace);

// Keeps a window's frame inside its workspace at its opening: moved left and
// up as far as it must; a frame that may be resized and is larger than the
// workspace is made as large as the workspace.
void keepInWorkspace(QMdiSubWindow *frame);
