/*
 * Holds a bid proposal in three in-memory tables (header, lots and items) together with the
 * supplier's data, and sets up their fields, calculated columns, filter and event rules.
 * LerArquivoProposta sets carregando and reads the file through TLeitorProposta. It then sums each
 * lot's maximum total, refreshes the lot fields and filters the items by the current lot. Gravar
 * runs ConferirAntesDeGravar's checks and writes through TEscritorProposta into a
 * TvoGravacaoSegura, which is only concluded after the file has been closed. The item search index
 * is built on demand, marked ready only outside a load, and updated on every post.
 */
#include "TProposta.h"

#include "Brancos.h"
#include "Conversions.h"
#include "DocumentosInvalidos.h"
#include "Errors.h"
#include "FieldHelpers.h"
#include "MesmoArquivo.h"
#include "Messages.h"
#include "RoundTo.h"
#include "TEscritorProposta.h"
#include "TLeitorProposta.h"
#include "TextoGravavel.h"
#include "TvoGravacaoSegura.h"
#include "TvoTextFile.h"

#include <algorithm>
#include <cmath>

namespace {

// Display formats for FormatFloat: unit prices show two to four decimals, totals two decimals, and
// counts are whole numbers with thousands grouping.
const QString kFormatoPreco = QStringLiteral("#,###,##0.00##");
const QString kFormatoTotal = QStringLiteral("###,##0.00");
const QString kFormatoQuantidade = QStringLiteral("#,##0");

QString NomeTipoLicitacao(int codigo)
{
    switch (codigo) {
    case 0: return QStringLiteral("Sem licitação");
    case 1: return QStringLiteral("Convite");
    case 2: return QStringLiteral("Tomada de preços");
    case 3: return QStringLiteral("Concorrência");
    case 4: return QStringLiteral("Concurso");
    case 5: return QStringLiteral("Leilão");
    case 6: return QStringLiteral("Pregão");
    case 7: return QStringLiteral("Processo dispensa");
    case 8: return QStringLiteral("Processo inexigibilidade");
    case 9: return QStringLiteral("RDC-Regime Diferenciado Contratações");
    case 10: return QStringLiteral("Lei Ordinária nº 13.303/2016");
    case 99: return QStringLiteral("Compra direta");
    default: return QStringLiteral("<<Tipo inválido>>");
    }
}

// Any code other than "0", "1" or "2" gives an empty name.
QString NomeTipoApuracao(const QString& codigo)
{
    if (codigo == QLatin1String("0"))
        return QStringLiteral("Por Item");
    if (codigo == QLatin1String("1"))
        return QStringLiteral("Por Lote");
    if (codigo == QLatin1String("2"))
        return QStringLiteral("Por Lote com Maior Desconto");
    return QString();
}

bool FlagLigada(const QVariant& valor)
{
    // A text that TryStrToBool cannot convert counts as off, the same as a false one.
    bool ligada = false;
    return TryStrToBool(valor.toString(), ligada) && ligada;
}

// Runs the save's checks; false when one refused. A warning has told the
// user already; any other error is told here.
template <class Conferencia>
bool MostrandoRecusa(Conferencia conferir)
{
    try {
        return conferir();
    } catch (const EAbort&) {
        return false;
    } catch (const Exception& e) {
        MsgAviso(e.Message());
        return false;
    }
}

// Whether a stored text is empty or blanks only, read without decoding it.
bool TextoEmBranco(const TColumn& coluna, int row)
{
    // When the column can hand over its raw bytes, each byte is tested as a Latin-1 character.
    // Otherwise the value is decoded and trimmed.
    QByteArrayView bytes;
    if (coluna.Bytes(row, bytes))
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return EBranco(QChar(static_cast<uchar>(c))); });
    return TrimBrancos(coluna.Value(row).toString()).isEmpty();
}

bool MarcadoComUm(const TColumn& coluna, int row)
{
    QByteArrayView bytes;
    // Only the exact text "1" counts, so " 1" or "S" do not mark the item.
    return coluna.Bytes(row, bytes) ? bytes == "1" : coluna.Value(row).toString() == QLatin1String("1");
}

} // namespace

// The supplier part marks the proposal as changed through this callback. CriarLotes runs before
// CriarProdutos and sets loteAtual_, which the items' filter and the lot total read.
TProposta::TProposta() : fornecedor(mdHeader, [this] { SetAlterada(true); })
{
    CriarHeader();
    CriarLotes();
    CriarProdutos();
}

