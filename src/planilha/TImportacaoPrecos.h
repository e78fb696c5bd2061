#pragma once

#include "TPlanilhaLida.h"

#include <QString>
#include <QVariant>

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

class TAndamento;
class TField;
class TProposta;

// A row of the spreadsheet refused, and why.
struct TRecusaPlanilha {
    int linha = 0;
    int lote = 0;
    int item = 0;
    QString motivo;
};

// A row that names no item of the bid.
struct TLinhaSemItem {
    int linha = 0;
    QString lote;
    QString item;
};

// Brands, models, prices and the rest read from a spreadsheet, each checked
// as typing it into the items grid would be, before anything changes.
// Aplicar then puts every accepted row into the items at once.
class TImportacaoPrecos {
public:
    // Reports the rows checked to `andamento`, and stops when it is cancelled.
    TImportacaoPrecos(TProposta& proposta, const TPlanilhaLida& planilha, TAndamento* andamento = nullptr);

    int AAlterar() const { return static_cast<int>(alteracoes_.size()); }
    int Inalterados() const { return inalterados_; }
    const std::vector<TRecusaPlanilha>& Recusados() const { return recusados_; }
    const std::vector<TLinhaSemItem>& SemItem() const { return semItem_; }

    // Rows whose price is above the item's maximum, which the bid permits
    // once the user confirms it; asked once for all of them.
    int AcimaDoMaximo() const { return acimaDoMaximo_; }
    QString PerguntaAcimaDoMaximo() const;
    // The user did not confirm them: they are refused.
    void RecusarAcimaDoMaximo();

    // Changes every accepted row, sums the lot total once and marks the
    // proposal changed.
    void Aplicar();

    // Every count, and each refused row and row without an item.
    QString Resumo() const;

private:
    struct Alteracao {
        int linha;
        int lote;
        int item;
        bool acimaDoMaximo;
        // Our column -> the new value (empty for an empty cell).
        std::vector<std::pair<int, QVariant>> valores;
    };

    void ConferirLinha(const TLinhaLida& linha);
    // The value the cell gives the column; raises the general error with
    // the reason when typing it would be refused.
    QVariant ValorDaCelula(int posicao, int coluna, const TCelula& celula, bool& acimaDoMaximo) const;
    QVariant Texto(int coluna, const TCelula& celula) const;
    double Preco(const TCelula& celula) const;
    bool Igual(int posicao, int coluna, const QVariant& valor) const;

    TField& Campo(int coluna) const { return *campos_[static_cast<size_t>(coluna)]; }
    static qint64 Chave(int lote, int item) { return (static_cast<qint64>(lote) << 32) | static_cast<quint32>(item); }

    TProposta& proposta_;
    const TPlanilhaLida& planilha_;
    // The items table's field of each column; none for the total.
    std::array<TField*, ColunasPlanilha::kColunas.size()> campos_{};
    std::unordered_map<qint64, int> posicoes_;   // item -> position among all items
    std::unordered_map<qint64, int> vistos_;     // item -> the row that named it
    std::vector<Alteracao> alteracoes_;
    std::vector<TRecusaPlanilha> recusados_;
    std::vector<TLinhaSemItem> semItem_;
    int inalterados_ = 0;
    int acimaDoMaximo_ = 0;
};
