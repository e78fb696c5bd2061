#pragma once

#include "DataSet.h"
#include "DataSource.h"
#include "TCadastroFornecedor.h"
#include "TPesquisaItens.h"
#include "TSomaEmCentavos.h"
#include "TextoGravavel.h"
#include "TypedList.h"

#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

// A lot with at least one unpriced item.
struct TvoLoteSemPreco {
    int CodLote = 0;
    bool operator==(const TvoLoteSemPreco& other) const { return CodLote == other.CodLote; }
};

// An item a save check refused, so that whoever shows the refusal can also
// show where it is.
struct TItemRecusado {
    int lote = 0;
    TBookmark linha;
    // The empty field: REGISTROANVISA or CNPJFABRICANTE.
    QString campo;
};

class TProposta;

// Every item of every lot, for a walk over the whole items table: the lot
// filter is off and the grids frozen until the scope ends, however it ends.
class TProdutosSemFiltro {
public:
    explicit TProdutosSemFiltro(TProposta& proposta);
    ~TProdutosSemFiltro();
    TProdutosSemFiltro(const TProdutosSemFiltro&) = delete;
    TProdutosSemFiltro& operator=(const TProdutosSemFiltro&) = delete;

private:
    TProposta& proposta_;
};

// Item values already checked against the typing rules, such as prices
// read from a spreadsheet: while the scope lasts the item rules do not run
// again and the lot total waits for its end, when it is summed once.
class TValoresConferidos {
public:
    explicit TValoresConferidos(TProposta& proposta);
    ~TValoresConferidos();
    TValoresConferidos(const TValoresConferidos&) = delete;
    TValoresConferidos& operator=(const TValoresConferidos&) = delete;

private:
    TProposta& proposta_;
};

// What a unit price typed for an item meets, before anyone is asked.
enum class TConferenciaPreco {
    Aceito,
    GrandeDemais,             // no total could show the item amount
    AcimaDoMaximo,            // refused: the bid does not permit it
    AcimaDoMaximoPermitido,   // taken once the user confirms it
};

// The proposal document: the procurement's header, lots and items, the
// supplier side, the markers of the bid file and the unsaved-changes flag.
// Windows, the command-line tool and reports all work on this one object.
class TProposta {
public:
    TProposta();
    TProposta(const TProposta&) = delete;
    TProposta& operator=(const TProposta&) = delete;

    TDataSet mdHeader{QStringLiteral("mdHeader")};
    TDataSet mdLotes{QStringLiteral("mdLotes")};
    TDataSet mdProdutos{QStringLiteral("mdProdutos")};
    TDataSource dsHeader{&mdHeader};
    TDataSource dsLotes{&mdLotes};
    TDataSource dsProdutos{&mdProdutos};

    bool carregando = false;
    bool calcularTotaisLotes = true;
    bool exigeQuadroSocietario = false;
    bool previewSalvarComo = false;
    // The items page is showing: lot maximum totals are left empty then.
    bool paginaProdutosAtiva = false;

    TCadastroFornecedor fornecedor;
    TypedList<TvoLoteSemPreco> lotesSemPreco;
    // The items of every lot as the user finds them; follows every posted
    // item. Made at its first use, so that a load that never searches pays
    // nothing for it.
    TPesquisaItens& PesquisaItens();

    // Unsaved changes: what the save button shows.
    bool Alterada() const { return alterada_; }
    void SetAlterada(bool alterada);
    std::function<void(bool)> OnAlteradaChange;
    // A bid file is loaded; nothing is saved before.
    bool Carregada() const { return carregada_; }
    // The bid file loaded last; empty when none is.
    const QString& Arquivo() const { return arquivo_; }
    // Files left beside it by saves that were killed, removed by the last
    // load.
    int SobrasRemovidas() const { return sobrasRemovidas_; }