void TProposta::CriarHeader()
{
    mdHeader.AddField(QStringLiteral("CODENTIDADE"), TFieldType::ftInteger);
    mdHeader.AddField(QStringLiteral("NOMEENTIDADE"), TFieldType::ftWideString, 70);
    mdHeader.AddField(QStringLiteral("CODLICITACAO"), TFieldType::ftInteger)
        .SetDisplayFormat(QStringLiteral("000000"))
        .SetEditFormat(QStringLiteral("000000"));
    mdHeader.AddField(QStringLiteral("EXERCICIO"), TFieldType::ftSmallint);
    mdHeader.AddField(QStringLiteral("CODTIPOLICITACAO"), TFieldType::ftSmallint);
    mdHeader.AddField(QStringLiteral("DESCTIPOLICITACAO"), TFieldType::ftString, 40, TFieldKind::fkCalculated);
    mdHeader.AddField(QStringLiteral("NATUREZAPROCEDIMENTO"), TFieldType::ftInteger);
    mdHeader.AddField(QStringLiteral("FLAGVALIDADEPROPOSTA"), TFieldType::ftWideString, 20);
    mdHeader.AddField(QStringLiteral("FLAGPRAZOENTREGA"), TFieldType::ftWideString, 20);
    mdHeader.AddField(QStringLiteral("ULTRAPASSARPRECOMAX"), TFieldType::ftWideString, 20);
    mdHeader.AddField(QStringLiteral("CODTIPOAPURACAO"), TFieldType::ftString, 20);
    mdHeader.AddField(QStringLiteral("DESCTIPOAPURACAO"), TFieldType::ftString, 40, TFieldKind::fkCalculated);
    mdHeader.AddField(QStringLiteral("OBRIGATORIOCONTABANCO"), TFieldType::ftString, 1);

    // Fills the calculated descriptions. Type 6 adds a suffix from NATUREZAPROCEDIMENTO: type 6
    // with nature 2 gives "Pregão Eletrônico", and any nature other than 1 or 2 adds nothing.
    mdHeader.OnCalcFields = [](TDataSet& t) {
        const int tipo = t.FieldByName(QStringLiteral("CODTIPOLICITACAO")).AsInteger();
        QString nome = NomeTipoLicitacao(tipo);
        if (tipo == 6) {
            const int natureza = t.FieldByName(QStringLiteral("NATUREZAPROCEDIMENTO")).AsInteger();
            if (natureza == 1)
                nome += QStringLiteral(" Presencial");
            else if (natureza == 2)
                nome += QStringLiteral(" Eletrônico");
        }
        t.FieldByName(QStringLiteral("DESCTIPOLICITACAO")).SetAsString(nome);
        t.FieldByName(QStringLiteral("DESCTIPOAPURACAO"))
            .SetAsString(NomeTipoApuracao(t.FieldByName(QStringLiteral("CODTIPOAPURACAO")).AsString()));
    };
    mdHeader.Open();
}

void TProposta::CriarLotes()
{
    mdLotes.AddField(QStringLiteral("CODLOTE"), TFieldType::ftSmallint)
        .SetDisplayLabel(QStringLiteral("Nº Lote"))
        .SetDisplayFormat(QStringLiteral("000"));
    mdLotes.AddField(QStringLiteral("NOMELOTE"), TFieldType::ftWideString, 80)
        .SetDisplayLabel(QStringLiteral("Nome do Lote"));
    mdLotes.AddField(QStringLiteral("PRECOMAXIMOLOTE"), TFieldType::ftFloat, 0, TFieldKind::fkCalculated)
        .SetDisplayLabel(QStringLiteral("Preço Máximo"))
        .SetDisplayFormat(kFormatoTotal);
    // The lot table's current lot code. Changing the lot row changes what the items filter lets
    // through and which lot AtualizarTotalLote sums.
    loteAtual_ = &mdLotes.FieldByName(QStringLiteral("CODLOTE"));

    // Each lot's maximum total is summed once for all lots after a load;
    // the rule only looks it up.
    mdLotes.OnCalcFields = [this](TDataSet& t) {
        // During a load (calcularTotaisLotes off) or while the items page is active, the field is
        // left unset. A lot with no entry in precoMaximoLote_ shows 0.
        if (!calcularTotaisLotes || paginaProdutosAtiva)
            return;
        const auto total = precoMaximoLote_.find(t.FieldByName(QStringLiteral("CODLOTE")).AsInteger());
        t.FieldByName(QStringLiteral("PRECOMAXIMOLOTE"))
            .SetAsFloat(total == precoMaximoLote_.end() ? 0.0 : total->second.Valor());
    };
    // Abort in BeforeDelete means no lot row can be deleted; the same is done for items below.
    mdLotes.BeforeDelete = [](TDataSet&) { Abort(); };
    mdLotes.Open();
}

