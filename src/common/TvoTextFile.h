#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdio>
#include <memory>

class QIODevice;

// The bid file on disk: Windows-1252 text, lines ended by CR LF. The stream
// is binary and the text-mode translation is done here: reading drops every
// CR and stops at a Ctrl-Z byte, writing turns every LF into CR LF.
class TvoTextFile {
public:
    // Opens at once; raises "Erro ao tentar abrir o arquivo: " + name, also
    // when a mode that reads an existing file ("r", "r+") names anything but
    // a regular file: a folder fails every read and a device may never end.
    TvoTextFile(const QString& fileName, const QString& mode);
    // Writes (mode "w") into a device the caller has opened and finishes;
    // the name is the one the messages give.
    TvoTextFile(QIODevice& device, const QString& fileName);
    ~TvoTextFile();
    TvoTextFile(const TvoTextFile&) = delete;
    TvoTextFile& operator=(const TvoTextFile&) = delete;

    // Raises "Erro ao tentar fechar o arquivo: " + name, also when an
    // earlier write failed.
    void Close();
    // Also true after a failed read.
    bool Eof() const;
    // Raises "Erro ao tentar ler o arquivo: " + name when a read fails or
    // the file got shorter while it was read; the line is lost.
    QString ReadLn();
    // The same line as the file's own bytes, undecoded.
    QByteArray ReadRawLn();
    // From now on a line of more bytes than this (its CRs dropped) is not
    // read: ReadLn raises "O arquivo X tem uma linha com mais de N
    // caracteres." having held no more than that.
    void SetMaxLineLength(qsizetype bytes) { maxLineLength_ = bytes; }
    // Whether the last line read ended with a line feed: the last line of a
    // file cut short has none.
    bool LineEnded() const { return lineEnded_; }
    // After the Ctrl-Z that ended the data: whether anything but blanks
    // (bytes up to 0x20) follows it in the file.
    bool TextAfterEndMark() const { return textAfterEndMark_; }
    const QString& FileName() const { return fileName_; }
    // Bytes of a file opened for reading only; -1 otherwise.
    long SizeAtOpen() const { return sizeAtOpen_; }
    void WriteLn(const QString& text, bool appendTerminator = true);
    // Lines already as the file holds them (Windows-1252, each ended by CR
    // LF), written as they are: lets lines be prepared away from the file,
    // on another thread.
    void WriteLines(QByteArrayView lines);
    bool CanReadFromFile() const;
    bool CanWriteInTheFile() const;
    int GetLineNumbers();
    void Reset();

    // Cuts the first field off the line: the text before the first
    // separator is returned and the line keeps what follows it.
    static QString GetFieldValueFromFile(QString& line, char separator);

private:
    void Open();
    void Put(QByteArrayView bytes);
    // Writes the bytes with every LF turned into CR LF, as a text-mode stream does.
    void PutTranslated(QByteArrayView bytes);
    QByteArrayView ReadChunk();
    bool Refill();
    void DropReadAhead();
    void LookPastEndMark(const char* restOfBlock, const char* end);
    void CheckRead() const;

    std::FILE* stream_ = nullptr;
    QIODevice* device_ = nullptr;
    bool deviceWriteFailed_ = false;
    int deviceErrno_ = 0;
    QString fileName_;
    QString mode_;
    // Blocks read ahead of the lines: a line is cut out of them, never read
    // whole in one go, so that its length can be bounded.
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_ = 0;
    std::size_t blockBegin_ = 0;
    std::size_t blockEnd_ = 0;
    // A read found nothing more: the end of the data, or a failed read.
    bool readHitEnd_ = false;
    bool lineEnded_ = false;
    qsizetype maxLineLength_ = -1;
    bool endMarkSeen_ = false;
    bool textAfterEndMark_ = false;
    // Of a file opened for reading only; -1 otherwise.
    long sizeAtOpen_ = -1;
};
