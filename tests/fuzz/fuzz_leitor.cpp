// Fuzz target for the bid file: any bytes either load or fail with the
// load's own message. Whatever loads is written back by the writer into a
// file that loads again and is then written byte for byte the same; and the
// save command, with every question answered "Sim", either refuses or
// leaves a file that loads again.

#include "Errors.h"
#include "Messages.h"
#include "TEscritorProposta.h"
#include "TProposta.h"
#include "TvoTextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// Never blocks: the save goes as far as its checks let it.
class RespondeSim : public InteractionHandler {
public:
    int Show(const MessageRequest& request) override
    {
        return request.kind == MessageKind::Confirmacao ? mrYes : DefaultAnswer(request.kind);
    }
};

[[noreturn]] void Falhar(const char* motivo)
{
    std::fputs(motivo, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// Each input creates, syncs and removes three files: in a memory file system
// when the system has one, where that costs a fraction of a disk's.
QString PastaBase()
{
    const QFileInfo memoria(QStringLiteral("/dev/shm"));
    return memoria.isDir() && memoria.isWritable() ? memoria.filePath() : QDir::tempPath();
}

const QString kPrefixoDaPasta = QStringLiteral("fuzz_leitor-");

// Named after the process, so that a later run can tell whose it was.
QString ModeloDaPasta()
{
    return PastaBase() + u'/' + kPrefixoDaPasta + QString::number(getpid()) + QStringLiteral("-XXXXXX");
}

// A process stopped by Ctrl-C, by a finding or at the end of a fork-mode
// job that was interrupted leaves without running atexit, and its folder
// would stay in memory until the machine restarts: the folders of our
// processes that are gone are removed when the next one starts.
void RemoverPastasDeProcessosEncerrados()
{
    const QFileInfoList pastas =
        QDir(PastaBase()).entryInfoList({kPrefixoDaPasta + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& pasta : pastas) {
        bool numero = false;
        const int pid = pasta.fileName().mid(kPrefixoDaPasta.size()).section(u'-', 0, 0).toInt(&numero);
        if (numero && pid > 0 && pasta.ownerId() == getuid() && kill(pid, 0) != 0 && errno == ESRCH)
            QDir(pasta.filePath()).removeRecursively();
    }
}

// Built once: creating the document and its reference tables costs far more
// than a load, which empties them anyway.
struct Ambiente {
    Ambiente()
    {
        static int argc = 1;
        static char name[] = "fuzz_leitor";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        InstallInteractionHandler(&respostas);
        RemoverPastasDeProcessosEncerrados();
        if (!pasta.isValid())
            Falhar("no temporary folder");
        entrada = pasta.filePath(QStringLiteral("entrada.ovl"));
        escrita = pasta.filePath(QStringLiteral("escrita.ovl"));
        gravada = pasta.filePath(QStringLiteral("gravada.ovl"));
        ausente = pasta.filePath(QStringLiteral("ausente.ovl"));
    }
    QCoreApplication* app;
    RespondeSim respostas;
    QTemporaryDir pasta{ModeloDaPasta()};
    QString entrada;
    QString escrita;
    QString gravada;
    // Never made: its failed load after each input empties the document,
    // as a load that fails always does, so that an input that frees as much
    // as it allocates is not run again to look for a leak.
    QString ausente;
    TProposta proposta;
};

Ambiente& ObterAmbiente()
{
    static Ambiente* ambiente = [] {
        auto* novo = new Ambiente;
        std::atexit([] { ObterAmbiente().pasta.remove(); });
        return novo;
    }();
    return *ambiente;
}

// A file emptied and written again is flushed to the disk when it is
// closed (ext4 guards replaced contents so); a new file is not, and the
// fuzzer writes three files an input.
void Substituir(const QString& fileName)
{
    QFile::remove(fileName);
}

void GravarBytes(const QString& fileName, const std::uint8_t* data, std::size_t size)
{
    Substituir(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        Falhar("the input could not be written");
}

QByteArray Conteudo(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Falhar("a written file could not be read");
    return file.readAll();
}

// False when the writer refused the document (a determination mode that is
// not a number is refused before anything is written).
bool Escrever(TProposta& proposta, const QString& fileName)
{
    Substituir(fileName);
    try {
        TvoTextFile saida(fileName, QStringLiteral("w"));
        TEscritorProposta(proposta).Escrever(saida);
        saida.Close();
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

void ConferirEscrita(Ambiente& ambiente)
{
    TProposta& proposta = ambiente.proposta;
    if (!Escrever(proposta, ambiente.escrita))
        return;
    const QByteArray primeira = Conteudo(ambiente.escrita);
    if (!proposta.LerArquivoProposta(ambiente.escrita))
        Falhar("a written proposal did not load again");
    if (!Escrever(proposta, ambiente.escrita))
        Falhar("a written proposal, loaded again, could not be written");
    if (Conteudo(ambiente.escrita) != primeira)
        Falhar("a written proposal, loaded again, was written differently");
}

void ConferirGravacao(Ambiente& ambiente)
{
    TProposta& proposta = ambiente.proposta;
    Substituir(ambiente.gravada);
    if (!proposta.Gravar(ambiente.gravada))
        return;
    if (proposta.Alterada())
        Falhar("a saved proposal is still marked as changed");
    if (!proposta.LerArquivoProposta(ambiente.gravada))
        Falhar("a saved proposal did not load again");
}

} // namespace

// Freed memory waits this long before it is used again: far more than one
// input allocates, so a use after free is still caught, while the default
// (256 MB) kept every input on fresh pages, faulted in and cleared. Each
// allocation records the 10 calls that made it rather than 30: a report
// still names the allocating code, and an input's thousand allocations are
// not unwound three times as deep.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:malloc_context_size=10";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ambiente& ambiente = ObterAmbiente();
    GravarBytes(ambiente.entrada, data, size);
    if (ambiente.proposta.LerArquivoProposta(ambiente.entrada)) {
        ConferirEscrita(ambiente);
        ConferirGravacao(ambiente);
    }
    if (ambiente.proposta.LerArquivoProposta(ambiente.ausente) || ambiente.proposta.Carregada())
        Falhar("a missing file loaded");
    return 0;
}