void TProposta::CriarProdutos()
{
    // Adds an item field and, when a label is given, sets it. The field is returned so that
    // formats can be chained onto it.
    auto texto = [this](const char* nome, TFieldType tipo, int tamanho, const char* rotulo = nullptr) -> TField& {
        TField& campo = mdProdutos.AddField(QString::fromUtf8(nome), tipo, tamanho);
        if (rotulo)
            campo.SetDisplayLabel(QString::fromUtf8(rotulo));
        return campo;
    };
    texto("CODLOTE", TFieldType::ftSmallint, 0, "Nº Lote").SetDisplayFormat(QStringLiteral("000"));
    texto("NOMELOTE", TFieldType::ftWideString, 80);
    texto("ITEM", TFieldType::ftInteger, 0, "Nº Item")
        .SetDisplayFormat(QStringLiteral("000"))
        .SetEditFormat(QStringLiteral("000"));
    texto("CODGRUPO", TFieldType::ftInteger, 0);
    texto("CODSUBGRUPO", TFieldType::ftInteger, 0);
    texto("CODPRODUTO", TFieldType::ftInteger, 0);
    texto("NOMEPRODUTO", TFieldType::ftWideString, 100, "Nome");
    texto("UNIDADE", TFieldType::ftWideString, 7, "Unid.");
    texto("MARCA", TFieldType::ftWideString, 80, "Marca");
    texto("PRECOUNITARIO", TFieldType::ftFloat, 0, "Preço Unitário")
        .SetDisplayFormat(kFormatoPreco)
        .SetEditFormat(QStringLiteral("######0.00##"));
    texto("PRECOMAXIMO", TFieldType::ftFloat, 0, "Preço Un.Máx.").SetDisplayFormat(kFormatoPreco);
    texto("DESCRICAO", TFieldType::ftMemo, 0, "Descrição");
    texto("QTDE", TFieldType::ftFloat, 0, "Qtde.").SetDisplayFormat(QStringLiteral("###,##0.00##"));
    mdProdutos.AddField(QStringLiteral("TOTAL"), TFieldType::ftFloat, 0, TFieldKind::fkCalculated)
        .SetDisplayLabel(QStringLiteral("Preço Total"))
        .SetDisplayFormat(kFormatoTotal);
    texto("DESCRICAOCOMPLEMENTAR", TFieldType::ftMemo, 0);
    texto("MODELO", TFieldType::ftString, 40, "Modelo");
    texto("REGISTROANVISA", TFieldType::ftString, 30, "Registro Anvisa");
    texto("FLAGEXIGEREGISTROANVISA", TFieldType::ftString, 1);
    texto("CNPJFABRICANTE", TFieldType::ftString, 20, "CNPJ Fabricante");
    texto("FLAGEXIGECNPJFABRICANTE", TFieldType::ftString, 1);

    exigeRegistro_ = &mdProdutos.FieldByName(QStringLiteral("FLAGEXIGEREGISTROANVISA"));
    exigeCnpj_ = &mdProdutos.FieldByName(QStringLiteral("FLAGEXIGECNPJFABRICANTE"));
    TField& lote = mdProdutos.FieldByName(QStringLiteral("CODLOTE"));
    // An item passes only when both the current lot and its own lot are non-null and equal. With
    // no current lot, no item is shown.
    mdProdutos.OnFilterRecord = [this, &lote](TDataSet&) {
        const QVariant& atual = loteAtual_->Value();
        return atual.isValid() && lote.Value().isValid() && lote.Value().toInt() == atual.toInt();
    };
    // A new item row is cancelled unless a load is running, so only the loader can add items.
    mdProdutos.OnNewRecord = [this](TDataSet& t) {
        if (!carregando)
            t.Cancel();
    };
    mdProdutos.BeforeDelete = [](TDataSet&) { Abort(); };
    mdProdutos.AfterPost = [this](TDataSet&) {
        // While loading, the search and the lot totals are made once at the
        // end; values taken together sum the lot total once, at their end.
        if (pesquisaPronta_)
            pesquisaItens_.AtualizarItem(mdProdutos);
        if (RegrasDeDigitacao())
            AtualizarTotalLote();
        SetAlterada(true);
    };
    // TOTAL is always worked out with ValorItem, the same rounding that the lot sums and the
    // checks use.
    mdProdutos.OnCalcFields = [](TDataSet& t) {
        t.FieldByName(QStringLiteral("TOTAL"))
            .SetAsFloat(ValorItem(t.FieldByName(QStringLiteral("QTDE")).AsFloat(),
                                  t.FieldByName(QStringLiteral("PRECOUNITARIO")).AsFloat()));
    };

    for (const char* nome : {"MARCA", "MODELO", "REGISTROANVISA", "CNPJFABRICANTE"})
        mdProdutos.FieldByName(QString::fromUtf8(nome)).OnChange = [this](TField&) { SetAlterada(true); };
    // The priced count follows the price as soon as it is typed.
    mdProdutos.FieldByName(QStringLiteral("PRECOUNITARIO")).OnChange = [this](TField&) {
        SetAlterada(true);
        if (RegrasDeDigitacao() && OnItensCotados)
            OnItensCotados(TextoItensCotados());
    };

    // What the loader reads came from a line of the file already.
    for (const char* nome : {"MARCA", "MODELO", "REGISTROANVISA", "CNPJFABRICANTE"}) {
        // The escapes are worked out once per field and captured, so each validation does not
        // compare the field name again.
        const Escapes escapes = EscapesDoItem(QString::fromUtf8(nome));
        mdProdutos.FieldByName(QString::fromUtf8(nome)).OnValidate = [this, escapes](TField& f) {
            if (RegrasDeDigitacao())
                ConferirTextoGravavel(f, escapes);
        };
    }

    // The quantity and maximum are read from the current row, the one whose price is being
    // validated.
    mdProdutos.FieldByName(QStringLiteral("PRECOUNITARIO")).OnValidate = [this](TField& preco) {
        // What the loader reads is checked once, after the last line.
        if (!RegrasDeDigitacao())
            return;
        switch (ConferirPreco(mdProdutos.FieldByName(QStringLiteral("QTDE")).AsFloat(), preco.AsFloat(),
                              mdProdutos.FieldByName(QStringLiteral("PRECOMAXIMO")).Value())) {
        case TConferenciaPreco::Aceito:
            return;
        // A total out of range is refused outright, whatever the header flag says.
        case TConferenciaPreco::GrandeDemais:
            throw Exception(kPrecoGrandeDemais);
        case TConferenciaPreco::AcimaDoMaximo:
            Avisar(kPrecoAcimaDoMaximo);
        // When exceeding the maximum is allowed, the user must confirm; declining aborts the post.
        case TConferenciaPreco::AcimaDoMaximoPermitido:
            if (!MsgConfirmacao(kConfirmaPrecoAcimaDoMaximo))
                Abort();
            return;
        }
    };
    mdProdutos.Open();
}

