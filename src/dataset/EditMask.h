#pragma once

#include <QList>
#include <QString>

// An edit mask "mask;save literals;blank": '0' a required digit, '9' an
// optional digit, '#' a digit or sign, 'L'/'l' a letter, 'A'/'a' a letter or
// digit, 'C'/'c' any character, '\' makes the next character literal,
// '>' and '<' switch to capitals or small letters ('<>' back to as typed),
// anything else is a literal. With save literals 0 the stored value holds
// only what was typed in the input positions.
class TEditMask {
public:
    explicit TEditMask(const QString& editMask);

    bool SavesLiterals() const { return saveLiterals_; }
    QChar Blank() const { return blank_; }
    int InputPositions() const;

    // The stored value laid into the mask, blanks where it runs out.
    QString Format(const QString& value) const;
    // What the stored value holds for a text shown in the mask: without
    // literals and trailing blanks when literals are not saved.
    QString Strip(const QString& maskedText) const;
    // No input position holds anything but the blank.
    bool IsBlank(const QString& maskedText) const;
    // The first input position that holds the blank; -1 when none does.
    int FirstBlank(const QString& maskedText) const;
    // Every required position holds an accepted character.
    bool IsComplete(const QString& maskedText) const;
    // Whether the character fits the input position at this place.
    bool Accepts(int position, QChar c) const;
    // Whether the stored value is one that typing through the mask can
    // leave: every character at a place that takes it, every required place
    // filled, nothing beyond the mask. An empty value is an empty box; without a
    // mask, anything is held.
    bool Holds(const QString& value) const;

private:
    struct Slot {
        QChar symbol;   // the mask character, or the literal
        bool literal;
        int caseShift;  // 1 capitals, -1 small letters, 0 as typed
    };
    QList<Slot> slots_;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

// The stored value shown through a field's edit mask.
QString FormatMaskText(const QString& editMask, const QString& value);
