#pragma once

class QDialog;

// Runs a modal dialog and, once it closes, leaves the window as it was: a
// popup the dialog left open (a file dialog's name completion, shown while
// the path was typed and Enter pressed) is closed, since it would keep the
// keyboard, and the control that had the focus has it again.
int ExecutarDialogo(QDialog& dialogo);