const QString TProposta::kPrecoGrandeDemais = QStringLiteral(
    "O Preço Unitário é grande demais: o Preço Total do item não pode chegar a 10.000.000.000.000,00.");
const QString TProposta::kPrecoAcimaDoMaximo =
    QStringLiteral("O Preço Unitário não pode ser maior que o Preço Un.Máx.");
const QString TProposta::kConfirmaPrecoAcimaDoMaximo =
    QStringLiteral("Confirma o Preço Unitário maior que o Preço Un.Máx. ?");

// Brand and model have "|" escaped in the file, the registry and the
// manufacturer's CNPJ nothing.
Escapes TProposta::EscapesDoItem(const QString& campo)
{
    // Only MARCA and MODELO use Barra; every other field name gets Nenhum.
    return campo == QLatin1String("MARCA") || campo == QLatin1String("MODELO") ? Escapes::Barra : Escapes::Nenhum;
}

TConferenciaPreco TProposta::ConferirPreco(double quantidade, double preco, const QVariant& precoMaximo) const
{
    // The size limit is checked before the maximum, so a huge price is reported as too large even
    // when it is also above the maximum.
    if (!ValorItemLimitado(quantidade, preco))
        return TConferenciaPreco::GrandeDemais;
    // A null maximum reads as 0, and a maximum of 0 sets no ceiling: with maximum 0, a price of 50
    // is accepted.
    const double maximo = precoMaximo.isNull() ? 0.0 : precoMaximo.toDouble();
    if (!(preco > maximo) || maximo == 0)
        return TConferenciaPreco::Aceito;
    // Above the maximum, a header ULTRAPASSARPRECOMAX of "1" asks for confirmation; any other
    // value refuses the price.
    return PermiteUltrapassarPrecoMax() ? TConferenciaPreco::AcimaDoMaximoPermitido : TConferenciaPreco::AcimaDoMaximo;
}

double TProposta::ValorItem(double quantidade, double preco)
{
    // Quantity and price are each rounded with Round_To at 4 and the product at 2. Totals, lot
    // sums and checks all use this same value.
    return Round_To(Round_To(quantidade, 4) * Round_To(preco, 4), 2);
}

std::optional<double> TProposta::ValorItemLimitado(double quantidade, double preco)
{
    // The plain product first: an infinite, undefined or huge one is not
    // handed to Round_To.
    if (!(std::fabs(quantidade * preco) < 100 * kLimiteValorItem))
        return std::nullopt;
    const double valor = ValorItem(quantidade, preco);
    // The rounded value must be strictly below kLimiteValorItem.
    return std::fabs(valor) < kLimiteValorItem ? std::optional<double>(valor) : std::nullopt;
}

void TProposta::SetAlterada(bool alterada)
{
    // Only a real change calls OnAlteradaChange, so repeated edits do not notify it again and
    // again.
    if (alterada_ == alterada)
        return;
    alterada_ = alterada;
    if (OnAlteradaChange)
        OnAlteradaChange(alterada);
}

bool TProposta::PermiteUltrapassarPrecoMax() const
{
    return mdHeader.FieldByName(QStringLiteral("ULTRAPASSARPRECOMAX")).AsString() == QLatin1String("1");
}

QString TProposta::RotuloNumeroLicitacao() const
{
    // Code 99 is the "Compra direta" type, which labels the number field differently.
    return mdHeader.FieldByName(QStringLiteral("CODTIPOLICITACAO")).AsInteger() == 99 ? QStringLiteral("Número")
                                                                                        : QStringLiteral("Nº Licitação");
}

bool TProposta::ProdutoDestacado(int position)
{
    // An item is highlighted when either of its two requirement flags is on.
    return FlagLigada(mdProdutos.ValueAt(position, *exigeRegistro_))
           || FlagLigada(mdProdutos.ValueAt(position, *exigeCnpj_));
}

TValoresConferidos::TValoresConferidos(TProposta& proposta) : proposta_(proposta)
{
    // Scopes can nest: only the last one to close recomputes the lot total, once for all the
    // values set inside.
    ++proposta_.conferidos_;
}

TValoresConferidos::~TValoresConferidos()
{
    if (--proposta_.conferidos_ == 0)
        proposta_.AtualizarTotalLote();
}

TProdutosSemFiltro::TProdutosSemFiltro(TProposta& proposta) : proposta_(proposta)
{
    // The filter stays off for as long as this object lives; its destructor turns it back on.
    proposta_.DesligarFiltroProdutos();
}

