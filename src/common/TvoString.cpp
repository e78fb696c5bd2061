/*
 * Implements the 1-based text operations over the QString held inside. Positions from callers are
 * shifted down by one before reaching QString, and positions out of range are clamped, ignored or,
 * for indexing, raised as ERangeError. Byte strings pass through Cp1252 both ways: in the
 * constructors, in the assignments, in CString, and for the fill byte of Enche. Searches answer
 * 1-based with 0 for no match, which Pos, Replace and ProcuraPartirDe share. Capitalize leans on
 * ReplaceAll to lower the joining words after capitalizing.
 */
#include "TvoString.h"

#include "Brancos.h"
#include "Cp1252.h"
#include "Errors.h"

#include <algorithm>

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

void CheckPosition(int position, int length)
{
    // Valid positions run from 1 to length, so empty text refuses every position.
    if (position < 1 || position > length) {
        throw ERangeError(QStringLiteral("Posição %1 fora do texto (1 a %2).").arg(position).arg(length));
    }
}

} // namespace

TvoString::TvoString(const char* ansi) : text_(Cp1252::Decode(ansi))
{
}

TvoString::TvoString(const QByteArray& ansi) : text_(Cp1252::Decode(ansi))
{
}

TvoString& TvoString::operator=(const QString& text)
{
    text_ = text;
    return *this;
}

TvoString& TvoString::operator=(const char* ansi)
{
    text_ = Cp1252::Decode(ansi);
    return *this;
}

TvoString& TvoString::operator=(const QByteArray& ansi)
{
    text_ = Cp1252::Decode(ansi);
    return *this;
}

QByteArray TvoString::CString() const
{
    return Cp1252::Encode(text_);
}

TvoString& TvoString::Delete(int index, int count)
{
    // An index outside 1..Length or a count below 1 leaves the text as it is; QString::remove cuts
    // a count that runs past the end at the end.
    if (index >= 1 && index <= Length() && count >= 1) {
        text_.remove(index - 1, count);
    }
    return *this;
}

TvoString& TvoString::Insert(const QString& text, int index)
{
    // Clamped, so index 1 or lower inserts in front and an index past the end appends; index 3 in
    // "abcd" goes before the "c".
    text_.insert(std::clamp(index - 1, 0, Length()), text);
    return *this;
}

TvoString& TvoString::operator+=(const QString& text)
{
    text_ += text;
    return *this;
}

void TvoString::Replace(const QString& oldText, const QString& newText)
{
    // Only the first occurrence is replaced; Pos gives 0 for no match or an empty oldText, which
    // leaves the text unchanged.
    const int position = Pos(oldText);
    if (position > 0) {
        text_.replace(position - 1, oldText.size(), newText);
    }
}

void TvoString::ReplaceAll(const QString& oldText, const QString& newText)
{
    // An empty pattern matches without moving from forward, so the scan would never end.
    if (oldText.isEmpty()) {
        return;
    }
    // Built anew so that the scan never looks at text it has inserted.
    QString result;
    qsizetype from = 0;
    for (qsizetype hit = text_.indexOf(oldText); hit >= 0; hit = text_.indexOf(oldText, from)) {
        result += QStringView(text_).sliced(from, hit - from);
        result += newText;
        from = hit + oldText.size();
    }
    // from stays 0 only when nothing matched, and then text_ is left as it was. For example,
    // "aXbXc" with X turned into YY copies a, YY, b and YY, then the tail c.
    if (from > 0) {
        result += QStringView(text_).sliced(from);
        text_ = result;
    }
}

void TvoString::Enche(int size, int fill, char side)
{
    // Only the low byte of fill counts, read as a Windows-1252 character, so 0x20 pads with spaces
    // and '0' with zeros.
    const char fillByte = static_cast<char>(fill & 0xFF);
    const QChar fillChar = Cp1252::Decode(QByteArrayView(&fillByte, 1)).at(0);
    const int missing = size - Length();
    if (missing <= 0) {
        return;
    }
    // 'F' pads at the end and 'I' in front; any other side adds nothing. "12" padded to size 5
    // with '0' and side 'I' becomes "00012".
    if (side == 'F' || side == 'f') {
        text_.append(QString(missing, fillChar));
    } else if (side == 'I' || side == 'i') {
        text_.prepend(QString(missing, fillChar));
    }
}

