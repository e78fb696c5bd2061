#pragma once

#include <QByteArray>
#include <QString>

// A text value with the editing, searching, padding and testing operations
// the program wants in Portuguese terms. Positions count from 1, lengths in
// UTF-16 units; 8-bit strings are Windows-1252.
class TvoString {
public:
    TvoString() = default;
    TvoString(const QString& text) : text_(text) {}          // NOLINT: converts like the text it wraps
    TvoString(const char* ansi);                             // NOLINT: Windows-1252 bytes
    TvoString(const QByteArray& ansi);                       // NOLINT: Windows-1252 bytes

    TvoString& operator=(const QString& text);
    TvoString& operator=(const char* ansi);
    TvoString& operator=(const QByteArray& ansi);

    operator QString&() { return text_; }                    // NOLINT
    operator const QString&() const { return text_; }        // NOLINT
    const QString& Text() const { return text_; }

    // Windows-1252 bytes, independent of this object.
    QByteArray CString() const;

    TvoString& Delete(int index, int count);
    TvoString& Insert(const QString& text, int index);
    TvoString& operator+=(const QString& text);
    void Replace(const QString& oldText, const QString& newText);
    void ReplaceAll(const QString& oldText, const QString& newText);
    void Enche(int size, int fill, char side);
    void EncheExato(int size, int fill, char side);

    int Length() const { return static_cast<int>(text_.size()); }
    // Raises ERangeError outside 1..Length.
    QChar& operator[](int position);
    QChar operator[](int position) const;

    bool operator==(const QString& text) const { return text_ == text; }
    bool operator!=(const QString& text) const { return text_ != text; }
    TvoString operator+(const QString& text) const { return TvoString(text_ + text); }

    int Pos(const QString& text) const;
    int ProcuraPartirDe(const QString& text, int start) const;
    TvoString Left(int count) const;
    TvoString Right(int count) const;
    TvoString SubString(int index, int count) const;
    TvoString Trim() const;
    TvoString LowerCase() const;
    TvoString UpperCase() const;
    TvoString Capitalize() const;
    bool eInteiroOuNumero(char kind) const;
    bool eInteiro() const { return eInteiroOuNumero('i'); }
    bool eNumero() const { return eInteiroOuNumero('n'); }

private:
    QString text_;
};
