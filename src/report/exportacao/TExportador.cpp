#include "TExportador.h"

#include "Errors.h"
#include "TAndamento.h"
#include "TvoGravacaoSegura.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>

TExportador::TExportador(const QString& arquivo) : arquivo_(arquivo) {}

TExportador::~TExportador() = default;

template <class Acao>
void TExportador::Tentar(const QString& arquivo, const TvoGravacaoSegura* gravacao, Acao&& acao)
{
    try {
        acao();
    } catch (const Exception& erro) {
        const auto estado = gravacao ? gravacao->Situacao() : TvoGravacaoSegura::Estado::Mantido;
        throw Exception(QStringLiteral("Não foi possível gravar o relatório em %1.\n%2\n%3")
                            .arg(arquivo, erro.Message(), TvoGravacaoSegura::DescreverSituacao(estado)));
    }
}

void TExportador::Iniciar(const TFolha& folha)
{
    folha_ = folha;
    gravacao_ = std::make_unique<TvoGravacaoSegura>(arquivo_);
    Tentar(arquivo_, gravacao_.get(), [this] {
        saida_ = &gravacao_->Abrir();
        Comecar();
    });
}

void TExportador::AdicionarPagina(const TPagina& pagina)
{
    Tentar(arquivo_, gravacao_.get(), [&] { Pagina(pagina); });
}

void TExportador::Concluir()
{
    Tentar(arquivo_, gravacao_.get(), [this] {
        Terminar();
        // A write that failed on the way (a full disk) leaves its mark here.
        if (const auto* arquivo = qobject_cast<QFileDevice*>(saida_); arquivo && arquivo->error() != QFileDevice::NoError)
            ErroDeGravacao("Erro ao tentar gravar o arquivo: ", arquivo_, errno);
        if (!semArquivoPrincipal_)
            gravacao_->Concluir();
    });
    if (outros_)
        Tentar(arquivo_, nullptr, [this] { outros_->Concluir(); });
    outros_.reset();
    gravacao_.reset();
    saida_ = nullptr;
}

QIODevice& TExportador::Saida()
{
    return *saida_;
}

void TExportador::DispensarArquivoPrincipal()
{
    semArquivoPrincipal_ = true;
}

void TExportador::GravarOutroArquivo(const QString& arquivo, const QByteArray& conteudo)
{
    if (!outros_)
        outros_ = std::make_unique<TvoGravacaoEmLote>();
    Tentar(arquivo, nullptr, [&] { outros_->Gravar(arquivo, conteudo); });
}

void ExportarPaginas(const TFolha& folha, const std::vector<TPagina>& paginas, TExportador& exportador,
                     TAndamento* andamento)
{
    exportador.Iniciar(folha);
    const auto total = static_cast<qint64>(paginas.size());
    for (qint64 feitas = 0; feitas < total; ++feitas) {
        if (andamento)
            andamento->Passo(feitas, total);
        exportador.AdicionarPagina(paginas[static_cast<size_t>(feitas)]);
    }
    exportador.Concluir();
}
