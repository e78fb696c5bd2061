#include "TvoTextFile.h"

#include "Conversions.h"
#include "Cp1252.h"
#include "Errors.h"

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr int CtrlZ = 0x1A;
constexpr std::size_t kBlockSize = 65536;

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

bool HoldsText(const char* begin, const char* end)
{
    return std::any_of(begin, end, [](char c) { return static_cast<unsigned char>(c) > 0x20; });
}

// A folder, a device or a pipe opens like a file but never reads as one:
// only a regular file is taken. O_NONBLOCK keeps the open of a pipe without
// a writer from waiting; it is cleared before any read.
std::FILE* OpenRegularFile(const QByteArray& name, const QByteArray& streamMode, bool alsoWrite)
{
    const int descriptor = ::open(name.constData(), (alsoWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat info {};
    std::FILE* stream = nullptr;
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)
        && ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0) {
        stream = ::fdopen(descriptor, streamMode.constData());
    }
    if (stream == nullptr) {
        ::close(descriptor);
    }
    return stream;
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
    const QByteArray name = QFile::encodeName(fileName_);
    const bool readsExistingFile = mode_.startsWith(u'r');
    stream_ = readsExistingFile ? OpenRegularFile(name, streamMode, mode_.contains(u'+'))
                                : std::fopen(name.constData(), streamMode.constData());
    if (stream_ == nullptr) {
        throw Exception(QStringLiteral("Erro ao tentar abrir o arquivo: ") + fileName_);
    }
    if (readsExistingFile && !CanWriteInTheFile()) {
        struct stat info {};
        sizeAtOpen_ = ::fstat(::fileno(stream_), &info) == 0 ? static_cast<long>(info.st_size) : -1;
    }
}

void TvoTextFile::Close()
{
    if (std::exchange(device_, nullptr) != nullptr && deviceWriteFailed_) {
        ErroDeGravacao("Erro ao tentar fechar o arquivo: ", fileName_, deviceErrno_);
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
    // Not the stream's end indicator: the block read ahead may still hold lines.
    return stream_ == nullptr || endMarkSeen_ || readHitEnd_ || std::ferror(stream_) != 0;
}

// One line of the binary stream, LF included when there is one, or the
// part of it the current block holds, with the translation a text-mode
// stream would do: CR bytes vanish and Ctrl-Z ends the data. Returns the
// bytes kept, empty at the end of the data or on a read error.
QByteArrayView TvoTextFile::ReadChunk()
{
    while (stream_ != nullptr && !endMarkSeen_) {
        if (blockBegin_ == blockEnd_ && !Refill()) {
            return {};
        }
        char* begin = block_.get() + blockBegin_;
        char* const blockEnd = block_.get() + blockEnd_;
        char* const lineFeed = Find(begin, blockEnd, '\n');
        char* end = lineFeed == nullptr ? blockEnd : lineFeed + 1;
        blockBegin_ = static_cast<std::size_t>(end - block_.get());
        if (char* mark = Find(begin, end, CtrlZ)) {
            endMarkSeen_ = true;
            LookPastEndMark(mark + 1, blockEnd);
            end = mark;
        }
        end = RemoveCarriageReturns(begin, end);
        // Nothing but CRs holds no data: a text-mode stream reads on.
        if (end != begin) {
            return QByteArrayView(begin, end - begin);
        }
    }
    return {};
}

bool TvoTextFile::Refill()
{
    if (!block_) {
        // A small file takes a block of its size.
        blockSize_ = sizeAtOpen_ >= 0 ? std::clamp<std::size_t>(static_cast<std::size_t>(sizeAtOpen_), 1, kBlockSize)
                                      : kBlockSize;
        block_ = std::make_unique_for_overwrite<char[]>(blockSize_);
    }
    blockBegin_ = 0;
    blockEnd_ = std::fread(block_.get(), 1, blockSize_, stream_);
    readHitEnd_ = blockEnd_ == 0;
    return !readHitEnd_;
}

void TvoTextFile::DropReadAhead()
{
    // A write goes where the lines read so far end, not after the block.
    if (blockBegin_ != blockEnd_) {
        std::fseek(stream_, static_cast<long>(blockBegin_) - static_cast<long>(blockEnd_), SEEK_CUR);
    }
    blockBegin_ = blockEnd_ = 0;
}

void TvoTextFile::LookPastEndMark(const char* restOfBlock, const char* end)
{
    // The data ends at the mark, but a file with text after it is not one
    // whole document: the reader must be able to tell.
    textAfterEndMark_ = HoldsText(restOfBlock, end);
    char block[65536];
    while (!textAfterEndMark_) {
        const std::size_t count = std::fread(block, 1, sizeof block, stream_);
        if (count == 0) {
            break;
        }
        textAfterEndMark_ = HoldsText(block, block + count);
    }
}

void TvoTextFile::CheckRead() const
{
    // A failed read looks like the end of the file to fgets; and a file cut
    // short while it was read (replaced, truncated) holds a torn document.
    const bool failed = std::ferror(stream_) != 0;
    const bool shrank = std::feof(stream_) != 0 && sizeAtOpen_ >= 0 && std::ftell(stream_) < sizeAtOpen_;
    if (failed || shrank) {
        throw Exception(QStringLiteral("Erro ao tentar ler o arquivo: ") + fileName_);
    }
}

QString TvoTextFile::ReadLn()
{
    return Cp1252::Decode(ReadRawLn());
}

QByteArray TvoTextFile::ReadRawLn()
{
    if (!CanReadFromFile()) {
        throw Exception(QStringLiteral("Não é permitido ler este arquivo !!!"));
    }
    QByteArray line;
    lineEnded_ = false;
    for (QByteArrayView chunk = ReadChunk(); !chunk.isEmpty(); chunk = ReadChunk()) {
        lineEnded_ = chunk.endsWith('\n');
        if (lineEnded_) {
            chunk.chop(1);
        }
        if (maxLineLength_ >= 0 && line.size() + chunk.size() > maxLineLength_) {
            throw Exception(QStringLiteral("O arquivo %1 tem uma linha com mais de %2 caracteres.")
                                .arg(fileName_, FormatFloat(QStringLiteral("#,##0"), static_cast<double>(maxLineLength_))));
        }
        line.append(chunk);
        if (lineEnded_) {
            break;
        }
    }
    CheckRead();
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
    if (bytes.isEmpty()) {
        return;
    }
    if (device_ == nullptr) {
        DropReadAhead();
        std::fwrite(bytes.data(), 1, static_cast<std::size_t>(bytes.size()), stream_);
    } else if (device_->write(bytes.data(), bytes.size()) != bytes.size()) {
        // Like the stream's error indicator: Close reports it.
        deviceWriteFailed_ = true;
        deviceErrno_ = errno;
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
    blockBegin_ = blockEnd_ = 0;
    readHitEnd_ = false;
    lineEnded_ = false;
    endMarkSeen_ = false;
    textAfterEndMark_ = false;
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
