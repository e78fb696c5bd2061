// A bid file whose line never ends, however large, is refused after reading
// no more than the longest line a bid file can hold: time and memory follow
// that bound, not the file.
#include "proposal/PropostaTestSupport.h"
#include "support/ExecucaoLimitada.h"
#include "support/ScriptedInteraction.h"

#include "Errors.h"
#include "LayoutArquivo.h"
#include "TCopiaFornecedor.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct LinhaLongaCase {
    const char* nome;
    long long bytes;
    // Reads the file and tells how it ended.
    std::string (*ler)(const QString& arquivo);
};

std::string CopiarFornecedor(const QString& arquivo)
{
    try {
        TCopiaFornecedor copia(arquivo);
        return "copiado";
    } catch (const Exception& erro) {
        return erro.Message().toStdString();
    }
}

std::string Carregar(const QString& arquivo)
{
    ScriptedInteraction script;
    script.Expect(MessageKind::Informacao, QStringLiteral("Impossivel abrir arquivo selecionado"));
    TProposta proposta;
    return proposta.LerArquivoProposta(arquivo) ? "carregado" : script.Shown().join(u'\n').toStdString();
}

class LinhaLongaTest : public testing::TestWithParam<LinhaLongaCase> {};

TEST_P(LinhaLongaTest, AFileWithoutLineBreaksIsRefusedWithinBoundedTimeAndMemory)
{
    BidFiles files;
    // A header, then the supplier section's line that never ends: the rest
    // of the file is a hole, read back as zero bytes without a line feed.
    const QString arquivo = files.WriteBytes(
        QStringLiteral("sem-quebras.ovl"), "#HEADER\r\n000001|E|000045|2019|6|2|1|1|0|3|0|\r\n#END\r\n#FOOTER\r\nNome|");
    ASSERT_TRUE(QFile::resize(arquivo, GetParam().bytes));

    const TFimLimitado fim = ExecutarLimitado(SegundosDeCpuPermitidos(), MegabytesPermitidos(),
                                              [&] { return GetParam().ler(arquivo); });
    ASSERT_TRUE(fim.concluido) << fim.motivo;
    const std::string linhaLonga =
        QStringLiteral("O arquivo %1 tem uma linha com mais de %2 caracteres.")
            .arg(arquivo, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(LayoutArquivo::kMaiorLinha))
            .toStdString();
    const std::string esperado = GetParam().ler == CopiarFornecedor
                                     ? "Não foi possível ler o arquivo " + arquivo.toStdString() + ".\n" + linhaLonga
                                     : "Informação: Impossivel abrir arquivo selecionado";
    EXPECT_EQ(fim.resultado, esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaLongaTest,
    testing::Values(LinhaLongaCase{"CopiaDe2GB", 2LL << 30, CopiarFornecedor},
                    LinhaLongaCase{"CopiaDe10GB", 10LL << 30, CopiarFornecedor},
                    LinhaLongaCase{"CargaDe2GB", 2LL << 30, Carregar},
                    LinhaLongaCase{"CargaDe10GB", 10LL << 30, Carregar}),
    [](const testing::TestParamInfo<LinhaLongaCase>& caso) { return std::string(caso.param.nome); });

} // namespace
