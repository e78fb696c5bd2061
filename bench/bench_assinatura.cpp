// The printed proposal of a 10,000-item bid (about a thousand pages) as a
// PDF, plain and signed side by side: what signing adds is one pass of
// SHA-256 over the file, one RSA signature and the update written after it.

#include "AssinaturaDaProposta.h"
#include "AssinaturaPdf.h"
#include "ExecutarBenchmarks.h"
#include "LicitacaoSintetica.h"
#include "TCredencial.h"
#include "TExportacaoProposta.h"
#include "TExportadorPdf.h"
#include "TProposta.h"
#include "TSenha.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr long kItens = 10'000;

// One temporary folder for the whole run, made on first use. Every file this benchmark generates
// lives in it and is removed with it.
QTemporaryDir& Pasta()
{
    static QTemporaryDir pasta;
    return pasta;
}

// The bid is generated and loaded on the first call only, then shared by all three benchmarks;
// kItens / 200 gives 50 lots of 200 items. A failed write or load ends the program.
TProposta& Proposta()
{
    static std::unique_ptr<TProposta> proposta;
    if (!proposta) {
        const QString arquivo = Pasta().filePath(QStringLiteral("licitacao.ovl"));
        proposta = std::make_unique<TProposta>();
        if (!GerarLicitacao(kItens, kItens / 200, arquivo.toStdString()) || !proposta->LerArquivoProposta(arquivo))
            qFatal("no bid file");
    }
    return *proposta;
}

// An A1 file of a 2048-bit key, as ICP-Brasil issues them, made by openssl.
const TCredencial& Credencial()
{
    // Built once: openssl makes an unencrypted key and a self-signed certificate, then packs them
    // into a PKCS#12 file with password x, which DoArquivoA1 reads.
    static std::unique_ptr<TCredencial> credencial;
    if (!credencial) {
        const QString chave = Pasta().filePath(QStringLiteral("chave.pem"));
        const QString certificado = Pasta().filePath(QStringLiteral("certificado.pem"));
        const QString a1 = Pasta().filePath(QStringLiteral("a1.pfx"));
        const auto openssl = [](const QStringList& argumentos) {
            // openssl must be found on the PATH. A non-zero exit, including a failure to start it,
            // stops the run.
            if (QProcess::execute(QStringLiteral("openssl"), argumentos) != 0)
                qFatal("openssl failed");
        };
        openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=EMPRESA:11222333000181"),
                 QStringLiteral("-keyout"), chave, QStringLiteral("-out"), certificado, QStringLiteral("-days"),
                 QStringLiteral("2")});
        openssl({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), chave, QStringLiteral("-in"),
                 certificado, QStringLiteral("-out"), a1, QStringLiteral("-passout"), QStringLiteral("pass:x")});
        QString senha = QStringLiteral("x");
        credencial = TCredencial::DoArquivoA1(a1, TSenha(senha));
    }
    return *credencial;
}

void BM_PdfDaProposta(benchmark::State& state)
{
    TProposta& proposta = Proposta();
    const QString pdf = Pasta().filePath(QStringLiteral("simples.pdf"));
    // Each iteration builds a new exporter on the same path, so the file is rewritten and the
    // counter below reports the last run's output.
    for (auto _ : state) {
        TExportadorPdf exportador(pdf);
        ExportarProposta(proposta, exportador, false);
    }
    // File size after the last iteration, in megabytes of 1e6 bytes.
    state.counters["MB"] = static_cast<double>(QFileInfo(pdf).size()) / 1e6;
}
// UseRealTime reports wall-clock time rather than this thread's CPU time.
BENCHMARK(BM_PdfDaProposta)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfDaPropostaAssinado(benchmark::State& state)
{
    TProposta& proposta = Proposta();
    const TCredencial& credencial = Credencial();
    // A path of its own, so the plain PDF at simples.pdf is left as it is.
    const QString pdf = Pasta().filePath(QStringLiteral("assinado.pdf"));
    for (auto _ : state)
        ExportarPropostaAssinada(proposta, pdf, TvoGravacaoSegura::Nome::DoUsuario, credencial, false);
    state.counters["MB"] = static_cast<double>(QFileInfo(pdf).size()) / 1e6;
}
BENCHMARK(BM_PdfDaPropostaAssinado)->Unit(benchmark::kMillisecond)->UseRealTime();

// Signing alone, the exported PDF already in memory.
void BM_AssinarPdf(benchmark::State& state)
{
    // Exported once, outside the timed loop, and read into memory, so neither export nor file
    // reading is part of the measurement.
    const QString pdf = Pasta().filePath(QStringLiteral("simples.pdf"));
    TExportadorPdf exportador(pdf);
    ExportarProposta(Proposta(), exportador, false);
    QFile arquivo(pdf);
    if (!arquivo.open(QIODevice::ReadOnly))
        qFatal("no PDF");
    const QByteArray bytes = arquivo.readAll();
    const TCredencial& credencial = Credencial();
    for (auto _ : state)
        benchmark::DoNotOptimize(AssinarPdf(bytes, credencial, QDateTime::currentDateTimeUtc(), std::nullopt));
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_AssinarPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char* argv[])
{
    // The application object must exist before ExecutarBenchmarks runs, since that function works
    // under the caller's object.
    QCoreApplication app(argc, argv);
    return ExecutarBenchmarks(argc, argv);
}
