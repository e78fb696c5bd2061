#include "TvoGravacaoSegura.h"

#include "Errors.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
constexpr int kMaxNameAttempts = 100;
// The new files' names begin so.
const QString kPrefixo = QStringLiteral(".gravando-");
// A new file older than this belongs to a save that was killed.
constexpr qint64 kIdadeDeSobra = 60;

QByteArray Nativo(const QString& path)
{
    return QFile::encodeName(path);
}

bool EscreverTudo(int fd, const QByteArray& content)
{
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Owner and group where the system allows: a user may give a file to none
// but himself, and only to a group of his own; the rest stays the saver's.
void ManterDono(int fd, const struct stat& original)
{
    if (::fchown(fd, original.st_uid, original.st_gid) != 0) {
        [[maybe_unused]] const int grupo = ::fchown(fd, static_cast<uid_t>(-1), original.st_gid);
    }
}

// A renamed file is only on the disk once its folder is.
bool SincronizarPasta(const QString& folder)
{
    const int fd = ::open(Nativo(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL: a file system that cannot sync a folder, nor needs to.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    return ::close(fd) == 0 && synced;
}

// The new file, whose pages the disk starts writing every few megabytes as
// they come: the fsync that ends the save then finds little left to wait
// for, instead of the whole file.
class TArquivoNovo : public QFile {
protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        const qint64 written = QFile::writeData(data, len);
        if (written > 0)
            escrito_ += written;
#ifdef SYNC_FILE_RANGE_WRITE
        if (escrito_ - enviado_ >= kBytesPorEnvio) {
            ::sync_file_range(handle(), enviado_, escrito_ - enviado_, SYNC_FILE_RANGE_WRITE);
            enviado_ = escrito_;
        }
#endif
        return written;
    }

private:
    static constexpr qint64 kBytesPorEnvio = qint64(4) << 20;
    qint64 escrito_ = 0;
    qint64 enviado_ = 0;
};

// A folder of plain files that this program made; what cannot go stays.
void RemoverPasta(const QString& pasta)
{
    for (const QString& nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System))
        ::unlink(Nativo(pasta + u'/' + nome).constData());
    ::rmdir(Nativo(pasta).constData());
}

} // namespace

struct TvoGravacaoSegura::Destino {
    QString caminho;     // the file itself, links followed for a name of the user's
    QString pasta;
    bool existia = false;
    // Its content may be written over it when no new file can take its place.
    bool noLugar = false;
    struct stat original {};
    QString temporario;  // empty when the content is written in place
    int descritor = -1;
    TArquivoNovo arquivo; // over descritor
    QBuffer memoria;     // the whole content, for writing in place

    ~Destino()
    {
        arquivo.close();
        if (descritor >= 0)
            ::close(descritor);
        if (!temporario.isEmpty())
            ::unlink(Nativo(temporario).constData());
    }
};

TvoGravacaoSegura::TvoGravacaoSegura(const QString& fileName, Nome nome)
    : fileName_(fileName), nome_(nome)
{
}

TvoGravacaoSegura::~TvoGravacaoSegura() = default;

QIODevice& TvoGravacaoSegura::Abrir()
{
    destino_ = std::make_unique<Destino>();
    Destino& destino = *destino_;
    QFileInfo info(fileName_);
    for (int links = 0; nome_ == Nome::DoUsuario && info.isSymLink(); ++links) {
        if (links == kMaxLinks)
            Falhar("Erro ao tentar abrir o arquivo: ");
        info.setFile(info.symLinkTarget());
    }
    destino.caminho = info.absoluteFilePath();
    destino.pasta = info.absolutePath();

    const QByteArray caminho = Nativo(destino.caminho);
    if (::lstat(caminho.constData(), &destino.original) != 0) {
        if (errno != ENOENT)
            Falhar("Erro ao tentar abrir o arquivo: ");
        estado_ = Estado::NaoCriado;
    } else if (S_ISLNK(destino.original.st_mode) && nome_ == Nome::Derivado) {
        // Replaced as a name of the user's would be; the new file is then
        // a new one, nothing of the link's target.
        if (destino.original.st_uid != ::geteuid())
            throw Exception(
                QStringLiteral("O arquivo %1 é um link simbólico de outro usuário e não será substituído.").arg(fileName_));
    } else {
        if (!S_ISREG(destino.original.st_mode))
            Falhar("Erro ao tentar abrir o arquivo: ");
        // Root may write anything: the write bits still say what the user meant.
        if (::access(caminho.constData(), W_OK) != 0 || (destino.original.st_mode & 0222) == 0)
            throw Exception(QStringLiteral("O arquivo %1 está protegido contra gravação.").arg(fileName_));
        destino.existia = true;
        destino.noLugar = nome_ == Nome::DoUsuario || destino.original.st_nlink == 1;
    }
    AbrirTemporario();
    if (!destino.temporario.isEmpty())
        return destino.arquivo;
    destino.memoria.open(QIODevice::WriteOnly);
    return destino.memoria;
}

