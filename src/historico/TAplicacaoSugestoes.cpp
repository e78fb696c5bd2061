/*
 * Applies history offers to the proposal's product rows in two passes. Conferir checks each
 * offer's values as typed values would be checked, building an Alteracao of field and value pairs
 * or recording a refusal. Gravar then asks once about prices above the maximum and writes the
 * changes that remain. Both Aplicar overloads call CheckBrowseMode on the products first. The
 * counts of applied and refused offers accumulate across calls on the same object and feed Resumo.
 */
#include "TAplicacaoSugestoes.h"

#include "Conversions.h"
#include "Errors.h"
#include "TProposta.h"
#include "ValoresRecebidos.h"

#include <algorithm>

namespace {

// The item's fields an offer fills, and where the offer keeps each.
struct CampoOferecido {
    const char* campo;
    QString TOfertaHistorico::*valor;
};
// Only these four text fields are listed; the price is handled apart because it may need
// confirming.
constexpr CampoOferecido kTextos[] = {
    {"MARCA", &TOfertaHistorico::marca},
    {"MODELO", &TOfertaHistorico::modelo},
    {"REGISTROANVISA", &TOfertaHistorico::registroAnvisa},
    {"CNPJFABRICANTE", &TOfertaHistorico::cnpjFabricante},
};

QString Numero(int numero)
{
    // Lots and items are shown in the summary through FormatFloat's 000 mask.
    return FormatFloat(QStringLiteral("000"), numero);
}

} // namespace

// One item's pending change: the row to write, the lot and item that name it in refusals, whether
// its price needs confirming, and each field with its new value.
struct TAplicacaoSugestoes::Alteracao {
    TBookmark linha;
    int lote = 0;
    int item = 0;
    bool acimaDoMaximo = false;
    std::vector<std::pair<TField*, QVariant>> valores;
};

TAplicacaoSugestoes::TAplicacaoSugestoes(TProposta& proposta, Confirmacao confirmar)
    : proposta_(proposta), confirmar_(std::move(confirmar))
{
}

void TAplicacaoSugestoes::Aplicar(const std::vector<TSugestaoHistorico>& escolhidas)
{
    proposta_.mdProdutos.CheckBrowseMode();
    std::vector<Alteracao> alteracoes;
    for (const TSugestaoHistorico& sugestao : escolhidas) {
        if (std::optional<Alteracao> alteracao = Conferir(sugestao.linha, sugestao.lote, sugestao.item, sugestao.ultima))
            alteracoes.push_back(std::move(*alteracao));
    }
    Gravar(alteracoes);
}

void TAplicacaoSugestoes::Aplicar(const TOfertaHistorico& oferta)
{
    TDataSet& produtos = proposta_.mdProdutos;
    produtos.CheckBrowseMode();
    // With no current row there is no item to fill, and nothing is recorded as refused.
    if (produtos.CurrentPosition() < 0)
        return;
    std::vector<Alteracao> alteracoes;
    if (std::optional<Alteracao> alteracao
        = Conferir(produtos.GetBookmark(), produtos.FieldByName(QStringLiteral("CODLOTE")).AsInteger(),
                   produtos.FieldByName(QStringLiteral("ITEM")).AsInteger(), oferta))
        alteracoes.push_back(std::move(*alteracao));
    Gravar(alteracoes);
}

