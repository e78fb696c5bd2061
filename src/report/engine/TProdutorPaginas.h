#pragma once

#include "TDefinicaoRelatorio.h"
#include "TPagina.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// Lays a report definition out on pages: walks the master table once, in
// its order, and measures, wraps and breaks pages here and nowhere else.
// Each page is handed over as soon as it is complete, so a preview can show
// the first page while the rest are made.
class TProdutorPaginas {
public:
    explicit TProdutorPaginas(TDefinicaoRelatorio& definicao);
    TProdutorPaginas(const TProdutorPaginas&) = delete;
    TProdutorPaginas& operator=(const TProdutorPaginas&) = delete;

    // Runs the report once. The master table's current row is where it was
    // afterwards, however the run ends. False when cancelled; the pages
    // handed over until then are whole.
    bool Produzir(const std::function<void(TPagina&&)>& receber);
    // Every page, kept.
    std::vector<TPagina> ProduzirTodas();

    const TFolha& Folha() const { return folha_; }
    // Records done, in percent.
    int Progresso() const { return progresso_; }
    // Stops the run at the next page break; safe from another thread.
    void Cancelar() { cancelado_ = true; }
    bool Cancelado() const { return cancelado_; }
    // Called after each page is handed over, e.g. to let a window's events
    // through while pages are made.
    std::function<void()> EntrePaginas;

private:
    struct BandaPronta;
    struct Cancelamento {};

    void Percorrer();
    bool Colocar(TBanda& banda);
    bool PrepararBloco(TBanda& banda, std::vector<BandaPronta>& bloco);
    BandaPronta Preparar(const TBanda& banda);
    void ColocarBloco(const std::vector<BandaPronta>& bloco);
    void ColocarPronta(const BandaPronta& pronta);
    void Emitir(const BandaPronta& pronta, float topo, int primeiraLinha, int linhas);
    void EmitirTexto(const TElemento& elemento, QString texto, float topo,
                     TContinuacao continuacao = TContinuacao::Nenhuma, std::optional<float> pontosDaLinha = {});
    QString Texto(const TElemento& elemento) const;
    void Acumular();
    void ZerarSomas(const TBanda& banda);
    bool PaginaSemConteudo() const { return bandasNaPagina_ == 0; }
    void NovaPagina();
    void AbrirPagina();
    void FecharPagina(bool ultima);
    bool MudaGrupo(int posicao, int outra);

    TDefinicaoRelatorio& definicao_;
    TFolha folha_;
    const std::function<void(TPagina&&)>* receber_ = nullptr;
    TBanda* cabecalhoGrupo_ = nullptr;
    TBanda* rodapeGrupo_ = nullptr;
    TBanda* detalhe_ = nullptr;

    TPagina pagina_;
    float y_ = 0;
    float limite_ = 0;
    // Where the page's bands start, below the headers.
    float topoCorpo_ = 0;
    int bandasNaPagina_ = 0;
    bool semQuebra_ = false;
    bool grupoEmCurso_ = false;
    bool grupoImpresso_ = false;
    // Sums in ten-thousandths, exact for every amount a table holds.
    __extension__ using Soma = __int128;
    std::unordered_map<const TElemento*, Soma> somas_;
    std::atomic<int> progresso_ = 0;
    std::atomic<bool> cancelado_ = false;
};