TProdutosSemFiltro::~TProdutosSemFiltro()
{
    proposta_.ReligarFiltroProdutos();
}

// Counted, like the grids' freezing, so that a report run inside the print
// command leaves the items unfiltered until the command ends.
void TProposta::DesligarFiltroProdutos()
{
    // DisableControls is called on every call, to pair with EnableControls in
    // ReligarFiltroProdutos; only the first call switches the filter off.
    mdProdutos.DisableControls();
    if (semFiltro_++ == 0)
        mdProdutos.SetFiltered(false);
}

void TProposta::ReligarFiltroProdutos()
{
    mdProdutos.EnableControls();
    // Only the call that brings the count back to zero reapplies the filter.
    if (--semFiltro_ > 0)
        return;
    AplicarFiltroProdutos();
}

// Switching the filter off and on evaluates it again for every item.
void TProposta::AplicarFiltroProdutos()
{
    mdProdutos.SetFiltered(false);
    mdProdutos.SetFiltered(true);
}

double TProposta::AtualizarTotalLote()
{
    // Through the filter these are the current lot's items only.
    const TField& lote = mdProdutos.FieldByName(QStringLiteral("CODLOTE"));
    const TField& quantidade = mdProdutos.FieldByName(QStringLiteral("QTDE"));
    const TField& preco = mdProdutos.FieldByName(QStringLiteral("PRECOUNITARIO"));
    // The lot codes are compared as text, so the sum below holds only the current lot's items.
    const QString loteAtual = loteAtual_->AsString();
    // TSomaEmCentavos adds each item total, already rounded to two decimals by ValorItem.
    TSomaEmCentavos soma;
    for (int position = 0; position < mdProdutos.RecordCount(); ++position) {
        if (mdProdutos.ValueAt(position, lote).toString() != loteAtual)
            continue;
        soma.Adicionar(ValorItem(mdProdutos.ValueAt(position, quantidade).toDouble(),
                                 mdProdutos.ValueAt(position, preco).toDouble()));
    }
    const double total = soma.Valor();
    // Both callbacks are optional; the total is returned whether or not anyone listens.
    if (OnTotalLote)
        OnTotalLote(FormatFloat(kFormatoTotal, total));
    if (OnItensCotados)
        OnItensCotados(TextoItensCotados());
    return total;
}

TPesquisaItens& TProposta::PesquisaItens()
{
    // The index is built on the first request. During a load it is built but not marked ready, so
    // the first request after the load builds it again from the whole file.
    if (!pesquisaPronta_) {
        pesquisaItens_.Construir(mdProdutos, mdLotes);
        // Half a file read is made again once it is whole.
        pesquisaPronta_ = !carregando;
    }
    return pesquisaItens_;
}

QString TProposta::TextoItensCotados()
{
    // With no current lot there is nothing to count, and the text is empty.
    if (loteAtual_->IsNull())
        return QString();
    const int lote = loteAtual_->AsInteger();
    TPesquisaItens::Contagem contagem = PesquisaItens().ContagemDoLote(lote);
    // While a row is being edited, its typed price replaces its stored flag. Lot 5 with 3 of 10
    // items priced, while an unpriced item of it has a price typed, reads "4 de 10 itens cotados".
    if (mdProdutos.State() == TDataSetState::dsEdit) {
        const int indice = PesquisaItens().Indice(mdProdutos.GetBookmark());
        if (indice >= 0 && PesquisaItens()[indice].lote == lote) {
            const bool cotado = TPesquisaItens::Cotado(mdProdutos.FieldByName(QStringLiteral("PRECOUNITARIO")).AsFloat());
            contagem.cotados += (cotado ? 1 : 0) - (PesquisaItens()[indice].cotado ? 1 : 0);
        }
    }
    // The singular is used only when the lot has exactly one item: "1 de 1 item cotado", but "0 de
    // 2 itens cotados".
    return QStringLiteral("%1 de %2 %3")
        .arg(FormatFloat(kFormatoQuantidade, contagem.cotados), FormatFloat(kFormatoQuantidade, contagem.itens),
             contagem.itens == 1 ? QStringLiteral("item cotado") : QStringLiteral("itens cotados"));
}

std::optional<int> TProposta::ProximoItemSemPreco()
{
    int depois = -1;
    // On the items page with a current row, the search starts after that item. An unindexed row
    // gives -1, which starts from the first item.
    if (paginaProdutosAtiva && mdProdutos.CurrentPosition() >= 0)
        depois = PesquisaItens().Indice(mdProdutos.GetBookmark());
    else if (!loteAtual_->IsNull())
        depois = std::max(PesquisaItens().PrimeiroDoLote(loteAtual_->AsInteger()), 0) - 1;
    return PesquisaItens().ProximoSemPreco(depois);
}

