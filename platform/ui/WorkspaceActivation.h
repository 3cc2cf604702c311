#pragma once
// Activation of a working window in the main window's workspace, as the
// system means it: the window becomes the active one coming from another
// window of the workspace.
//
// The workspace activates its active window again whenever the main window
// gets the focus back (a message box closing, another program): that is no
// activation here, so code run on activation that shows a box cannot show it
// again and again. While the window has no workspace frame (it stands on its
// own), its first showing is its activation.
//
//   onWorkspaceActivation(this, [this] { guarded([this] { Form_Activate(); }); });

#include <functional>

class QWidget;

// Calls `activated` at each activation of the window, for as long as the
// window lives. Call once, in the window's constructor.
void onWorkspaceActivation(QWidget *window, std::function<void()> activated);
