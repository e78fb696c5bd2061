/*
 * Drives an export. Iniciar opens the safe write and calls the format's Comecar, AdicionarPagina
 * hands each page to Pagina, and Concluir calls Terminar and then completes the folder or the
 * file. Each step runs inside Tentar. Tentar turns write errors, general errors and lack of memory
 * into one general error that names the file or folder, the cause and what became of the write.
 */
#include "TExportador.h"

#include "Errors.h"
#include "TAndamento.h"
#include "TvoGravacaoSegura.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>
#include <new>

TExportador::TExportador(const QString& arquivo, TvoGravacaoSegura::Nome nome) : arquivo_(arquivo), nome_(nome) {}

TExportador::~TExportador() = default;

template <class Acao>
void TExportador::Tentar(Acao&& acao)
{
    // Reports the folder's situation once UsarPasta has been called, and the file's situation
    // otherwise.
    const auto falhar = [this](const QString& causa) {
        const auto estado = pasta_ ? pasta_->Situacao() : gravacao_->Situacao();
        throw Exception(QStringLiteral("Não foi possível gravar o relatório em %1.\n%2\n%3")
                            .arg(pasta_ ? nomeDaPasta_ : arquivo_, causa, TvoGravacaoSegura::DescreverSituacao(estado)));
    };
    try {
        acao();
    } catch (const EEscrita& erro) {
        falhar(DescreverErroDeGravacao("Erro ao tentar gravar o arquivo: ", arquivo_, erro.NumeroDoSistema()));
    } catch (const Exception& erro) {
        falhar(erro.Message());
    } catch (const std::bad_alloc&) {
        falhar(QStringLiteral("Não há memória suficiente para gravar o relatório."));
    }
}

void TExportador::Iniciar(const TFolha& folha)
{
    folha_ = folha;
    // Made before Tentar, so falhar has a write to ask about even when Abrir or Comecar fails.
    gravacao_ = std::make_unique<TvoGravacaoSegura>(arquivo_, nome_);
    Tentar([this] {
        saida_ = &gravacao_->Abrir();
        Comecar();
    });
}

void TExportador::AdicionarPagina(const TPagina& pagina)
{
    Tentar([&] { Pagina(pagina); });
}

void TExportador::Concluir()
{
    Tentar([this] {
        Terminar();
        // A folder export completes the folder only; the file named by arquivo_ is left alone.
        if (pasta_) {
            pasta_->Concluir();
            return;
        }
        // A write that failed on the way (a full disk) leaves its mark here.
        if (const auto* arquivo = qobject_cast<QFileDevice*>(saida_); arquivo && arquivo->error() != QFileDevice::NoError)
            ErroDeGravacao("Erro ao tentar gravar o arquivo: ", arquivo_, errno);
        gravacao_->Concluir();
    });
    pasta_.reset();
    gravacao_.reset();
    saida_ = nullptr;
}

QIODevice& TExportador::Saida()
{
    return *saida_;
}

void TExportador::UsarPasta(const QString& pasta, std::function<bool(const QString&)> doConjunto)
{
    nomeDaPasta_ = pasta;
    pasta_ = std::make_unique<TvoGravacaoEmPasta>(pasta, std::move(doConjunto));
}

void TExportador::GravarNaPasta(const QString& nome, const QByteArray& conteudo)
{
    pasta_->Gravar(nome, conteudo);
}

void ExportarPaginas(const TFolha& folha, const std::vector<TPagina>& paginas, TExportador& exportador,
                     TAndamento* andamento)
{
    exportador.Iniciar(folha);
    const auto total = static_cast<qint64>(paginas.size());
    for (qint64 feitas = 0; feitas < total; ++feitas) {
        // The step is reported before each page, with feitas pages done out of total.
        if (andamento)
            andamento->Passo(feitas, total);
        exportador.AdicionarPagina(paginas[static_cast<size_t>(feitas)]);
    }
    exportador.Concluir();
}