void TProposta::CalcularPrecosMaximosLotes()
{
    precoMaximoLote_.clear();
    const TField& lote = mdProdutos.FieldByName(QStringLiteral("CODLOTE"));
    const TField& quantidade = mdProdutos.FieldByName(QStringLiteral("QTDE"));
    const TField& maximo = mdProdutos.FieldByName(QStringLiteral("PRECOMAXIMO"));
    const TField& preco = mdProdutos.FieldByName(QStringLiteral("PRECOUNITARIO"));
    // Every item is walked, unfiltered. Each one's maximum total and priced total must both fit
    // the limit, or the whole load fails, and LerArquivoProposta discards it.
    for (int position = 0; position < mdProdutos.UnfilteredCount(); ++position) {
        const int row = mdProdutos.UnfilteredRowAt(position);
        const double qtde = mdProdutos.Column(quantidade).Number(row);
        const std::optional<double> valorMaximo = ValorItemLimitado(qtde, mdProdutos.Column(maximo).Number(row));
        // A file whose amounts no total can show is refused.
        if (!valorMaximo || !ValorItemLimitado(qtde, mdProdutos.Column(preco).Number(row)))
            throw Exception(QStringLiteral("Valor de item grande demais."));
        // The sums are keyed by lot code, which the lots' calculated field looks up.
        precoMaximoLote_[static_cast<int>(mdProdutos.Column(lote).Number(row))].Adicionar(*valorMaximo);
    }
}

void TProposta::Esvaziar()
{
    // Closing and reopening each table empties its rows and keeps its fields.
    for (TDataSet* tabela : {&mdHeader, &mdLotes, &mdProdutos}) {
        tabela->Close();
        tabela->Open();
    }
    fornecedor.Esvaziar();
    precoMaximoLote_.clear();
    pesquisaItens_.Esvaziar();
    // Forces the search index to be built again on the next request.
    pesquisaPronta_ = false;
}

