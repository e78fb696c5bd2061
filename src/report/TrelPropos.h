#pragma once

#include "TDefinicaoRelatorio.h"
#include "TPagina.h"
#include "TProdutorPaginas.h"
#include "TRelatorio.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

class TProposta;
class TDataSet;

class TField;

// The printed proposal: the procurement, the supplier's registration on
// every page, each lot's items with a lot total, the proposal total, terms
// and signature. One per print request; it only reads the proposal.
class TrelPropos : public TRelatorio {
public:
    explicit TrelPropos(TProposta& proposta);

    static inline const QString kTitulo = QStringLiteral("PROPOSTA DE FORNECIMENTO DE PRODUTOS / SERVIÇOS");

    // Print only the items with a price, and the lots that have one.
    bool SomenteItensCotados = false;

    TDefinicaoRelatorio QuickRep1;

    TFolha Folha() const override;
    // Makes the pages, every item of every lot in the table's order, handing
    // each over as it is complete; false when cancelled. The tables are as
    // they were afterwards, current rows and lot filter included.
    bool Produzir(const std::function<void(TPagina&&)>& receber) override;
    TProdutorPaginas& Produtor() override { return produtor_; }
    // As the bid file allows.
    bool PermiteSalvar() const override;
    // The bid file's folder.
    QString Pasta() const override;

    bool LotePossuiItemCotado(int codLote) const;
    // The proposal printed.
    TProposta& Proposta() const { return proposta_; }

    // Where a digital signature's visible mark goes on the last page, in mm
    // from its top-left corner: under the signature line, the supplier's
    // name and CNPJ, or just above the line when the page's footer leaves
    // no room below. None for a page without the signature line.
    static std::optional<QRectF> LugarDaMarcaDeAssinatura(const TPagina& ultima);

private:
    void DefinirCabecalho();
    void DefinirLote();
    void DefinirTotais();
    void DefinirRodape();
    void ConhecerLotesCotados();

    void lbLicitacaoPrint(QString& texto) const;
    void QRLabel13Print(QString& texto) const;
    void QRDBText16Print(QString& texto) const;
    void QRDBText29Print(QString& texto) const;
    void qrlBancoPrint(QString& texto) const;
    void QRDBText32Print(QString& texto) const;
    void QRDBText33Print(QString& texto) const;
    void QRDBText17Print(QString& texto) const;
    void QRDBText18Print(QString& texto) const;
    void QRDBText10Print(QString& texto) const;
    void QRLabel33Print(QString& texto) const;
    bool ChildBand3BeforePrint() const;
    bool qrpCabecalhoLoteBeforePrint() const;
    bool qrbDetalheLoteBeforePrint();
    bool cbDescricaoBeforePrint() const;

    bool ItemCotado() const;
    QString PrefixoDocumento() const;

    TProposta& proposta_;
    TDataSet& mdHeader_;
    TDataSet& mdProdutos_;
    TDataSet& mdFornecedor_;
    // Read for every item.
    const TField& precoUnitario_;
    const TField& codLote_;
    const TField& descricao_;
    const TField& descricaoComplementar_;

    TBanda* qrbCabecalho = nullptr;
    TBanda* ChildBand3 = nullptr;
    TBanda* qrpCabecalhoLote = nullptr;
    TBanda* qrbDetalheLote = nullptr;
    TBanda* cbDescricao = nullptr;
    TElemento* qrmDescricao = nullptr;
    TBanda* qrbRodapeLote = nullptr;
    TBanda* qrbSumario = nullptr;
    TBanda* ChildBand1 = nullptr;
    TBanda* ChildBand2 = nullptr;
    TBanda* qrpRodapePagina = nullptr;

    TProdutorPaginas produtor_{QuickRep1};
    std::unordered_set<int> lotesCotados_;
};
