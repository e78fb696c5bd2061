/*
 * Checks each row of a read spreadsheet against the proposal's items and collects changes,
 * refusals and unmatched rows; nothing is written until Aplicar. The constructor maps each column
 * to its field, indexes every item's position by lot and item, then runs ConferirLinha on each
 * row. A row is refused when an earlier row named the same item, or when a filled cell would be
 * refused as typed. It is counted unchanged when no value differs. RecusarAcimaDoMaximo may drop
 * the rows above the maximum price before Aplicar writes the rest.
 */
#include "TImportacaoPrecos.h"

#include "Conversions.h"
#include "Errors.h"
#include "TAndamento.h"
#include "TProposta.h"
#include "ValoresRecebidos.h"

#include <cmath>

using ColunasPlanilha::kColunas;

namespace {

// How many rows go between two reports of progress.
constexpr size_t kLinhasPorPasso = 4096;

// The cell as the spreadsheet shows it.
QString Escrito(const TCelula& celula)
{
    // Numbers go through FloatToStr and booleans become "VERDADEIRO" or "FALSO", so messages and
    // unmatched rows show the cell as text.
    switch (celula.tipo) {
    case TCelula::Tipo::Vazia: return QString();
    case TCelula::Tipo::Numero: return FloatToStr(celula.numero);
    case TCelula::Tipo::Logico: return celula.numero != 0 ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
    case TCelula::Tipo::Texto: return celula.texto;
    }
    return QString();
}

// A lot or item number as a cell gives it; false when it is none.
bool Numero(const TCelula& celula, int& numero)
{
    if (celula.tipo == TCelula::Tipo::Numero) {
        // The negated comparison also rejects NaN; a fraction such as 3.5 is refused, and so is
        // any magnitude at or beyond the int range, before the cast.
        if (!(std::fabs(celula.numero) < 2147483647.0) || std::trunc(celula.numero) != celula.numero)
            return false;
        numero = static_cast<int>(celula.numero);
        return true;
    }
    // Text is trimmed first, so " 12 " gives 12; an empty or boolean cell gives false.
    return celula.tipo == TCelula::Tipo::Texto && TryStrToInt(celula.texto.trimmed(), numero);
}

// A number written as text with the given decimal mark, thousands marked
// by the other one in groups of three, an optional "R$" before it.
bool NumeroEmTexto(QString texto, QChar decimal, double& valor)
{
    texto = texto.trimmed();
    if (texto.startsWith(QLatin1String("R$")))
        texto = texto.mid(2).trimmed();
    const QChar milhar = decimal == u',' ? u'.' : u',';
    // The integer part runs up to the first decimal mark, or the whole text when there is none.
    const qsizetype fimInteiro = texto.indexOf(decimal) < 0 ? texto.size() : texto.indexOf(decimal);
    // A thousands mark after the decimal one is refused: with a decimal comma, "1,234.5" fails.
    if (texto.indexOf(milhar, fimInteiro) >= 0)
        return false;
    QStringView inteiro = QStringView(texto).first(fimInteiro);
    if (inteiro.startsWith(u'-') || inteiro.startsWith(u'+'))
        inteiro = inteiro.sliced(1);
    // Every group after the first must have exactly three digits, and the first one to three. With
    // a decimal comma, "1.234.567" passes while "12.34" fails; a text without thousands marks
    // makes a single group and skips the check.
    const auto grupos = inteiro.split(milhar);
    for (qsizetype i = 1; i < grupos.size(); ++i) {
        if (grupos[i].size() != 3 || grupos[0].isEmpty() || grupos[0].size() > 3)
            return false;
    }
    // Thousands marks are removed and the decimal mark becomes a comma, so "R$ 1.234,56" with a
    // decimal comma reaches TryStrToFloat as "1234,56". An infinite result is refused.
    QString comum = texto;
    comum.remove(milhar);
    comum.replace(decimal, u',');
    return TryStrToFloat(comum, valor) && std::isfinite(valor);
}

// "1.500" is one and a half where the point marks decimals, and one
// thousand five hundred in Portuguese.
bool MilharOuDecimal(QString texto)
{
    texto = texto.trimmed();
    if (texto.startsWith(QLatin1String("R$")))
        texto = texto.mid(2).trimmed();
    const qsizetype ponto = texto.indexOf(u'.');
    // True only for a single point with something before it, no comma and exactly three characters
    // after it. "1.500" is true; "1.50" and "1.500.000" are false.
    return ponto > 0 && ponto == texto.lastIndexOf(u'.') && !texto.contains(u',') && texto.size() - ponto - 1 == 3;
}

} // namespace