void TvoString::EncheExato(int size, int fill, char side)
{
    Enche(size, fill, side);
    if (Length() > size) {
        // Longer text is cut at size, and a negative size counts as 0.
        text_.truncate(std::max(size, 0));
    }
}

QChar& TvoString::operator[](int position)
{
    CheckPosition(position, Length());
    return text_[position - 1];
}

QChar TvoString::operator[](int position) const
{
    CheckPosition(position, Length());
    return text_[position - 1];
}

int TvoString::Pos(const QString& text) const
{
    if (text.isEmpty()) {
        return 0;
    }
    // indexOf gives -1 for no match, which the +1 turns into 0.
    return static_cast<int>(text_.indexOf(text)) + 1;
}

int TvoString::ProcuraPartirDe(const QString& text, int start) const
{
    if (text.isEmpty()) {
        return 0;
    }
    // Searches as if the first start - 1 units had been deleted from a copy.
    const qsizetype skipped = std::clamp(start - 1, 0, Length());
    const qsizetype hit = QStringView(text_).sliced(skipped).indexOf(text);
    // With start 4 in "abcabc" and text "c", skipped is 3 and the slice "abc" hits at 2; 2 + 4
    // gives position 6 of the whole text. A start past the end leaves an empty slice, and the
    // result is 0.
    return hit < 0 ? 0 : static_cast<int>(hit) + start;
}

TvoString TvoString::Left(int count) const
{
    return count < 1 ? TvoString() : TvoString(text_.left(count));
}

TvoString TvoString::Right(int count) const
{
    return count < 1 ? TvoString() : TvoString(text_.right(count));
}

TvoString TvoString::SubString(int index, int count) const
{
    if (index > Length() || count < 1) {
        return TvoString();
    }
    // An index below 1 counts as 1; SubString(2, 3) of "abcdef" is "bcd".
    return TvoString(text_.mid(std::max(index, 1) - 1, count));
}

TvoString TvoString::Trim() const
{
    return TvoString(TrimBrancos(text_).toString());
}

TvoString TvoString::LowerCase() const
{
    return TvoString(text_.toLower());
}

TvoString TvoString::UpperCase() const
{
    return TvoString(text_.toUpper());
}

TvoString TvoString::Capitalize() const
{
    // Lower-cases everything, then raises the first letter of each word of two or more units, and
    // a single letter stays lower case. "JOSÉ DA SILVA" becomes "José Da Silva" here and "José da
    // Silva" after the replacements below.
    QString words = text_.toLower();
    const qsizetype length = words.size();
    bool wordStart = true;
    for (qsizetype i = 0; i < length; ++i) {
        QChar& unit = words[i];
        if (unit == u' ') {
            wordStart = true;
        } else if (wordStart && i + 1 < length && words[i + 1] != u' ') {
            // Only a to z: a name that starts with an accent keeps it lower case.
            if (unit >= u'a' && unit <= u'z') {
                unit = unit.toUpper();
            }
            wordStart = false;
        }
    }

    TvoString result(words);
    // The joining words match only with a space on both sides, so one at the very start or end of
    // the text keeps its capital.
    result.ReplaceAll(QStringLiteral(" Da "), QStringLiteral(" da "));
    result.ReplaceAll(QStringLiteral(" De "), QStringLiteral(" de "));
    result.ReplaceAll(QStringLiteral(" Do "), QStringLiteral(" do "));
    result.ReplaceAll(QStringLiteral(" Ao "), QStringLiteral(" ao "));
    result.ReplaceAll(QStringLiteral(" Para "), QStringLiteral(" para "));
    return result;
}

bool TvoString::eInteiroOuNumero(char kind) const
{
    // Checks the text unit by unit. A digit always passes, a '.' passes unless kind is 'i' or 'I',
    // and a '-' passes only as the first or last unit. Empty text has nothing to refuse and gives
    // true.
    const qsizetype length = text_.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar unit = text_[i];
        if (unit == u'-') {
            // A sign is allowed in front or at the back, never inside.
            if (i > 0 && i < length - 1) {
                return false;
            }
        } else if (unit == u'.') {
            if (kind == 'i' || kind == 'I') {
                return false;
            }
        } else if (!IsDigit(unit)) {
            return false;
        }
    }
    return true;
}
