// Fuzz target for the bid-file reader: any bytes either load or fail with
// the load's own message, and whatever loads and can be saved is written
// back by the writer into a file that loads again.

#include "Errors.h"
#include "Messages.h"
#include "TEscritorProposta.h"
#include "TProposta.h"
#include "TvoTextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class Silent : public InteractionHandler {
public:
    int Show(const MessageRequest& request) override { return DefaultAnswer(request.kind); }
};

struct Ambiente {
    Ambiente()
    {
        static int argc = 1;
        static char name[] = "fuzz_leitor";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        InstallInteractionHandler(&silent);
        const QString dir = QDir::tempPath() + QStringLiteral("/proposta-fuzz-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(dir);
        entrada = dir + QStringLiteral("/entrada.ovl");
        saida = dir + QStringLiteral("/saida.ovl");
    }
    QCoreApplication* app;
    Silent silent;
    QString entrada;
    QString saida;
    // One document for every input: each load starts by emptying it.
    TProposta proposta;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Ambiente* ambiente = new Ambiente;
    QFile file(ambiente->entrada);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    TProposta& proposta = ambiente->proposta;
    if (!proposta.LerArquivoProposta(ambiente->entrada))
        return 0;
    try {
        TvoTextFile saida(ambiente->saida, QStringLiteral("w"));
        TEscritorProposta(proposta).Escrever(saida);
    } catch (const EConvertError&) {
        // A determination mode that is not a number: the save refuses it
        // before writing anything.
        return 0;
    }
    if (!proposta.LerArquivoProposta(ambiente->saida)) {
        std::fputs("a written proposal did not load again\n", stderr);
        std::abort();
    }
    return 0;
}
