/*
 * Scans inward from both ends past characters up to 0x20; all-blank text gives an empty view.
 */
#include "Brancos.h"

bool EBranco(QChar c)
{
    return c.unicode() <= 0x20;
}

QStringView TrimBrancos(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && EBranco(text[begin]))
        ++begin;
    while (end > begin && EBranco(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}
