#include "TTravaArquivo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each retry answers a holder that let go between our opening and our
// lock; a handful is plenty.
constexpr int kTentativas = 20;
// As office suites write the time in their lock files.
const QString kFormatoArquivo = QStringLiteral("dd.MM.yyyy hh:mm");
const QString kFormatoMensagem = QStringLiteral("dd/MM/yyyy hh:mm");

bool MesmoInode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name stays ours while we hold what it names.
bool NomeAindaNosso(const QByteArray& caminho, int fd)
{
    struct stat nomeado {};
    struct stat aberto {};
    return ::stat(caminho.constData(), &nomeado) == 0 && ::fstat(fd, &aberto) == 0 && MesmoInode(nomeado, aberto);
}

QString Usuario()
{
    if (const struct passwd* conta = ::getpwuid(::geteuid()); conta && conta->pw_name)
        return QString::fromLocal8Bit(conta->pw_name);
    return qEnvironmentVariable("USER", QString::number(::geteuid()));
}

QString Escapar(QString campo)
{
    for (const char* especial : {"\\", ",", ";"})
        campo.replace(QLatin1String(especial), QLatin1Char('\\') + QLatin1String(especial));
    return campo;
}

// Who holds the file and since when, as the lock file's line.
QByteArray LinhaDoDono()
{
    return (u',' + Escapar(Usuario()) + u',' + Escapar(QSysInfo::machineHostName()) + u','
            + QDateTime::currentDateTime().toString(kFormatoArquivo) + QStringLiteral(",;"))
        .toUtf8();
}

// The fields of the lock file's line: name, user, host, time, profile;
// "\" escapes the next character, "," separates fields, ";" ends the line.
QStringList Campos(const QString& linha)
{
    QStringList campos{QString()};
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (c == u'\\' && i + 1 < linha.size())
            campos.last() += linha[++i];
        else if (c == u',')
            campos.append(QString());
        else if (c == u';')
            break;
        else
            campos.last() += c;
    }
    return campos;
}

} // namespace

TTravaArquivo::TTravaArquivo(const QString& fileName) : fileName_(fileName), trava_(NomeDaTrava(fileName))
{
    Tomar();
}

TTravaArquivo::~TTravaArquivo()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so that nobody takes the name over before
    // it is gone; a lock file someone put in its place is theirs.
    const QByteArray caminho = QFile::encodeName(trava_);
    if (NomeAindaNosso(caminho, fd_))
        ::unlink(caminho.constData());
    ::close(fd_);
}

QString TTravaArquivo::NomeDaTrava(const QString& fileName)
{
    const QFileInfo informado(fileName);
    const QString real = informado.canonicalFilePath();
    const QFileInfo arquivo(real.isEmpty() ? informado.absoluteFilePath() : real);
    return arquivo.absolutePath() + QStringLiteral("/.~lock.") + arquivo.fileName() + u'#';
}

bool TTravaArquivo::DoArquivo(const QString& fileName) const
{
    return situacao_ == Situacao::Travado && NomeDaTrava(fileName) == trava_;
}

QString TTravaArquivo::MensagemEmUso() const
{
    return QStringLiteral("O arquivo %1 está aberto por %2 desde %3.")
        .arg(QDir::toNativeSeparators(fileName_), dono_.isEmpty() ? QStringLiteral("outro programa") : dono_,
             desde_);
}

void TTravaArquivo::Tomar()
{
    const QByteArray caminho = QFile::encodeName(trava_);
    for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
        bool podeEscrever = true;
        int fd = ::open(caminho.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        // Another user's lock file in a shared folder: ours to read and
        // lock, not to write.
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            podeEscrever = false;
            fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        }
        // Where no lock file can be made (a folder the user may only read,
        // a disc mounted read-only, a symbolic link at its name, which is
        // never followed and, holding nothing to lock, cannot be replaced
        // without a race) the file is opened without one: keeping
        // the user out of a file he may read, and save written in place,
        // would cost him more than the race the lock guards against.
        if (fd < 0)
            return;
        struct stat aberto {};
        if (::fstat(fd, &aberto) != 0 || !S_ISREG(aberto.st_mode)) {
            ::close(fd);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Anything but a lock held elsewhere is a file system without
            // locks: nothing to keep anyone out with.
            if (errno == EWOULDBLOCK) {
                LerDono(fd);
                situacao_ = Situacao::EmUso;
            }
            ::close(fd);
            return;
        }
        // A holder letting go removes the name before its lock: the one we
        // locked may no longer be the lock file.
        if (!NomeAindaNosso(caminho, fd)) {
            ::close(fd);
            continue;
        }
        // A lock file that is also another file's name (a hard link to a
        // file of the user's) is no more ours to write than another user's.
        struct stat travado {};
        const bool soDaTrava = ::fstat(fd, &travado) == 0 && travado.st_nlink == 1;
        if (!podeEscrever || !soDaTrava) {
            // Left by a holder that died, or not a lock file at all: a new
            // one of ours takes its name, the other file keeps its content.
            // The name is removed while its file is held, as a holder
            // removes it, so that nobody else can have taken it meanwhile.
            const bool removido = ::unlink(caminho.constData()) == 0;
            ::close(fd);
            if (removido)
                continue;
            return;
        }
        const QByteArray linha = LinhaDoDono();
        // A line that cannot be written leaves the lock held all the same;
        // others then read "outro programa" for the holder.
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t escrito = ::pwrite(fd, linha.constData(), linha.size(), 0);
        }
        fd_ = fd;
        situacao_ = Situacao::Travado;
        return;
    }
}

void TTravaArquivo::LerDono(int fd)
{
    char bytes[1024];
    const ssize_t lidos = ::pread(fd, bytes, sizeof bytes, 0);
    const QStringList campos = Campos(QString::fromUtf8(bytes, lidos > 0 ? lidos : 0));
    const QString nome = campos.size() >= 4 ? (campos[0].isEmpty() ? campos[1] : campos[0]) : QString();
    if (!nome.isEmpty()) {
        dono_ = campos[2].isEmpty() ? nome : QStringLiteral("%1 em %2").arg(nome, campos[2]);
        const QDateTime quando = QDateTime::fromString(campos[3], kFormatoArquivo);
        desde_ = quando.isValid() ? quando.toString(kFormatoMensagem) : campos[3];
    }
    // A holder that has not written its line yet: the lock file's time.
    if (dono_.isEmpty() || desde_.isEmpty()) {
        struct stat estado {};
        if (::fstat(fd, &estado) == 0)
            desde_ = QDateTime::fromSecsSinceEpoch(estado.st_mtime).toString(kFormatoMensagem);
    }
}
