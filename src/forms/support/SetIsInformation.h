#pragma once

class QWidget;

// Turns an editor into a display-only ("information") control and back. A
// display-only text editor still lets the user select and copy its text; a
// display-only combo box, date editor or check box is greyed out.
void SetIsInformation(QWidget* control, bool information);