void TvoGravacaoSegura::AbrirTemporario()
{
    Destino& destino = *destino_;
    // Others see the new content only once it has the old file's permissions.
    const mode_t modo = destino.existia ? 0600 : 0666;
    int erro = 0;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        // Short, so that a name as long as the folder allows can still be saved.
        const QString nome = destino.pasta + u'/' + kPrefixo
                             + QString::number(QRandomGenerator::system()->generate64(), 36);
        // Created here and now, never a file or link that was already there.
        const int fd = ::open(Nativo(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
        if (fd >= 0) {
            destino.temporario = nome;
            destino.descritor = fd;
            destino.arquivo.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
            return;
        }
        erro = errno;
        if (erro != EEXIST)
            break;
    }
    const bool pastaFechada = erro == EACCES || erro == EPERM;
    if (!(pastaFechada && destino.noLugar))
        Falhar("Erro ao tentar abrir o arquivo: ");
}

void TvoGravacaoSegura::Concluir()
{
    if (destino_->temporario.isEmpty()) {
        EscreverNoLugar();
        return;
    }
    FecharTemporario();
    PorNoLugar();
    if (!SincronizarPasta(destino_->pasta))
        Falhar("Erro ao tentar gravar o arquivo: ");
}

// The new file whole, with the old one's owner and permissions, on the disk.
void TvoGravacaoSegura::FecharTemporario()
{
    Destino& destino = *destino_;
    const int fd = destino.descritor;
    if (!destino.arquivo.flush())
        Falhar("Erro ao tentar gravar o arquivo: ");
    destino.arquivo.close();
    if (destino.existia) {
        ManterDono(fd, destino.original);
        // After the owner, which clears the set-id bits.
        if (::fchmod(fd, destino.original.st_mode & 07777) != 0)
            Falhar("Erro ao tentar gravar o arquivo: ");
    }
    if (::fsync(fd) != 0)
        Falhar("Erro ao tentar gravar o arquivo: ");
    destino.descritor = -1;
    if (::close(fd) != 0)
        Falhar("Erro ao tentar gravar o arquivo: ");
}

void TvoGravacaoSegura::PorNoLugar()
{
    Destino& destino = *destino_;
    if (::rename(Nativo(destino.temporario).constData(), Nativo(destino.caminho).constData()) != 0)
        Falhar("Erro ao tentar substituir o arquivo: ");
    destino.temporario.clear();
    estado_ = Estado::NaoConfirmado;
}

void TvoGravacaoSegura::EscreverNoLugar()
{
    Destino& destino = *destino_;
    const int fd = ::open(Nativo(destino.caminho).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        Falhar("Erro ao tentar abrir o arquivo: ");
    // A derived name may have become another file's hard link meanwhile.
    struct stat aberto {};
    if (::fstat(fd, &aberto) != 0 || (nome_ == Nome::Derivado && aberto.st_nlink != 1)) {
        ::close(fd);
        errno = EPERM;
        Falhar("Erro ao tentar abrir o arquivo: ");
    }
    estado_ = Estado::Incompleto;
    const bool written = ::ftruncate(fd, 0) == 0 && EscreverTudo(fd, destino.memoria.data()) && ::fsync(fd) == 0;
    if (!(::close(fd) == 0 && written))
        Falhar("Erro ao tentar gravar o arquivo: ");
}

void TvoGravacaoSegura::Falhar(const char* texto) const
{
    ErroDeGravacao(texto, fileName_, errno);
}

int TvoGravacaoSegura::RemoverSobras(const QString& fileName)
{
    const QString real = QFileInfo(fileName).canonicalFilePath();
    if (real.isEmpty())
        return 0;
    // Read and removed relative to the folder opened once, and matched by
    // prefix: the names are compared as bytes, nothing copied for the
    // folder's other files.
    DIR* pasta = ::opendir(Nativo(real.left(real.lastIndexOf(u'/') + 1)).constData());
    if (!pasta)
        return 0;
    const QByteArray prefixo = Nativo(kPrefixo);
    const qint64 limite = QDateTime::currentSecsSinceEpoch() - kIdadeDeSobra;
    int removidas = 0;
    while (const dirent* entrada = ::readdir(pasta)) {
        if (std::strncmp(entrada->d_name, prefixo.constData(), static_cast<std::size_t>(prefixo.size())) != 0)
            continue;
        struct stat status {};
        // Only plain files of this user, not touched for a while: a save
        // under way, another user's or anything else stays.
        if (::fstatat(::dirfd(pasta), entrada->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || status.st_mtime > limite)
            continue;
        if (::unlinkat(::dirfd(pasta), entrada->d_name, 0) == 0)
            ++removidas;
    }
    ::closedir(pasta);
    return removidas;
}

QString TvoGravacaoSegura::DescreverSituacao(Estado estado)
{
    switch (estado) {
    case Estado::Mantido: return QStringLiteral("O arquivo anterior foi mantido.");
    case Estado::NaoCriado: return QStringLiteral("Nenhum arquivo foi criado.");
    case Estado::Incompleto: return QStringLiteral("O arquivo pode ter ficado incompleto: grave a proposta de novo.");
    case Estado::NaoConfirmado:
        return QStringLiteral("O arquivo já tem a proposta nova, mas o disco não confirmou a gravação.");
    }
    return QString();
}

TvoGravacaoEmPasta::TvoGravacaoEmPasta(const QString& pasta, std::function<bool(const QString&)> doConjunto)
    : pasta_(QFileInfo(pasta).absoluteFilePath()), doConjunto_(std::move(doConjunto))
{
}

TvoGravacaoEmPasta::~TvoGravacaoEmPasta()
{
    if (!nova_.isEmpty())
        RemoverPasta(nova_);
}

void TvoGravacaoEmPasta::Falhar(const char* texto) const
{
    ErroDeGravacao(texto, pasta_, errno);
}

void TvoGravacaoEmPasta::Abrir()
{
    struct stat status {};
    if (::lstat(Nativo(pasta_).constData(), &status) == 0) {
        if (!S_ISDIR(status.st_mode))
            throw Exception(QStringLiteral("Já existe um arquivo com o nome da pasta %1: escolha outro nome.").arg(pasta_));
        // Only an earlier set is replaced: a folder of the user's goes nowhere.
        const QDir pasta(pasta_);
        for (const QFileInfo& arquivo :
             pasta.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (arquivo.isSymLink() || !arquivo.isFile() || !doConjunto_(arquivo.fileName()))
                throw Exception(
                    QStringLiteral("A pasta %1 já existe e tem outros arquivos: escolha outro nome.").arg(pasta_));
        existia_ = true;
    } else if (errno == ENOENT) {
        estado_ = TvoGravacaoSegura::Estado::NaoCriado;
    } else {
        Falhar("Erro ao tentar abrir a pasta: ");
    }
    const QString pai = QFileInfo(pasta_).absolutePath();
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const QString nome = pai + u'/' + kPrefixo + QString::number(QRandomGenerator::system()->generate64(), 36);
        if (::mkdir(Nativo(nome).constData(), 0777) == 0) {
            nova_ = nome;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    Falhar("Erro ao tentar criar a pasta: ");
}

void TvoGravacaoEmPasta::Gravar(const QString& nome, const QByteArray& conteudo)
{
    if (nova_.isEmpty())
        Abrir();
    const int fd = ::open(Nativo(nova_ + u'/' + nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0)
        Falhar("Erro ao tentar gravar a pasta: ");
    const bool escrito = EscreverTudo(fd, conteudo);
    const int erro = errno;
    const bool fechado = ::close(fd) == 0;
    if (!escrito)
        errno = erro;
    if (!(escrito && fechado))
        Falhar("Erro ao tentar gravar a pasta: ");
}

void TvoGravacaoEmPasta::Concluir()
{
    if (nova_.isEmpty())
        Abrir();
    const QString pai = QFileInfo(pasta_).absolutePath();
    // Every new file on the disk with one request, before the set takes its place.
    const int fd = ::open(Nativo(pai).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool confirmado = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!confirmado)
        Falhar("Erro ao tentar gravar a pasta: ");
    const QByteArray nova = Nativo(nova_);
    const QByteArray pasta = Nativo(pasta_);
    if (!existia_) {
        if (::renameat2(AT_FDCWD, nova.constData(), AT_FDCWD, pasta.constData(), RENAME_NOREPLACE) != 0)
            Falhar("Erro ao tentar substituir a pasta: ");
    } else if (::renameat2(AT_FDCWD, nova.constData(), AT_FDCWD, pasta.constData(), RENAME_EXCHANGE) != 0) {
        Falhar("Erro ao tentar substituir a pasta: ");
    }
    estado_ = TvoGravacaoSegura::Estado::NaoConfirmado;
    // The hidden folder now holds the earlier set, if any.
    RemoverPasta(std::exchange(nova_, QString()));
    if (!SincronizarPasta(pai))
        Falhar("Erro ao tentar gravar a pasta: ");
}
