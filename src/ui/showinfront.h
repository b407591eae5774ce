#pragma once

class QWidget;

// Shows a top-level window in front of the others, with the keyboard, where
// it stands: a minimised window comes back up, or the user would see nothing
// happen.
void showInFront(QWidget *window);
