#pragma once

#include "TPagina.h"
#include "TvoGravacaoSegura.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TAndamento;

// Writes a report's pages into a file of one format. Pages come one at a
// time, as they are made or read back, so a long report is never held
// whole. The file takes its place only when Concluir succeeds: a failure
// never leaves half a file. Every failure, running out of memory included,
// raises the general error with "Não foi possível gravar o relatório em
// ARQUIVO.", the cause and what became of the file.
class TExportador {
public:
    explicit TExportador(const QString& arquivo, TvoGravacaoSegura::Nome nome = TvoGravacaoSegura::Nome::DoUsuario);
    virtual ~TExportador();
    TExportador(const TExportador&) = delete;
    TExportador& operator=(const TExportador&) = delete;

    void Iniciar(const TFolha& folha);
    void AdicionarPagina(const TPagina& pagina);
    void Concluir();

protected:
    const QString& Arquivo() const { return arquivo_; }
    const TFolha& Folha() const { return folha_; }
    // The new content of Arquivo(), open from Iniciar to Concluir.
    QIODevice& Saida();

    virtual void Comecar() {}
    virtual void Pagina(const TPagina& pagina) = 0;
    virtual void Terminar() {}

    // For a format of several files: from now on they go into the folder,
    // which takes its place whole at Concluir, and Arquivo() is left alone.
    // `doConjunto` tells by its name a file of such a set: an earlier folder
    // is replaced only when it holds nothing else.
    void UsarPasta(const QString& pasta, std::function<bool(const QString&)> doConjunto);
    void GravarNaPasta(const QString& nome, const QByteArray& conteudo);

private:
    template <class Acao>
    void Tentar(Acao&& acao);

    QString arquivo_;
    TvoGravacaoSegura::Nome nome_;
    TFolha folha_;
    std::unique_ptr<TvoGravacaoSegura> gravacao_;
    std::unique_ptr<TvoGravacaoEmPasta> pasta_;
    QString nomeDaPasta_;
    QIODevice* saida_ = nullptr;
};

// Pages already made (a saved report) through an exporter. Each page is a
// step of the progress; a cancelled export (ECancelado) leaves no file.
void ExportarPaginas(const TFolha& folha, const std::vector<TPagina>& paginas, TExportador& exportador,
                     TAndamento* andamento = nullptr);
