/*
 * Turns an edit mask into slots, each a literal or an input symbol with a case shift, and uses
 * them to lay a stored value into masked text, take masked text back to a value and check input.
 * The last two ';' sections set whether literals are saved and which character fills empty places.
 * Holds checks a value by passing it through Format and Strip and then testing every slot.
 */
#include "EditMask.h"


namespace {

bool IsInputSymbol(QChar c)
{
    switch (c.unicode()) {
    case '0': case '9': case '#':
    case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
        return true;
    default:
        return false;
    }
}

// Only these symbols must be filled for IsComplete; 9, #, l, a and c may stay blank.
bool IsRequired(QChar symbol)
{
    return symbol == QLatin1Char('0') || symbol == QLatin1Char('L') || symbol == QLatin1Char('A')
           || symbol == QLatin1Char('C');
}

} // namespace

TEditMask::TEditMask(const QString& editMask)
{
    // The last two ';' sections are the save-literals flag and the blank.
    QString mask = editMask;
    const qsizetype lastSeparator = mask.lastIndexOf(QLatin1Char(';'));
    // For example "000;1;_" gives the mask "000", saved literals and the blank '_'. A ';' at index
    // 0, or an escaped one before the flag section, leaves the whole text as mask.
    if (lastSeparator > 0) {
        const qsizetype flagSeparator = mask.lastIndexOf(QLatin1Char(';'), lastSeparator - 1);
        if (flagSeparator > 0 && mask.at(flagSeparator - 1) != QLatin1Char('\\')) {
            saveLiterals_ = mask.mid(flagSeparator + 1, lastSeparator - flagSeparator - 1) != QLatin1String("0");
            if (lastSeparator + 1 < mask.size())
                blank_ = mask.at(lastSeparator + 1);
            mask.truncate(flagSeparator);
        }
    }

    int caseShift = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            // An escaped character is always a literal and keeps the case shift in force.
            slots_.append({mask.at(++i), true, caseShift});
        } else if (c == QLatin1Char('>')) {
            caseShift = 1;
        } else if (c == QLatin1Char('<')) {
            // "<>" switches case shifting off; a lone '<' lowercases the slots that follow.
            const bool reset = i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('>');
            caseShift = reset ? 0 : -1;
            i += reset ? 1 : 0;
        } else if (c == QLatin1Char('!')) {
            // '!' makes no slot, so positions after it stay aligned with the slots.
            continue;
        } else {
            slots_.append({c, !IsInputSymbol(c), caseShift});
        }
    }
}

int TEditMask::InputPositions() const
{
    int count = 0;
    for (const Slot& slot : slots_)
        count += slot.literal ? 0 : 1;
    return count;
}

bool TEditMask::Accepts(int position, QChar c) const
{
    if (position < 0 || position >= slots_.size())
        return false;
    const Slot& slot = slots_.at(position);
    if (slot.literal)
        return c == slot.symbol;
    switch (slot.symbol.toLatin1()) {
    case '0': case '9':
        return c.isDigit();
    case '#':
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    case 'L': case 'l':
        return c.isLetter();
    case 'A': case 'a':
        return c.isLetterOrNumber();
    default:
        return true;
    }
}

QString TEditMask::Format(const QString& value) const
{
    QString text;
    text.reserve(slots_.size());
    qsizetype next = 0;
    for (const Slot& slot : slots_) {
        if (slot.literal) {
            text.append(slot.symbol);
            // A value stored with its literals carries them at these places.
            if (saveLiterals_ && next < value.size() && value.at(next) == slot.symbol)
                ++next;
            continue;
        }
        // Missing characters become the blank: mask "(000)", value "12" and blank '_' give
        // "(12_)".
        QChar c = next < value.size() ? value.at(next++) : blank_;
        if (slot.caseShift > 0)
            c = c.toUpper();
        else if (slot.caseShift < 0)
            c = c.toLower();
        text.append(c);
    }
    return text;
}

QString TEditMask::Strip(const QString& maskedText) const
{
    if (saveLiterals_)
        return maskedText;
    QString value;
    // Masked text maps one to one onto slots, and trailing blanks are dropped, so "(12_)" gives
    // "12".
    for (qsizetype i = 0; i < maskedText.size() && i < slots_.size(); ++i) {
        if (!slots_.at(i).literal)
            value.append(maskedText.at(i));
    }
    while (!value.isEmpty() && value.back() == blank_)
        value.chop(1);
    return value;
}

bool TEditMask::IsBlank(const QString& maskedText) const
{
    for (qsizetype i = 0; i < slots_.size() && i < maskedText.size(); ++i) {
        if (!slots_.at(i).literal && maskedText.at(i) != blank_)
            return false;
    }
    return true;
}

int TEditMask::FirstBlank(const QString& maskedText) const
{
    for (qsizetype i = 0; i < slots_.size(); ++i) {
        // Text shorter than the mask counts as blank at its first missing input slot.
        if (!slots_.at(i).literal && (i >= maskedText.size() || maskedText.at(i) == blank_))
            return static_cast<int>(i);
    }
    return -1;
}

bool TEditMask::IsComplete(const QString& maskedText) const
{
    for (qsizetype i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_.at(i);
        if (slot.literal || !IsRequired(slot.symbol))
            continue;
        // A blank in a required slot fails unless the slot's own symbol accepts it.
        if (i >= maskedText.size() || !Accepts(static_cast<int>(i), maskedText.at(i)))
            return false;
    }
    return true;
}

bool TEditMask::Holds(const QString& value) const
{
    // Without a mask the box takes any text.
    if (value.isEmpty() || slots_.isEmpty())
        return true;
    const QString masked = Format(value);
    // A value that does not come back unchanged, such as one longer than the input slots, is
    // refused.
    if (Strip(masked) != value || !IsComplete(masked))
        return false;
    for (qsizetype i = 0; i < slots_.size(); ++i) {
        // Blanks in optional slots pass; any other character must fit its slot's symbol.
        if (!slots_.at(i).literal && masked.at(i) != blank_ && !Accepts(static_cast<int>(i), masked.at(i)))
            return false;
    }
    return true;
}

QString FormatMaskText(const QString& editMask, const QString& value)
{
    return TEditMask(editMask).Format(value);
}
