#include "Errors.h"
#include "ExportacaoTestSupport.h"
#include "PropostaDuasPaginas.h"
#include "TExportadorRtf.h"
#include "TExportadorWmf.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TFalha {
    const char* nome;
    std::function<void(const QString&, const std::vector<TPagina>&)> exportar;
    int paginas;
};

class ExportadorRtfWmfFalhaTest : public testing::TestWithParam<TFalha> {};

TEST_P(ExportadorRtfWmfFalhaTest, PastaInexistenteDaErroSemDeixarNada)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("falta/proposta.x"));
    try {
        GetParam().exportar(arquivo, PropostaDuasPaginas::Repetidas(GetParam().paginas));
        FAIL() << "sem erro";
    } catch (const Exception& erro) {
        EXPECT_TRUE(erro.Message().startsWith(QStringLiteral("Não foi possível gravar o relatório em ")))
            << erro.Message().toStdString();
    }
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

template <class Exportador>
void ExportarCom(const QString& arquivo, const std::vector<TPagina>& paginas)
{
    Exportar<Exportador>(arquivo, PropostaDuasPaginas::Folha(), paginas);
}

INSTANTIATE_TEST_SUITE_P(Formatos, ExportadorRtfWmfFalhaTest,
                         testing::Values(TFalha{"Rtf", ExportarCom<TExportadorRtf>, 2},
                                         TFalha{"WmfUmaPagina", ExportarCom<TExportadorWmf>, 1},
                                         TFalha{"WmfTresPaginas", ExportarCom<TExportadorWmf>, 3}),
                         [](const testing::TestParamInfo<TFalha>& caso) { return caso.param.nome; });

} // namespace
