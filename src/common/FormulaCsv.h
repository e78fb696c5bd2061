#pragma once

#include <QStringView>

// A text a spreadsheet would take for a formula when it opens a CSV: it
// begins, after any apostrophes, with "=", "+", "-", "@", a tab or a CR.
// Such a text goes into a CSV behind an apostrophe (OWASP's rule), so that
// a lot or brand name never becomes a live formula on the user's machine.
bool PareceFormula(QStringView texto);