    // Loads the bid file; on failure shows "Impossivel abrir arquivo
    // selecionado", leaves every table empty and returns false. A file that
    // looks cut short is loaded only when the user says so.
    // Whether the file opens for reading, tried before anything of the open
    // proposal is given up for it.
    static bool PodeSerAberto(const QString& fileName);
    bool LerArquivoProposta(const QString& fileName);
    // The save command: checks, warns about lots without prices, and
    // replaces the file with the whole proposal. False when a check stopped
    // it, the user would not write over a file loaded cut short, or the file
    // could not be written (the user was told).
    bool Gravar(const QString& fileName);
    // Every check of the save, without writing, and the check digits of
    // every CPF and CNPJ the proposal holds.
    bool Verificar();

    bool ValidarRegistroAnvisaCnpj();
    // The item the last save or check stopped at for a missing registry or
    // manufacturer's CNPJ; none when it stopped elsewhere or not at all.
    const std::optional<TItemRecusado>& ItemRecusado() const { return itemRecusado_; }
    void VerificarLotesSemPreco();
    void AdicionarLoteSemPreco(int codLote);
    QString ListarLotesSemPreco() const;

    // The proposed total of the current lot; also handed to OnTotalLote.
    double AtualizarTotalLote();
    std::function<void(const QString&)> OnTotalLote;
    // "12 de 15 itens cotados" for the current lot, counting a price typed
    // and not yet posted; empty without a lot. Handed to OnItensCotados with
    // the lot total and whenever a price is typed.
    QString TextoItensCotados();
    std::function<void(const QString&)> OnItensCotados;
    // The next item without a price (an index of PesquisaItens()): after the
    // current item when the items page shows, from the current lot's first
    // item otherwise; after the last item the first one follows. None when
    // every item has a price.
    std::optional<int> ProximoItemSemPreco();
    bool PermiteUltrapassarPrecoMax() const;
    TConferenciaPreco ConferirPreco(double quantidade, double preco, const QVariant& precoMaximo) const;
    static const QString kPrecoGrandeDemais;
    static const QString kPrecoAcimaDoMaximo;
    static const QString kConfirmaPrecoAcimaDoMaximo;
    // What the file does with "|" and line breaks in an item's text field.
    static Escapes EscapesDoItem(const QString& campo);
    // Items that require the ANVISA registry or the manufacturer's CNPJ are
    // highlighted.
    bool ProdutoDestacado(int position);
    // "Número" for direct purchases, "Nº Licitação" otherwise.
    QString RotuloNumeroLicitacao() const;

    // Item amount: quantity and price rounded to 4 places, product to 2.
    static double ValorItem(double quantidade, double preco);
    // The money format shows 15 digits exactly: an item amount stays below
    // 10^13, cents included, so that every total of the proposal can show it.
    static constexpr double kLimiteValorItem = 1e13;
    // The item amount when it is below that; nothing otherwise.
    static std::optional<double> ValorItemLimitado(double quantidade, double preco);

private:
    friend class TProdutosSemFiltro;
    friend class TValoresConferidos;

    bool RegrasDeDigitacao() const { return !carregando && conferidos_ == 0; }

    void DesligarFiltroProdutos();
    void ReligarFiltroProdutos();
    void AplicarFiltroProdutos();
    void CriarHeader();
    void CriarLotes();
    void CriarProdutos();
    void Esvaziar();
    void DescartarCarga();
    void CalcularPrecosMaximosLotes();
    bool ConferirAntesDeGravar();
    // Lists the numbers whose check digits fail; false when there are any.
    bool AvisarDocumentosInvalidos() const;
    void PostarPendentes();

    bool alterada_ = false;
    bool carregada_ = false;
    QString arquivo_;
    // The loaded file looked cut short: why, to ask again before a save
    // writes over it.
    QString incompleto_;
    int sobrasRemovidas_ = 0;
    int semFiltro_ = 0;
    int conferidos_ = 0;
    TPesquisaItens pesquisaItens_;
    bool pesquisaPronta_ = false;
    // Lot number -> sum of its maximum item amounts, in cents, computed once
    // after the last line of a load.
    std::unordered_map<int, TSomaEmCentavos> precoMaximoLote_;
    std::unordered_set<int> lotesSemPrecoVistos_;
    std::optional<TItemRecusado> itemRecusado_;
    TField* loteAtual_ = nullptr;
    // Read for every item an export or a grid shows.
    TField* exigeRegistro_ = nullptr;
    TField* exigeCnpj_ = nullptr;
};
