#include "TvoTextFile.h"

#include "Cp1252.h"
#include "Errors.h"

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int LineBufferSize = 1024;
constexpr int CtrlZ = 0x1A;

char* Find(char* begin, char* end, int byte)
{
    return static_cast<char*>(std::memchr(begin, byte, static_cast<std::size_t>(end - begin)));
}

char* RemoveCarriageReturns(char* begin, char* end)
{
    // Lines end in CR LF: find the first CR fast, then close the gaps.
    char* first = Find(begin, end, '\r');
    return first == nullptr ? end : std::remove(first, end, '\r');
}

// One fgets call over the binary stream, with the translation a text-mode
// stream would do: CR bytes vanish and Ctrl-Z ends the data. Returns the
// number of bytes stored (at most capacity - 1, ending at a LF if there is
// one), 0 at the end of the data or on a read error.
int ReadChunk(std::FILE* stream, char* buffer, int capacity, bool& endMarkSeen)
{
    while (stream != nullptr && !endMarkSeen) {
        // fgets does not say how much it stored. Pre-filled with LF, the
        // buffer's last NUL is the one fgets wrote, even after NUL data bytes.
        std::memset(buffer, '\n', static_cast<std::size_t>(capacity));
        if (std::fgets(buffer, capacity, stream) == nullptr) {
            return 0;
        }
        char* end = static_cast<char*>(memrchr(buffer, '\0', static_cast<std::size_t>(capacity)));
        if (char* mark = Find(buffer, end, CtrlZ)) {
            endMarkSeen = true;
            end = mark;
        }
        end = RemoveCarriageReturns(buffer, end);
        // A chunk of nothing but CRs holds no data: a text-mode stream reads on.
        if (end != buffer) {
            return static_cast<int>(end - buffer);
        }
    }
    return 0;
}

} // namespace

TvoTextFile::TvoTextFile(const QString& fileName, const QString& mode)
    : fileName_(fileName), mode_(mode)
{
    Open();
}

TvoTextFile::TvoTextFile(QIODevice& device, const QString& fileName)
    : device_(&device), fileName_(fileName), mode_(QStringLiteral("w"))
{
}

TvoTextFile::~TvoTextFile()
{
    try {
        Close();
    } catch (const Exception&) {
        // Nobody is left to tell; a caller that cares calls Close itself.
    }
}

void TvoTextFile::Open()
{
    // Binary, because the CR LF and Ctrl-Z translation is ours.
    const QByteArray streamMode = Cp1252::Encode(mode_) + 'b';
    stream_ = std::fopen(QFile::encodeName(fileName_).constData(), streamMode.constData());
    if (stream_ == nullptr) {
        throw Exception(QStringLiteral("Erro ao tentar abrir o arquivo: ") + fileName_);
    }
}

void TvoTextFile::Close()
{
    if (std::exchange(device_, nullptr) != nullptr && deviceWriteFailed_) {
        throw Exception(QStringLiteral("Erro ao tentar fechar o arquivo: ") + fileName_);
    }
    if (stream_ == nullptr) {
        return;
    }
    // fclose reports only the last flush; an earlier failed write leaves the
    // error indicator set.
    const bool writeFailed = std::ferror(stream_) != 0;
    const bool closeFailed = std::fclose(std::exchange(stream_, nullptr)) != 0;
    if (writeFailed || closeFailed) {
        throw Exception(QStringLiteral("Erro ao tentar fechar o arquivo: ") + fileName_);
    }
}

bool TvoTextFile::Eof() const
{
    return stream_ == nullptr || endMarkSeen_ || std::feof(stream_) != 0;
}

QString TvoTextFile::ReadLn()
{
    if (!CanReadFromFile()) {
        throw Exception(QStringLiteral("Não é permitido ler este arquivo !!!"));
    }
    QString line;
    char buffer[LineBufferSize];
    int count;
    while ((count = ReadChunk(stream_, buffer, LineBufferSize, endMarkSeen_)) > 0) {
        const bool lineEnds = buffer[count - 1] == '\n';
        Cp1252::AppendDecoded(line, QByteArrayView(buffer, lineEnds ? count - 1 : count));
        if (lineEnds) {
            break;
        }
    }
    return line;
}

void TvoTextFile::WriteLn(const QString& text, bool appendTerminator)
{
    if (!CanWriteInTheFile() || (stream_ == nullptr && device_ == nullptr)) {
        throw Exception(QStringLiteral("Não é permitido escrever neste arquivo !!!"));
    }
    PutTranslated(Cp1252::Encode(text));
    if (appendTerminator) {
        PutTranslated("\n");
    }
}

void TvoTextFile::WriteLines(QByteArrayView lines)
{
    if (!CanWriteInTheFile() || (stream_ == nullptr && device_ == nullptr)) {
        throw Exception(QStringLiteral("Não é permitido escrever neste arquivo !!!"));
    }
    Put(lines);
}

void TvoTextFile::Put(QByteArrayView bytes)
{
    if (device_ == nullptr) {
        std::fwrite(bytes.data(), 1, static_cast<std::size_t>(bytes.size()), stream_);
    } else if (device_->write(bytes.data(), bytes.size()) != bytes.size()) {
        // Like the stream's error indicator: Close reports it.
        deviceWriteFailed_ = true;
    }
}

void TvoTextFile::PutTranslated(QByteArrayView bytes)
{
    for (qsizetype lineFeed = bytes.indexOf('\n'); lineFeed >= 0; lineFeed = bytes.indexOf('\n')) {
        Put(bytes.first(lineFeed));
        Put("\r\n");
        bytes = bytes.sliced(lineFeed + 1);
    }
    Put(bytes);
}

void TvoTextFile::AppendLine(QByteArray& lines, QStringView text)
{
    // A line feed inside the text is written as CR LF, as WriteLn does.
    for (qsizetype lineFeed = text.indexOf(u'\n'); lineFeed >= 0; lineFeed = text.indexOf(u'\n')) {
        Cp1252::AppendEncoded(lines, text.first(lineFeed));
        lines.append("\r\n");
        text = text.sliced(lineFeed + 1);
    }
    Cp1252::AppendEncoded(lines, text);
    lines.append("\r\n");
}

bool TvoTextFile::CanReadFromFile() const
{
    return mode_ == u"r" || mode_ == u"r+" || mode_ == u"w+";
}

bool TvoTextFile::CanWriteInTheFile() const
{
    return mode_ == u"w" || mode_ == u"a" || mode_ == u"r+" || mode_ == u"w+" || mode_ == u"a+";
}

int TvoTextFile::GetLineNumbers()
{
    int count = 0;
    while (!Eof()) {
        ReadLn();
        ++count;
    }
    Reset();
    return count;
}

void TvoTextFile::Reset()
{
    if (stream_ == nullptr) {
        return;
    }
    // fseek rather than rewind: rewind would also clear the error indicator
    // of a failed write that Close must still report.
    std::fseek(stream_, 0, SEEK_SET);
    endMarkSeen_ = false;
}

QString TvoTextFile::GetFieldValueFromFile(QString& line, char separator)
{
    // The separator is compared as a signed 8-bit value, so only ASCII matches.
    const auto code = static_cast<signed char>(separator);
    const qsizetype at = code < 0 ? -1 : line.indexOf(QChar(static_cast<char16_t>(code)));
    if (at < 0) {
        return std::exchange(line, QString());
    }
    QString field = line.left(at);
    // Removing from the front only moves the start, so walking a line field
    // by field stays linear.
    line.remove(0, at + 1);
    return field;
}
