#pragma once

#include <QString>

#include <span>

// Finds a month or weekday by its name, as the user may type it: in any
// letter case, either the whole name or its first three letters. Accents
// count. Index 0 of the table is its error text and is never matched.
// Returns the index found, or 0 when no name matches.
int FindNameIndex(std::span<const QString> names, const QString& name);