std::optional<TAplicacaoSugestoes::Alteracao> TAplicacaoSugestoes::Conferir(const TBookmark& linha, int lote, int item,
                                                                            const TOfertaHistorico& oferta)
{
    TDataSet& produtos = proposta_.mdProdutos;
    // A bookmark whose row no longer exists refuses the offer rather than writing to another row.
    if (!produtos.BookmarkValid(linha)) {
        recusadas_.push_back({lote, item, QStringLiteral("O item não está mais na proposta.")});
        return std::nullopt;
    }
    // Reads the stored value from the bookmark's row through the column, without a GotoBookmark on
    // the dataset.
    const auto guardado = [&](const char* campo) {
        return produtos.Column(produtos.FieldByName(QString::fromLatin1(campo))).Value(linha.row);
    };
    Alteracao alteracao{linha, lote, item, false, {}};
    // Any Exception raised while checking refuses the whole offer, with its message as the reason,
    // so an offer is applied entirely or not at all.
    try {
        // What the offer leaves empty the item keeps: nothing typed is lost.
        for (const CampoOferecido& texto : kTextos) {
            const QString& valor = oferta.*texto.valor;
            if (valor.isEmpty())
                continue;
            TField& campo = produtos.FieldByName(QString::fromLatin1(texto.campo));
            ConferirTextoRecebido(campo, valor);
            alteracao.valores.emplace_back(&campo, valor);
        }
        // A zero or negative price leaves the item's price as it was.
        if (oferta.preco > 0) {
            // The check uses the quantity and maximum price stored in that row, not in the current
            // record.
            alteracao.acimaDoMaximo = PrecoRecebidoPedeConfirmacao(proposta_, guardado("QTDE").toDouble(), oferta.preco,
                                                                   guardado("PRECOMAXIMO"));
            alteracao.valores.emplace_back(&produtos.FieldByName(QStringLiteral("PRECOUNITARIO")), oferta.preco);
        }
    } catch (const Exception& erro) {
        recusadas_.push_back({lote, item, erro.Message()});
        return std::nullopt;
    }
    return alteracao;
}

void TAplicacaoSugestoes::Gravar(std::vector<Alteracao>& alteracoes)
{
    // Example: three changes with two above the maximum give acima 2 and the plural question;
    // declining refuses those two and still writes the third.
    const auto acima = static_cast<int>(
        std::count_if(alteracoes.begin(), alteracoes.end(), [](const Alteracao& a) { return a.acimaDoMaximo; }));
    // Asked once for all of them, as a spreadsheet's prices are; one alone
    // is asked as typing it asks.
    if (acima > 0
        && !confirmar_(acima == 1 ? TProposta::kConfirmaPrecoAcimaDoMaximo
                                  : QStringLiteral("Em %1 itens o Preço Unitário sugerido é maior que o Preço Un.Máx.\n"
                                                   "Confirma esses preços?")
                                        .arg(acima))) {
        // Recording the refusal inside the removal predicate reports each dropped change exactly
        // once.
        std::erase_if(alteracoes, [this](const Alteracao& alteracao) {
            if (alteracao.acimaDoMaximo)
                recusadas_.push_back({alteracao.lote, alteracao.item, kPrecoAcimaDoMaximoNaoConfirmado});
            return alteracao.acimaDoMaximo;
        });
    }
    // When every change was refused, or none was checked, nothing moves the current record.
    if (alteracoes.empty())
        return;

    TDataSet& produtos = proposta_.mdProdutos;
    // The user's current row, restored after the writes if it still exists.
    const TBookmark atual = produtos.GetBookmark();
    {
        // Both guards live only in this block, so they end before the user's row is restored.
        const TValoresConferidos conferidos(proposta_);
        const TProdutosSemFiltro todos(proposta_);
        for (const Alteracao& alteracao : alteracoes) {
            // Each change goes to its own row, where it is edited and posted; aplicadas_ counts
            // the posted items.
            produtos.GotoBookmark(alteracao.linha);
            produtos.Edit();
            for (const auto& [campo, valor] : alteracao.valores)
                campo->SetValue(valor);
            produtos.Post();
            ++aplicadas_;
        }
    }
    if (produtos.BookmarkValid(atual))
        produtos.GotoBookmark(atual);
}

QString TAplicacaoSugestoes::Resumo() const
{
    // Example: 3 applied and one refused give two count lines, followed by one indented line
    // naming that offer's lot, item and reason.
    QString resumo = QStringLiteral("Itens preenchidos: %1\nItens não preenchidos: %2\n")
                         .arg(aplicadas_)
                         .arg(recusadas_.size());
    for (const TRecusaSugestao& recusa : recusadas_)
        resumo += QStringLiteral("  Lote %1, item %2: %3\n").arg(Numero(recusa.lote), Numero(recusa.item), recusa.motivo);
    return resumo;
}
