/*
 * Scans from index 1, comparing upper-cased names whole, or by their first three letters when the
 * typed name has exactly three.
 */
#include "NameLookup.h"

int FindNameIndex(std::span<const QString> names, const QString& name)
{
    const QString wanted = name.toUpper();
    const bool abbreviated = wanted.size() == 3;
    for (std::size_t i = 1; i < names.size(); ++i) {
        const QString candidate = names[i].toUpper();
        if ((abbreviated ? candidate.left(3) : candidate) == wanted)
            return static_cast<int>(i);
    }
    return 0;
}