TImportacaoPrecos::TImportacaoPrecos(TProposta& proposta, const TPlanilhaLida& planilha, TAndamento* andamento)
    : proposta_(proposta), planilha_(planilha)
{
    // Every column but the total gets its field; the total's entry stays null, so Campo must not
    // be asked for kTotal.
    TDataSet& produtos = proposta_.mdProdutos;
    for (size_t coluna = 0; coluna < kColunas.size(); ++coluna) {
        if (kColunas[coluna].papel != TColunaPlanilha::Papel::Total)
            campos_[coluna] = &produtos.FieldByName(kColunas[coluna].Campo());
    }
    produtos.CheckBrowseMode();
    const TProdutosSemFiltro todos(proposta_);
    const TField& lote = Campo(ColunasPlanilha::kLote);
    const TField& item = Campo(ColunasPlanilha::kItem);
    posicoes_.reserve(static_cast<size_t>(produtos.RecordCount()));
    // Positions are 0-based among all items, and Aplicar adds 1 for SetRecNo. When two items share
    // a lot and item, emplace keeps the first position.
    for (int posicao = 0; posicao < produtos.RecordCount(); ++posicao)
        posicoes_.emplace(Chave(produtos.StoredValueAt(posicao, lote).toInt(), produtos.StoredValueAt(posicao, item).toInt()),
                          posicao);
    const size_t linhas = planilha_.linhas.size();
    for (size_t linha = 0; linha < linhas; ++linha) {
        // Progress is reported at row 0 and then every 4096 rows.
        if (andamento && linha % kLinhasPorPasso == 0)
            andamento->Passo(static_cast<qint64>(linha), static_cast<qint64>(linhas));
        ConferirLinha(planilha_.linhas[linha]);
    }
}

void TImportacaoPrecos::ConferirLinha(const TLinhaLida& linha)
{
    const TCelula& celulaLote = linha.celulas[ColunasPlanilha::kLote];
    const TCelula& celulaItem = linha.celulas[ColunasPlanilha::kItem];
    int lote = 0;
    int item = 0;
    // Both cells must read as whole numbers. Otherwise, or when no item has that key, the row goes
    // to semItem_ with both cells as written.
    const auto posicao = Numero(celulaLote, lote) && Numero(celulaItem, item) ? posicoes_.find(Chave(lote, item))
                                                                              : posicoes_.end();
    if (posicao == posicoes_.end()) {
        semItem_.push_back({linha.numero, Escrito(celulaLote), Escrito(celulaItem)});
        return;
    }
    // The first row to name an item wins; any later one is refused with the earlier row's number.
    const auto [visto, primeiro] = vistos_.emplace(Chave(lote, item), linha.numero);
    if (!primeiro) {
        recusados_.push_back({linha.numero, lote, item,
                              QStringLiteral("O item já está na linha %1 da planilha.").arg(visto->second)});
        return;
    }

    Alteracao alteracao{linha.numero, lote, item, false, {}};
    bool muda = false;
    for (size_t coluna = 0; coluna < kColunas.size(); ++coluna) {
        // Only filled columns the spreadsheet has are read, so an absent column leaves that field
        // as it is.
        if (!kColunas[coluna].Preenchida() || !planilha_.presente[coluna])
            continue;
        QVariant valor;
        try {
            valor = ValorDaCelula(posicao->second, static_cast<int>(coluna), linha.celulas[coluna],
                                  alteracao.acimaDoMaximo);
        } catch (const Exception& erro) {
            recusados_.push_back({linha.numero, lote, item, erro.Message()});
            return;
        }
        // A single differing value is enough to change the row; only changed rows count toward
        // acimaDoMaximo_.
        muda = muda || !Igual(posicao->second, static_cast<int>(coluna), valor);
        alteracao.valores.emplace_back(static_cast<int>(coluna), std::move(valor));
    }
    if (!muda) {
        ++inalterados_;
        return;
    }
    acimaDoMaximo_ += alteracao.acimaDoMaximo ? 1 : 0;
    alteracoes_.push_back(std::move(alteracao));
}

QVariant TImportacaoPrecos::ValorDaCelula(int posicao, int coluna, const TCelula& celula, bool& acimaDoMaximo) const
{
    if (coluna != ColunasPlanilha::kPrecoUnitario)
        return Texto(coluna, celula);
    // An empty price cell clears the price instead of being refused.
    if (celula.Vazia())
        return QVariant();
    const double preco = Preco(celula);
    TDataSet& produtos = proposta_.mdProdutos;
    // Being above the maximum is only flagged, never raised here; the rows flagged wait for one
    // confirmation through AcimaDoMaximo.
    acimaDoMaximo = PrecoRecebidoPedeConfirmacao(
        proposta_, produtos.StoredValueAt(posicao, Campo(ColunasPlanilha::kQuantidade)).toDouble(), preco,
        produtos.StoredValueAt(posicao, Campo(ColunasPlanilha::kPrecoMaximo)));
    return preco;
}