bool TProposta::PodeSerAberto(const QString& fileName)
{
    try {
        // The file is only opened and closed again as a test; any Exception counts as cannot be
        // opened.
        const TvoTextFile arquivo(fileName, QStringLiteral("r"));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TProposta::LerArquivoProposta(const QString& fileName)
{
    QString incompleto;
    try {
        TvoTextFile arquivo(fileName, QStringLiteral("r"));
        Esvaziar();
        // Items are filtered by lot once, after the last line.
        mdProdutos.SetFiltered(false);
        // These flags are set before any line is read, so that the rules checking carregando and
        // calcularTotaisLotes behave as a load while the rows are added.
        carregando = true;
        calcularTotaisLotes = false;
        exigeQuadroSocietario = false;
        previewSalvarComo = false;

        {
            // A grid showing the lot being read would be rebuilt at each of
            // its items.
            const ControlsDisabledScope header(mdHeader);
            const ControlsDisabledScope lotes(mdLotes);
            const ControlsDisabledScope produtos(mdProdutos);
            // Returns the message for a file cut short, or empty text for a whole file.
            incompleto = TLeitorProposta(*this).Ler(arquivo);
        }

        // The order matters: the maximums are summed before calcularTotaisLotes is turned on and
        // the lot fields are refreshed. The filter is then applied once, and carregando is cleared
        // last.
        CalcularPrecosMaximosLotes();
        calcularTotaisLotes = true;
        mdLotes.First();
        mdLotes.RefreshCalculatedFields();
        AplicarFiltroProdutos();
        carregando = false;
        arquivo.Close();
    } catch (...) {
        // Any failure, including an item total too large, drops everything read so far.
        DescartarCarga();
        MsgAviso(QStringLiteral("Impossivel abrir arquivo selecionado"));
        return false;
    }
    // What was cut off is lost to the proposal, and to the file once saved
    // over: only the user may decide to go on.
    if (!incompleto.isEmpty() && !MsgConfirmacao(incompleto + QStringLiteral("\nDeseja abrir o arquivo assim mesmo?"))) {
        DescartarCarga();
        return false;
    }
    incompleto_ = incompleto;
    carregada_ = true;
    arquivo_ = fileName;
    // Leftovers of earlier saves to this file are removed, and the result is kept.
    sobrasRemovidas_ = TvoGravacaoSegura::RemoverSobras(fileName);
    SetAlterada(false);
    return true;
}

void TProposta::DescartarCarga()
{
    // Nothing of a file read halfway may be saved over another one.
    carregando = false;
    calcularTotaisLotes = true;
    exigeQuadroSocietario = false;
    previewSalvarComo = false;
    Esvaziar();
    carregada_ = false;
    arquivo_.clear();
    incompleto_.clear();
    SetAlterada(false);
}

void TProposta::PostarPendentes()
{
    // CheckBrowseMode posts the pending edits of each table, running their validations.
    for (TDataSet* tabela : {&mdHeader, &mdLotes, &mdProdutos, &fornecedor.mdQuadroSocietario})
        tabela->CheckBrowseMode();
}

bool TProposta::ConferirAntesDeGravar()
{
    // Cleared first, so a refusal from an earlier save is not left behind.
    itemRecusado_.reset();
    if (!carregada_) {
        MsgAviso(QStringLiteral("Abra um arquivo de licitação antes de gravar a proposta."));
        return false;
    }
    TDataSet& fornecedorTabela = fornecedor.mdFornecedor;
    if (fornecedorTabela.IsEmpty() && fornecedorTabela.State() != TDataSetState::dsInsert) {
        MsgAviso(QStringLiteral("Antes de gravar a proposta, informe os dados do Fornecedor."));
        return false;
    }
    // Editing and posting the supplier row forces its validations to run with validacaoAtiva on.
    fornecedor.validacaoAtiva = true;
    fornecedorTabela.Edit();
    fornecedorTabela.Post();

    const QString flagValidade = mdHeader.FieldByName(QStringLiteral("FLAGVALIDADEPROPOSTA")).AsString();
    // A header flag of "2" makes the validity required; any other value leaves it optional.
    if (CampoVazio(&fornecedorTabela.FieldByName(QStringLiteral("VALIDADEPROPOSTA")))
        && flagValidade == QLatin1String("2")) {
        MsgAviso(QStringLiteral("Para gravar, é necessário informar a validade da proposta."));
        return false;
    }
    const QString flagPrazo = mdHeader.FieldByName(QStringLiteral("FLAGPRAZOENTREGA")).AsString();
    if ((CampoVazio(&fornecedorTabela.FieldByName(QStringLiteral("PRAZOENTREGA")))
         || CampoVazio(&fornecedorTabela.FieldByName(QStringLiteral("UNIDADEPRAZOENTREGA"))))
        && flagPrazo == QLatin1String("2")) {
        MsgAviso(QStringLiteral("Para gravar, é necessário informar o prazo de entrega/execução."));
        return false;
    }
    // The partners' table and the representative are required only when the file asked for them
    // and the supplier's person type is "2".
    if (exigeQuadroSocietario
        && fornecedorTabela.FieldByName(QStringLiteral("TIPOPESSOAFORNECEDOR")).AsString() == QLatin1String("2")) {
        if (fornecedor.mdQuadroSocietario.IsEmpty()) {
            MsgAviso(QStringLiteral("Para gravar, é necessário informar o Quadro Societário."));
            return false;
        }
        if (CampoVazio(&fornecedorTabela.FieldByName(QStringLiteral("CPFREPRESENTANTE")))) {
            MsgAviso(QStringLiteral("Para gravar, é necessário informar o Representante."));
            return false;
        }
    }
    // Returns true when a priced item lacks a required registry or CNPJ; it has already warned the
    // user and kept the item in itemRecusado_.
    if (ValidarRegistroAnvisaCnpj())
        return false;
    // What the file will hold is settled before anything is written: pending
    // rows pass their checks now, and the determination mode must read as a
    // number for the lots warning.
    PostarPendentes();
    mdHeader.First();
    if (!mdHeader.IsEmpty()) {
        const TField& apuracao = mdHeader.FieldByName(QStringLiteral("CODTIPOAPURACAO"));
        try {
            // AsInteger is called only to test the conversion; the Exception thrown instead is
            // shown by MostrandoRecusa.
            apuracao.AsInteger();
        } catch (const EConvertError&) {
            throw Exception(QStringLiteral("O tipo da apuração do arquivo da licitação (\"%1\") não é um número.")
                                .arg(apuracao.AsString()));
        }
    }
    return true;
}

bool TProposta::Verificar()
{
    const bool conferida = MostrandoRecusa([this] {
        if (!ConferirAntesDeGravar())
            return false;
        // Runs only after every save check has passed, and only warns: it never refuses.
        VerificarLotesSemPreco();
        return true;
    });
    // Findings of their own: listed also where a check of the save stopped
    // first.
    const bool documentosValidos = AvisarDocumentosInvalidos();
    return conferida && documentosValidos;
}

bool TProposta::AvisarDocumentosInvalidos() const
{
    // A file of many items may repeat one wrong number everywhere: the first
    // ones say what to mend.
    constexpr qsizetype kListados = 20;
    const QStringList invalidos = DocumentosInvalidos(fornecedor, mdProdutos);
    if (invalidos.isEmpty())
        return true;
    QString mensagem = QStringLiteral("Números de CPF ou CNPJ com dígito verificador inválido:\n")
                       + invalidos.first(std::min(kListados, invalidos.size())).join(QLatin1Char('\n'));
    if (invalidos.size() > kListados)
        mensagem += QStringLiteral("\n... e mais %1.").arg(invalidos.size() - kListados);
    MsgAviso(mensagem);
    return false;
}

bool TProposta::Gravar(const QString& fileName)
{
    if (!MostrandoRecusa([this] { return ConferirAntesDeGravar(); }))
        return false;
    // Asks only when saving over the very file that was loaded cut short.
    const bool sobreIncompleto = !incompleto_.isEmpty() && MesmoArquivo(fileName, arquivo_);
    if (sobreIncompleto && !MsgConfirmacao(incompleto_ + QStringLiteral("\nDeseja gravar a proposta sobre ele assim mesmo?")))
        return false;

    TvoGravacaoSegura gravacao(fileName);
    try {
        // The file is written through the safe save's stream, and Concluir runs only after the
        // file has closed without an error.
        TvoTextFile arquivo(gravacao.Abrir(), fileName);
        TEscritorProposta(*this).Escrever(arquivo);
        arquivo.Close();
        gravacao.Concluir();
    } catch (const std::exception& e) {
        // An Exception gives its own message, and any other std::exception gives what(); the safe
        // save's situation is added to both.
        const auto* erro = dynamic_cast<const Exception*>(&e);
        MsgAviso(QStringLiteral("Não foi possível gravar a proposta em %1.\n%2\n%3")
                     .arg(fileName, erro ? erro->Message() : QString::fromUtf8(e.what()),
                          TvoGravacaoSegura::DescreverSituacao(gravacao.Situacao())));
        return false;
    }
    // Once saved over, the file holds what the proposal holds, so it is no longer reported as cut
    // short.
    if (sobreIncompleto)
        incompleto_.clear();
    MsgAviso(QStringLiteral("Proposta gravada em ") + fileName + QStringLiteral(" !!!"));
    SetAlterada(false);
    return true;
}

bool TProposta::ValidarRegistroAnvisaCnpj()
{
    const TField& registro = mdProdutos.FieldByName(QStringLiteral("REGISTROANVISA"));
    const TField& exigeRegistro = mdProdutos.FieldByName(QStringLiteral("FLAGEXIGEREGISTROANVISA"));
    const TField& cnpj = mdProdutos.FieldByName(QStringLiteral("CNPJFABRICANTE"));
    const TField& exigeCnpj = mdProdutos.FieldByName(QStringLiteral("FLAGEXIGECNPJFABRICANTE"));
    const TField& preco = mdProdutos.FieldByName(QStringLiteral("PRECOUNITARIO"));
    const TField& lote = mdProdutos.FieldByName(QStringLiteral("CODLOTE"));
    const auto vazio = [this](int row, const TField& campo) { return TextoEmBranco(mdProdutos.Column(campo), row); };
    const auto exige = [this](int row, const TField& campo) { return MarcadoComUm(mdProdutos.Column(campo), row); };

    itemRecusado_.reset();
    // Every item is posted: the walk reads the stored values of every lot.
    mdProdutos.CheckBrowseMode();
    QString mensagem;
    // The loop stops at the first item found lacking. Only items with a price above zero are
    // checked, and the registry is checked before the CNPJ.
    for (int position = 0; position < mdProdutos.UnfilteredCount() && mensagem.isEmpty(); ++position) {
        const int row = mdProdutos.UnfilteredRowAt(position);
        if (!(mdProdutos.Column(preco).Number(row) > 0))
            continue;
        const TField* vazioExigido = nullptr;
        if (vazio(row, registro) && exige(row, exigeRegistro)) {
            vazioExigido = &registro;
            mensagem = QStringLiteral("Por favor, preencha o campo \"Registro Anvisa\", que é obrigatório para os itens destacados em amarelo.");
        } else if (vazio(row, cnpj) && exige(row, exigeCnpj)) {
            vazioExigido = &cnpj;
            mensagem = QStringLiteral("Por favor, preencha o campo \"CNPJ Fabricante\", que é obrigatório para os itens destacados em amarelo.");
        }
        // Keeps the lot, the row and the field of the refused item.
        if (vazioExigido)
            itemRecusado_ = TItemRecusado{static_cast<int>(mdProdutos.Column(lote).Number(row)),
                                          mdProdutos.UnfilteredBookmarkAt(position), vazioExigido->FieldName()};
    }
    if (mensagem.isEmpty())
        return false;
    MsgAviso(mensagem);
    return true;
}

void TProposta::VerificarLotesSemPreco()
{
    lotesSemPreco.Clear();
    lotesSemPrecoVistos_.clear();
    mdHeader.First();
    // Only determination modes 1 and 2 (by lot) look for lots with unpriced items.
    const int apuracao = mdHeader.FieldByName(QStringLiteral("CODTIPOAPURACAO")).AsInteger();
    if (apuracao != 1 && apuracao != 2)
        return;
    const TField& lote = mdProdutos.FieldByName(QStringLiteral("CODLOTE"));
    const TField& preco = mdProdutos.FieldByName(QStringLiteral("PRECOUNITARIO"));
    mdProdutos.CheckBrowseMode();
    for (int position = 0; position < mdProdutos.UnfilteredCount(); ++position) {
        const int row = mdProdutos.UnfilteredRowAt(position);
        // A price of zero or less counts as missing, and flags the item's lot.
        if (mdProdutos.Column(preco).Number(row) <= 0)
            AdicionarLoteSemPreco(static_cast<int>(mdProdutos.Column(lote).Number(row)));
    }
    if (lotesSemPreco.Count() > 0)
        MsgAviso(QStringLiteral("No(s) lote(s) ") + ListarLotesSemPreco()
                 + QStringLiteral(" está faltando informação de preço em algum item. Caso o lote não tenha a "
                                  "cotação em todos os itens, o fornecedor ficará inabilitado a participar dos "
                                  "lances neste lote."));
}

void TProposta::AdicionarLoteSemPreco(int codLote)
{
    // The set skips lots already added, so each lot is listed once, in the order it was first
    // found.
    if (lotesSemPrecoVistos_.insert(codLote).second)
        lotesSemPreco.Add({codLote});
}

QString TProposta::ListarLotesSemPreco() const
{
    QStringList lotes;
    for (const TvoLoteSemPreco& lote : lotesSemPreco)
        lotes << QString::number(lote.CodLote);
    return lotes.join(QStringLiteral(", "));
}
