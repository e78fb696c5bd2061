#pragma once

#include <QStringView>

// The blanks that removing blanks drops: every character up to 0x20, that is
// the space and the control characters. The no-break space (0xA0) is text.
bool EBranco(QChar c);

// The text without its leading and trailing blanks; the same characters.
QStringView TrimBrancos(QStringView text);