QVariant TImportacaoPrecos::Texto(int coluna, const TCelula& celula) const
{
    // The apostrophe the CSV puts before what would be a formula.
    const QString texto = celula.Vazia() ? QString() : ColunasPlanilha::SemApostrofo(Escrito(celula));
    // The text is checked against its field as typing would check it; an empty result is stored as
    // null.
    ConferirTextoRecebido(Campo(coluna), texto);
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

double TImportacaoPrecos::Preco(const TCelula& celula) const
{
    // A number cell keeps its value, a text cell is parsed with the spreadsheet's decimal
    // separator, and a boolean is refused.
    double preco = celula.numero;
    const bool texto = celula.tipo == TCelula::Tipo::Texto;
    if (celula.tipo == TCelula::Tipo::Logico
        || (texto && !NumeroEmTexto(celula.texto, planilha_.separadorDecimal, preco)))
        throw Exception(QStringLiteral("O Preço Unitário \"%1\" não é um número.").arg(Escrito(celula).trimmed()));
    // With a point as the decimal mark, NumeroEmTexto would take "1.500" as 1.5, so such a text is
    // refused instead.
    if (texto && planilha_.separadorDecimal == u'.' && MilharOuDecimal(celula.texto))
        throw Exception(QStringLiteral("O Preço Unitário \"%1\" é ambíguo (ponto decimal ou de milhar): "
                                       "escreva-o com duas casas decimais.")
                            .arg(celula.texto.trimmed()));
    // A spreadsheet may compute a price below zero; no typing gives one.
    if (preco < 0)
        throw Exception(QStringLiteral("O Preço Unitário não pode ser negativo."));
    return preco;
}

bool TImportacaoPrecos::Igual(int posicao, int coluna, const QVariant& valor) const
{
    const QVariant& atual = proposta_.mdProdutos.StoredValueAt(posicao, Campo(coluna));
    if (coluna == ColunasPlanilha::kPrecoUnitario)
        return atual.isNull() ? valor.isNull() : !valor.isNull() && atual.toDouble() == valor.toDouble();
    return atual.toString() == valor.toString();
}

QString TImportacaoPrecos::PerguntaAcimaDoMaximo() const
{
    return QStringLiteral("Em %1 item(ns) da planilha o Preço Unitário é maior que o Preço Un.Máx.\n"
                          "Confirma esses preços?")
        .arg(acimaDoMaximo_);
}

void TImportacaoPrecos::RecusarAcimaDoMaximo()
{
    // Rows above the maximum become refusals; the rest keep their order.
    std::vector<Alteracao> aceitas;
    for (Alteracao& alteracao : alteracoes_) {
        if (alteracao.acimaDoMaximo)
            recusados_.push_back({alteracao.linha, alteracao.lote, alteracao.item, kPrecoAcimaDoMaximoNaoConfirmado});
        else
            aceitas.push_back(std::move(alteracao));
    }
    alteracoes_ = std::move(aceitas);
    acimaDoMaximo_ = 0;
}

void TImportacaoPrecos::Aplicar()
{
    if (alteracoes_.empty())
        return;
    TDataSet& produtos = proposta_.mdProdutos;
    produtos.CheckBrowseMode();
    // The current record is restored afterwards, if still valid, since SetRecNo moves it.
    const TBookmark atual = produtos.GetBookmark();
    {
        const TValoresConferidos conferidos(proposta_);
        const TProdutosSemFiltro todos(proposta_);
        for (const Alteracao& alteracao : alteracoes_) {
            // Stored positions are 0-based and SetRecNo takes them from 1, hence the +1.
            produtos.SetRecNo(posicoes_.at(Chave(alteracao.lote, alteracao.item)) + 1);
            produtos.Edit();
            for (const auto& [coluna, valor] : alteracao.valores)
                Campo(coluna).SetValue(valor);
            produtos.Post();
        }
    }
    if (produtos.BookmarkValid(atual))
        produtos.GotoBookmark(atual);
    // Cleared, so a second Aplicar changes nothing.
    alteracoes_.clear();
}

QString TImportacaoPrecos::Resumo() const
{
    QString resumo = QStringLiteral("Itens a alterar: %1\nItens sem alteração: %2\nItens recusados: %3\n")
                         .arg(AAlterar())
                         .arg(inalterados_)
                         .arg(recusados_.size());
    for (const TRecusaPlanilha& recusa : recusados_)
        resumo += QStringLiteral("  Lote %1, item %2 (linha %3): %4\n")
                      .arg(FormatFloat(QStringLiteral("000"), recusa.lote), FormatFloat(QStringLiteral("000"), recusa.item))
                      .arg(recusa.linha)
                      .arg(recusa.motivo);
    resumo += QStringLiteral("Linhas que não correspondem a nenhum item: %1\n").arg(semItem_.size());
    for (const TLinhaSemItem& linha : semItem_)
        resumo += QStringLiteral("  Linha %1: lote \"%2\", item \"%3\"\n").arg(linha.linha).arg(linha.lote, linha.item);
    return resumo;
}
