/*
 * Checks how exporters fail when the target folder does not exist, when the disk fills up, and
 * when memory runs out. Each case catches the Exception the export throws and checks its message:
 * the target, the cause, and what became of the file. It then lists the folder, so a failed export
 * must leave no partial file, temporary file or folder of pages. The disk case runs
 * FormatoRelatorioSalvo() and every registered exporter twice: first into an empty folder, then
 * over the file a successful run just wrote.
 */
#include "Errors.h"
#include "ExportacaoTestSupport.h"
#include "PropostaDuasPaginas.h"
#include "TExportadorRtf.h"
#include "TExportadorWmf.h"
#include "TRegistroExportadores.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>

namespace {

// One test parameter: the suffix of the test's name, an export call bound to one format, and how
// many proposal pages to export.
struct TFalha {
    const char* nome;
    std::function<void(const QString&, const std::vector<TPagina>&)> exportar;
    int paginas;
};

class ExportadorRtfWmfFalhaTest : public testing::TestWithParam<TFalha> {};

// The target sits in a subfolder "falta" that is never created, so writing must fail. Afterwards
// the temporary folder must still be empty, with neither a file nor a folder of pages created.
TEST_P(ExportadorRtfWmfFalhaTest, PastaInexistenteDaErroSemDeixarNada)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("falta/proposta.x"));
    try {
        GetParam().exportar(arquivo, PropostaDuasPaginas::Repetidas(GetParam().paginas));
        // Reached only if the export returned normally; FAIL ends the test here.
        FAIL() << "sem erro";
    } catch (const Exception& erro) {
        // Only the first line is fixed here, because the cause that follows depends on the format.
        EXPECT_TRUE(erro.Message().startsWith(QStringLiteral("Não foi possível gravar o relatório em ")))
            << erro.Message().toStdString();
    }
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

// Adapts Exportar to the std::function signature in TFalha, with the sheet always the proposal's.
template <class Exportador>
void ExportarCom(const QString& arquivo, const std::vector<TPagina>& paginas)
{
    Exportar<Exportador>(arquivo, PropostaDuasPaginas::Folha(), paginas);
}

// WMF runs with one page and with three, because one page is written as a single file and several
// as a folder of pages, and both paths must fail cleanly. The last argument names each instance by
// TFalha::nome.
INSTANTIATE_TEST_SUITE_P(Formatos, ExportadorRtfWmfFalhaTest,
                         testing::Values(TFalha{"Rtf", ExportarCom<TExportadorRtf>, 2},
                                         TFalha{"WmfUmaPagina", ExportarCom<TExportadorWmf>, 1},
                                         TFalha{"WmfTresPaginas", ExportarCom<TExportadorWmf>, 3}),
                         [](const testing::TestParamInfo<TFalha>& caso) { return caso.param.nome; });

// Every format on a disk that fills up: the cause in Portuguese, once, and
// what became of the file, only what is true.
TEST(ExportadorDiscoCheioTest, CadaFormatoDizACausaEOQueFicouDoArquivo)
{
    // FormatoRelatorioSalvo() comes first, followed by every entry of ExportadoresRegistrados().
    std::vector<const TRegistroExportador*> formatos{&FormatoRelatorioSalvo()};
    for (const TRegistroExportador& formato : ExportadoresRegistrados())
        formatos.push_back(&formato);
    // Six pages, so WMF takes the folder-of-pages path.
    const std::vector<TPagina> paginas = PropostaDuasPaginas::Repetidas(6);
    for (const TRegistroExportador* formato : formatos) {
        SCOPED_TRACE(formato->extensao.toStdString());
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("proposta.") + formato->extensao.toLower());
        // A report of several pages in WMF is a folder of pages.
        const bool conjunto = formato->extensao == QLatin1String("WMF");
        // For WMF both the place and the cause name the folder, for example "proposta" for
        // "proposta.wmf". Every other format names the file itself.
        const QString destino = conjunto ? TExportadorWmf::PastaDasPaginas(arquivo) : arquivo;
        const QString causa = conjunto ? QStringLiteral("Erro ao tentar gravar a pasta: %1").arg(destino)
                                       : QStringLiteral("Erro ao tentar gravar o arquivo: %1").arg(destino);
        // Builds a fresh exporter from the registry's class on each call, so every attempt starts
        // from nothing.
        const auto exportar = [&] {
            const std::unique_ptr<TExportador> exportador = CreateInstance(formato->classe, arquivo);
            ExportarPaginas(PropostaDuasPaginas::Folha(), paginas, *exportador);
        };
        // The first round writes into an empty folder and must report that no file was created.
        // The second round runs after the unlimited export at the end of the first round has left
        // a file, and must report that the earlier file was kept.
        for (const QString& situacao :
             {QStringLiteral("Nenhum arquivo foi criado."), QStringLiteral("O arquivo anterior foi mantido.")}) {
            // The listing is taken before each attempt and must be the same afterwards: nothing
            // left over, and the earlier file still in place.
            const auto antes = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            try {
                // The limit lasts only while cheio exists, so the export on the last line of the
                // round runs without it.
                const FileSizeLimit cheio(300);
                exportar();
                ADD_FAILURE() << "sem erro";
            } catch (const Exception& erro) {
                // The whole three-line message is compared, so the cause must appear exactly once.
                EXPECT_EQ(erro.Message(),
                          QStringLiteral("Não foi possível gravar o relatório em %1.\n%2\n%3").arg(destino, causa, situacao));
            }
            EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
            // Must succeed once the limit is gone; the file it leaves is the "earlier file" of the
            // second round.
            exportar();
        }
    }
}

// Memory that runs out anywhere in an export ends it with the export's
// own message and no file left behind.
TEST(ExportadorSemMemoriaTest, TerminaComAMensagemDaExportacaoSemDeixarArquivo)
{
    // An exporter whose page step writes 100 bytes and then throws std::bad_alloc, so the output
    // already holds data when memory runs out.
    class TSemMemoria : public TExportador {
    public:
        using TExportador::TExportador;

    protected:
        void Pagina(const TPagina&) override
        {
            Saida().write(QByteArray(100, 'x'));
            throw std::bad_alloc();
        }
    };
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("proposta.txt"));
    try {
        Exportar<TSemMemoria>(arquivo, PropostaDuasPaginas::Folha(), PropostaDuasPaginas::Paginas());
        FAIL() << "sem erro";
    } catch (const Exception& erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("Não foi possível gravar o relatório em %1.\nNão há memória "
                                                 "suficiente para gravar o relatório.\nNenhum arquivo foi criado.")
                                      .arg(arquivo));
    }
    // Even the 100 bytes already written must be gone.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
