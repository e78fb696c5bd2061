/*
 * Builds the printed proposal as bands laid over the proposal's header, product and supplier
 * tables, and runs its production. The constructor defines a page header with the supplier's data
 * and a lot header. It also defines an item band with a child for descriptions, lot and proposal
 * totals with the total in words, the validity, delivery and signature children, and a page
 * footer. Elements whose text is composed get AoImprimir hooks bound to the member methods below.
 * Bands get AntesDeImprimir conditions that, when SomenteItensCotados is set, skip unpriced items
 * and lots with no priced item. Produzir records the priced lots before the producer runs, and
 * LugarDaMarcaDeAssinatura later finds room on the last page for a signature mark.
 */
#include "TrelPropos.h"

#include "Brancos.h"
#include "Conversions.h"
#include "TProposta.h"
#include "ValorPorExtenso.h"
#include "Versao.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

// Fill behind the lot and proposal totals.
constexpr TCorRgb kCinzaClaro = 0xE1E1E1;
// Start of the footer text; QRLabel33Print appends " - " and the version to it.
const QString kNomePrograma = QStringLiteral("Proposta");

using A = TAlinhamento;

// The supplier's signature line at the end of the proposal, with its name
// and CNPJ under it, in the band's millimetres.
constexpr float kTopoLinhaAssinatura = 1.9F;
// Both DefinirTotais, when laying out the signature line, and LugarDaMarcaDeAssinatura, when
// finding it on the page, read these values; changing one here moves both.
constexpr float kEsquerdaAssinatura = 77.5F;
constexpr float kLarguraAssinatura = 124.9F;
// Top of the CNPJ under the line. Together with the line's 1.9, it gives the 5.5 mm gap used to
// reach below the CNPJ.
constexpr float kTopoCnpjAssinatura = 7.4F;
// A signature's mark: one or two lines of 7-point text.
constexpr float kAlturaMarca = 6.0F;
// Space kept between the mark and the line or text next to it.
constexpr float kFolga = 0.5F;

// One line of a layout table: where an element sits in its band and what it
// prints, a fixed text or a field of the supplier table.
struct Posicao {
    // Topo, esquerda and largura are millimetres from the band's top-left corner.
    float topo;
    float esquerda;
    float largura;  // 0 for an element that grows from its left edge
    A alinhamento;
    float pontos;
    bool negrito;
    const char* texto;  // UTF-8
    // Each row sets exactly one of texto and campo. A set campo makes a field element; otherwise
    // texto becomes a label.
    const char* campo;  // of mdFornecedor
    // Lets the element widen to fit its text; every row whose largura is 0 sets it.
    bool cresce = false;
};

// Page header: the supplier's registration, below the procurement.
const Posicao kCabecalho[] = {
    {19.3F, 10.6F, 0, A::Esquerda, 8, false, nullptr, "CNPJ", true},
    {19.3F, 41.3F, 20.4F, A::Direita, 8, true, "Fornecedor :", nullptr},
    {19.3F, 63.5F, 120.9F, A::Esquerda, 8, false, nullptr, "NOME"},
    {19.3F, 186.3F, 0, A::Esquerda, 8, true, "E-mail:", nullptr, true},
    {19.3F, 197.1F, 63.0F, A::Esquerda, 8, false, nullptr, "EMAIL"},
    {23.8F, 0.3F, 16.4F, A::Esquerda, 8, true, "Endereço :", nullptr},
    {23.8F, 173.3F, 14.3F, A::Esquerda, 8, true, "Telefone:", nullptr},
    {23.8F, 188.4F, 21.4F, A::Esquerda, 8, false, nullptr, "TELEFONE"},
    {23.8F, 211.9F, 6.1F, A::Esquerda, 8, true, "Fax:", nullptr},
    {23.8F, 218.8F, 21.4F, A::Esquerda, 8, false, nullptr, "FAX"},
    {23.8F, 242.1F, 11.6F, A::Direita, 8, true, "Celular:", nullptr},
    {23.8F, 254.5F, 21.4F, A::Esquerda, 8, false, nullptr, "CELULAR"},
    {28.3F, 0.3F, 27.8F, A::Esquerda, 8, true, "Inscrição Estadual:", nullptr},
    {28.3F, 28.6F, 50.0F, A::Esquerda, 8, false, nullptr, "INSCRICAOESTADUAL"},
    {28.3F, 105.3F, 14.8F, A::Esquerda, 8, true, "Contador:", nullptr},
    {28.3F, 120.7F, 79.6F, A::Esquerda, 8, false, nullptr, "NOMECONTADOR"},
    {28.3F, 225.4F, 28.3F, A::Direita, 8, true, "Telefone contador:", nullptr},
    {28.3F, 254.5F, 21.4F, A::Esquerda, 8, false, nullptr, "TELEFONECONTADOR"},
    {32.8F, 0.3F, 23.0F, A::Esquerda, 8, true, "Representante:", nullptr},
    {32.8F, 24.3F, 78.6F, A::Esquerda, 8, false, nullptr, "NOMEREPRESENTANTE"},
    {32.8F, 105.0F, 7.1F, A::Esquerda, 8, true, "CPF:", nullptr},
    {32.8F, 113.0F, 22.5F, A::Esquerda, 8, false, nullptr, "CPFREPRESENTANTE"},
    {32.8F, 162.2F, 5.6F, A::Esquerda, 8, true, "RG:", nullptr},
    {32.8F, 168.5F, 22.5F, A::Esquerda, 8, false, nullptr, "RGREPRESENTANTE"},
    {37.3F, 0.3F, 37.6F, A::Esquerda, 8, true, "Endereço representante:", nullptr},
    {37.3F, 217.0F, 36.8F, A::Direita, 8, true, "Telefone representante:", nullptr},
    {37.3F, 254.5F, 21.4F, A::Esquerda, 8, false, nullptr, "TELEFONEREPRESENTANTE"},
    {41.8F, 0.3F, 0, A::Esquerda, 8, true, "E-mail representante:", nullptr, true},
    {41.8F, 33.3F, 106.6F, A::Esquerda, 8, false, nullptr, "EMAILREPRESENTANTE"},
    {46.3F, 0.3F, 0, A::Esquerda, 8, true, "Banco:", nullptr, true},
    {46.3F, 78.1F, 0, A::Esquerda, 8, true, "Agência:", nullptr, true},
    {46.3F, 168.3F, 0, A::Esquerda, 8, true, "Conta:", nullptr, true},
    {46.3F, 228.3F, 0, A::Direita, 8, true, "Data de abertura:", nullptr, true},
    {46.3F, 254.5F, 20.9F, A::Esquerda, 8, false, nullptr, "DATAABERTURACONTA"},
};

// A column of the items: its caption in the lot header, its value in the
// item row, with one alignment. The product and its unit wrap and grow the
// row, since a cut one would state another product.
struct Coluna {
    const char* titulo;
    // The caption and the value may start at slightly different offsets, for example 11.6 and 11.9
    // for the description.
    float esquerdaTitulo;
    float larguraTitulo;
    const char* campo;  // of mdProdutos
    float esquerdaValor;
    float larguraValor;
    A alinhamento;
    // Lets the value grow downwards; only the product name and unit set it.
    bool estica = false;
};

// Each row adds one caption to the lot header and one field to the item band, in this order.
const Coluna kColunas[] = {
    {"Nº Item", 0.3F, 10.1F, "ITEM", 0.3F, 8.5F, A::Direita},
    {"Descrição do Produto / Serviço", 11.6F, 92.6F, "NOMEPRODUTO", 11.9F, 92.6F, A::Esquerda, true},
    {"Qtde.", 105.8F, 11.6F, "QTDE", 105.8F, 11.6F, A::Direita},
    {"Unid.", 122.2F, 7.4F, "UNIDADE", 122.2F, 7.1F, A::Esquerda, true},
    {"Preço Máximo", 133.3F, 22.2F, "PRECOMAXIMO", 133.3F, 22.2F, A::Direita},
    {"Marca", 157.2F, 38.4F, "MARCA", 157.2F, 38.4F, A::Esquerda},
    {"Modelo", 197.1F, 29.4F, "MODELO", 197.1F, 29.1F, A::Esquerda},
    {"Preço Unitário", 228.1F, 22.2F, "PRECOUNITARIO", 228.1F, 22.2F, A::Direita},
    {"Preço Total", 255.1F, 22.2F, "TOTAL", 255.1F, 22.2F, A::Direita},
};

// Sets the look properties and returns the same element, so a call can go straight on to setting
// AoImprimir or fundo.
TElemento& Formatar(TElemento& elemento, A alinhamento, float pontos, bool negrito, bool cresce = false)
{
    elemento.alinhamento = alinhamento;
    elemento.pontos = pontos;
    elemento.negrito = negrito;
    elemento.cresce = cresce;
    return elemento;
}

QString Trim(const QString& texto)
{
    // Copies the trimmed view from TrimBrancos into an owned QString.
    return TrimBrancos(texto).toString();
}

// Characters one to five, "-", characters six to eight.
QString CepFormatado(const QString& cep)
{
    // For example, "01310100" gives "01310-100". A shorter text gives a shorter result; a
    // five-character one ends with a bare "-".
    return cep.left(5) + u'-' + cep.mid(5, 3);
}

QString Plural(int numero, const char* singular, const char* plural, int limiteSingular)
{
    // The singular covers every number up to limiteSingular. With a limit of 1, both 0 and 1 are
    // singular: "0 dia", "1 dia", "2 dias".
    return QString::fromUtf8(numero <= limiteSingular ? singular : plural);
}

} // namespace

// The field references are looked up once and kept for every row of the run.
TrelPropos::TrelPropos(TProposta& proposta)
    : proposta_(proposta),
      mdHeader_(proposta.mdHeader),
      mdProdutos_(proposta.mdProdutos),
      mdFornecedor_(proposta.fornecedor.mdFornecedor),
      precoUnitario_(mdProdutos_.FieldByName(QStringLiteral("PRECOUNITARIO"))),
      codLote_(mdProdutos_.FieldByName(QStringLiteral("CODLOTE"))),
      descricao_(mdProdutos_.FieldByName(QStringLiteral("DESCRICAO"))),
      descricaoComplementar_(mdProdutos_.FieldByName(QStringLiteral("DESCRICAOCOMPLEMENTAR")))
{
    // The product table is the master: the item band repeats once per product row.
    QuickRep1.titulo = kTitulo;
    QuickRep1.mestre = &mdProdutos_;
    DefinirCabecalho();
    DefinirLote();
    DefinirTotais();
    DefinirRodape();
}

void TrelPropos::DefinirCabecalho()
{
    // 51.1 mm tall; the positions below are millimetres inside it.
    TBanda& banda = QuickRep1.AdicionarBanda(TTipoBanda::CabecalhoPagina, QStringLiteral("qrbCabecalho"), 51.1F);
    qrbCabecalho = &banda;
    // Wraps a const member that rewrites the printed text into the callable that AoImprimir
    // expects.
    const auto hook = [this](void (TrelPropos::*regra)(QString&) const) {
        return [this, regra](QString& texto) { (this->*regra)(texto); };
    };
    const auto fornecedor = [this](const char* nome) -> const TField& {
        return mdFornecedor_.FieldByName(QString::fromLatin1(nome));
    };

    // The entity's name, centred across the full 276.2 mm width.
    Formatar(banda.Campo(0.5F, 0.3F, 276.2F, mdHeader_.FieldByName(QStringLiteral("NOMEENTIDADE"))), A::Centro, 10,
             true);
    TElemento& pagina = Formatar(banda.Adicionar(TElemento::Tipo::NumeroPagina, 2.1F, 261.7F, 15.1F), A::Direita, 6,
                                 false, true);
    pagina.texto = QStringLiteral("Página: ");
    // An empty label whose text lbLicitacaoPrint builds at print time.
    Formatar(banda.Rotulo(6.1F, 0.3F, 276.2F, QString()), A::Centro, 10, true).AoImprimir =
        hook(&TrelPropos::lbLicitacaoPrint);
    Formatar(banda.Rotulo(11.6F, 0.3F, 276.2F, kTitulo), A::Centro, 12, true);
    // The caption in front of the supplier's number; QRLabel13Print chooses "CPF: " or "CNPJ: ".
    Formatar(banda.Rotulo(19.3F, 0.3F, 9.5F, QString()), A::Esquerda, 8, true).AoImprimir =
        hook(&TrelPropos::QRLabel13Print);

    for (const Posicao& p : kCabecalho) {
        // Fields are looked up by the row's name when the band is laid out, so an unknown name
        // fails at construction rather than at print.
        TElemento& elemento = p.campo ? banda.Campo(p.topo, p.esquerda, p.largura, fornecedor(p.campo))
                                      : banda.Rotulo(p.topo, p.esquerda, p.largura, QString::fromUtf8(p.texto));
        Formatar(elemento, p.alinhamento, p.pontos, p.negrito, p.cresce);
    }
    // Address and bank fields whose rule appends to the field's own value when it prints.
    const auto composto = [&](float topo, float esquerda, float largura, const char* campo,
                              void (TrelPropos::*regra)(QString&) const) {
        Formatar(banda.Campo(topo, esquerda, largura, fornecedor(campo)), A::Esquerda, 8, false).AoImprimir =
            hook(regra);
    };
    composto(23.8F, 18.0F, 153.7F, "ENDERECO", &TrelPropos::QRDBText16Print);
    composto(37.3F, 39.2F, 174.9F, "ENDERECOREPRESENTANTE", &TrelPropos::QRDBText29Print);
    composto(46.3F, 91.8F, 71.4F, "AGENCIA", &TrelPropos::QRDBText32Print);
    composto(46.3F, 179.4F, 30.4F, "CONTA", &TrelPropos::QRDBText33Print);
    // A label rather than a field, because the printed text is the bank name looked up from the
    // code.
    Formatar(banda.Rotulo(46.3F, 10.8F, 64.6F, QString()), A::Esquerda, 8, false).AoImprimir =
        hook(&TrelPropos::qrlBancoPrint);
    banda.Linha(31.5F, 0.0F, 276.2F, 2.1F);

    // A 5 mm child of the page header, printed after it only when ChildBand3BeforePrint says the
    // supplier is a small business.
    ChildBand3 = &QuickRep1.AdicionarFilha(banda, QStringLiteral("ChildBand3"), 5.0F);
    ChildBand3->linhaNoTopo = true;
    Formatar(ChildBand3->Rotulo(0.5F, 0.3F, 0,
                                QStringLiteral("Fornecedor enquadrado como microempresa ou empresa de pequeno porte "
                                               "(para obter os benefícios da lei complementar nº 123/2006).")),
             A::Esquerda, 8, true, true);
    // The condition is read again for each print, not fixed at layout time.
    ChildBand3->AntesDeImprimir = [this] { return ChildBand3BeforePrint(); };
}

void TrelPropos::DefinirLote()
{
    const auto produto = [this](const char* nome) -> const TField& {
        return mdProdutos_.FieldByName(QString::fromLatin1(nome));
    };
    // A group header keyed on CODLOTE, so a new lot's header prints when the code changes from one
    // product row to the next.
    TBanda& cabecalho = QuickRep1.AdicionarBanda(TTipoBanda::CabecalhoGrupo, QStringLiteral("qrpCabecalhoLote"), 8.7F);
    qrpCabecalhoLote = &cabecalho;
    cabecalho.campoGrupo = &produto("CODLOTE");
    // A silver bar 4 mm tall behind the lot caption. The elements on it share its silver fill so
    // the bar shows through.
    TElemento& barra = cabecalho.Adicionar(TElemento::Tipo::Retangulo, 0.0F, 0.3F, 277.5F);
    barra.altura = 4.0F;
    barra.cor = kPrata;
    barra.fundo = kPrata;
    const auto naBarra = [](TElemento& elemento, bool negrito) {
        // An element of width 0 grows, so NOMELOTE widens to fit its text.
        Formatar(elemento, A::Esquerda, 7, negrito, elemento.largura == 0).fundo = kPrata;
    };
    naBarra(cabecalho.Rotulo(0.3F, 0.5F, 8.2F, QStringLiteral("Lote :")), true);
    naBarra(cabecalho.Campo(0.3F, 9.8F, 9.3F, produto("CODLOTE")), false);
    naBarra(cabecalho.Campo(0.3F, 20.1F, 0, produto("NOMELOTE")), false);
    cabecalho.Linha(7.7F, 0.3F, 277.5F, 1.3F);
    cabecalho.AntesDeImprimir = [this] { return qrpCabecalhoLoteBeforePrint(); };

    TBanda& detalhe = QuickRep1.AdicionarBanda(TTipoBanda::Detalhe, QStringLiteral("qrbDetalheLote"), 3.7F);
    qrbDetalheLote = &detalhe;
    // Each column adds its caption and its value in the same pass, which keeps the header and the
    // item row aligned.
    for (const Coluna& coluna : kColunas) {
        Formatar(cabecalho.Rotulo(4.8F, coluna.esquerdaTitulo, coluna.larguraTitulo, QString::fromUtf8(coluna.titulo)),
                 coluna.alinhamento, 7, true);
        TElemento& valor = Formatar(detalhe.Campo(0.0F, coluna.esquerdaValor, coluna.larguraValor,
                                                  produto(coluna.campo)),
                                    coluna.alinhamento, 7, false);
        // 3.4 mm inside the 3.7 mm item band.
        valor.altura = 3.4F;
        valor.estica = coluna.estica;
    }
    // Also fills the description memo, so it must run before the child band prints.
    detalhe.AntesDeImprimir = [this] { return qrbDetalheLoteBeforePrint(); };
    // An item's description never starts a page without its item.
    detalhe.manterComFilhas = true;

    // A child under each item that holds the description memo, filled per row by
    // qrbDetalheLoteBeforePrint.
    cbDescricao = &QuickRep1.AdicionarFilha(detalhe, QStringLiteral("cbDescricao"), 4.2F);
    // Starts at the description column's 11.9 mm, so the text sits under the product name.
    qrmDescricao = &Formatar(cbDescricao->Adicionar(TElemento::Tipo::Memo, 0.0F, 11.9F, 107.4F), A::Esquerda, 7, false);
    qrmDescricao->altura = 4.0F;
    qrmDescricao->estica = true;
    cbDescricao->AntesDeImprimir = [this] { return cbDescricaoBeforePrint(); };
}

void TrelPropos::DefinirTotais()
{
    const TField& total = mdProdutos_.FieldByName(QStringLiteral("TOTAL"));
    // A right-aligned caption and a running sum of TOTAL at 255.1 mm, the same column as the item
    // totals above it.
    const auto soma = [&](TBanda& banda, float topo, float esquerdaRotulo, const char* rotulo, bool zerar) {
        Formatar(banda.Rotulo(topo, esquerdaRotulo, 33.3F, QString::fromUtf8(rotulo)), A::Direita, 7, true);
        TElemento& valor = Formatar(banda.Adicionar(TElemento::Tipo::Soma, topo, 255.1F, 22.2F), A::Direita, 7, true);
        valor.campo = &total;
        valor.mascara = QStringLiteral("###,##0.00");
        valor.fundo = kCinzaClaro;
        // When zerar is true the sum resets after printing, so each lot footer shows only its own
        // lot; the summary passes false and shows the whole proposal.
        valor.zerarAposImprimir = zerar;
    };
    qrbRodapeLote = &QuickRep1.AdicionarBanda(TTipoBanda::RodapeGrupo, QStringLiteral("qrbRodapeLote"), 5.0F);
    soma(*qrbRodapeLote, 0.5F, 219.3F, "PREÇO TOTAL DO LOTE :", true);
    qrbSumario = &QuickRep1.AdicionarBanda(TTipoBanda::Sumario, QStringLiteral("qrbSumario"), 9.0F);
    soma(*qrbSumario, 1.1F, 219.1F, "TOTAL DA PROPOSTA :", false);
    // Notices ask for the global value in figures and in words; the words
    // come from the same sum the figure prints.
    TElemento& extenso = Formatar(qrbSumario->Adicionar(TElemento::Tipo::Soma, 5.0F, 0.3F, 277.0F), A::Direita, 7, false);
    extenso.campo = &total;
    // "0.00" prints the sum without thousands grouping, so StrToFloat can read it back. For
    // example, 1234.5 prints as "1234.50" and then becomes words.
    extenso.mascara = QStringLiteral("0.00");
    extenso.altura = 3.4F;
    extenso.estica = true;
    // The figure's text is replaced by its words in parentheses.
    extenso.AoImprimir = [](QString& texto) { texto = u'(' + ValorPorExtenso(StrToFloat(texto)) + u')'; };

    const auto fornecedor = [this](const char* nome) -> const TField& {
        return mdFornecedor_.FieldByName(QString::fromLatin1(nome));
    };
    // Follows the summary with the validity and delivery lines, each growing to fit its text.
    ChildBand1 = &QuickRep1.AdicionarFilha(*qrbSumario, QStringLiteral("ChildBand1"), 10.3F);
    Formatar(ChildBand1->Campo(1.1F, 2.1F, 0, fornecedor("VALIDADEPROPOSTA")), A::Esquerda, 8, false, true)
        .AoImprimir = [this](QString& texto) { QRDBText17Print(texto); };
    Formatar(ChildBand1->Campo(5.6F, 2.1F, 0, fornecedor("PRAZOENTREGA")), A::Esquerda, 8, false, true).AoImprimir =
        [this](QString& texto) { QRDBText18Print(texto); };

    // The signature block, laid out with the same constants that LugarDaMarcaDeAssinatura searches
    // for.
    ChildBand2 = &QuickRep1.AdicionarFilha(*ChildBand1, QStringLiteral("ChildBand2"), 11.9F);
    ChildBand2->Linha(kTopoLinhaAssinatura, kEsquerdaAssinatura, kLarguraAssinatura, 1.3F);
    Formatar(ChildBand2->Campo(3.7F, kEsquerdaAssinatura, kLarguraAssinatura, fornecedor("NOME")), A::Centro, 8, false);
    // QRDBText10Print puts the document kind in front of the number.
    Formatar(ChildBand2->Campo(kTopoCnpjAssinatura, kEsquerdaAssinatura, kLarguraAssinatura, fornecedor("CNPJ")), A::Centro, 8,
             false)
        .AoImprimir =
        [this](QString& texto) { QRDBText10Print(texto); };
}

void TrelPropos::DefinirRodape()
{
    // A ruled footer, with lines drawn above and below it.
    qrpRodapePagina = &QuickRep1.AdicionarBanda(TTipoBanda::RodapePagina, QStringLiteral("qrpRodapePagina"), 3.7F);
    qrpRodapePagina->linhaNoTopo = true;
    qrpRodapePagina->linhaNaBase = true;
    Formatar(qrpRodapePagina->Rotulo(0.5F, 0.3F, 0, kNomePrograma), A::Esquerda, 6, false, true).AoImprimir =
        [this](QString& texto) { QRLabel33Print(texto); };
    // Spans the usable width and is right-aligned, so the date and time sit at the right while the
    // program name sits at the left.
    TElemento& quando = Formatar(qrpRodapePagina->Adicionar(TElemento::Tipo::DataHora, 0.5F, 0, QuickRep1.LarguraUtil()),
                                 A::Direita, 6, false, true);
    quando.fundo = kSemCor;
}

bool TrelPropos::Produzir(const std::function<void(TPagina&&)>& receber)
{
    // Lives for the whole call, so both the lot pass and the production run while it exists.
    const TProdutosSemFiltro todos(proposta_);
    // Must come before production, because lot headers call LotePossuiItemCotado as they print.
    ConhecerLotesCotados();
    return produtor_.Produzir(receber);
}

// One pass before the run answers every lot header's question.
void TrelPropos::ConhecerLotesCotados()
{
    // Cleared first so that a second run does not keep lots from the first.
    lotesCotados_.clear();
    // Reads stored values by position, so the report's current row is not moved. A lot counts as
    // priced when any of its items has a unit price above zero.
    for (int posicao = 0; posicao < mdProdutos_.RecordCount(); ++posicao)
        if (mdProdutos_.StoredValueAt(posicao, precoUnitario_).toDouble() > 0)
            lotesCotados_.insert(mdProdutos_.StoredValueAt(posicao, codLote_).toInt());
}

TFolha TrelPropos::Folha() const
{
    TFolha folha;
    folha.titulo = QuickRep1.titulo;
    folha.largura = QuickRep1.larguraPapel;
    folha.altura = QuickRep1.alturaPapel;
    return folha;
}

bool TrelPropos::PermiteSalvar() const
{
    return proposta_.previewSalvarComo;
}

QString TrelPropos::Pasta() const
{
    // Empty when the proposal has no file yet; otherwise the folder that holds the file.
    return proposta_.Arquivo().isEmpty() ? QString() : QFileInfo(proposta_.Arquivo()).absolutePath();
}

std::optional<QRectF> TrelPropos::LugarDaMarcaDeAssinatura(const TPagina& ultima)
{
    const TDefinicaoRelatorio padrao;
    // Page items are placed relative to the page, so the line's x is the default left margin plus
    // 77.5.
    const float esquerda = padrao.margemEsquerda + kEsquerdaAssinatura;
    // A tolerance of 0.05 mm absorbs rounding in the stored positions.
    const auto perto = [](float a, float b) { return std::abs(a - b) < 0.05F; };
    const auto horizontal = [](const TItemPagina& item) { return item.tipo == TItemPagina::Tipo::Linha && item.altura == 0; };
    const TItemPagina* linha = nullptr;
    // The last matching line on the page wins.
    for (const TItemPagina& item : ultima.itens) {
        if (horizontal(item) && perto(item.x, esquerda) && perto(item.largura, kLarguraAssinatura))
            linha = &item;
    }
    if (!linha)
        return std::nullopt;
    // The footer's line spans the whole width: what is under the signature
    // line must end above it.
    float rodape = std::numeric_limits<float>::max();
    for (const TItemPagina& item : ultima.itens) {
        // Only horizontal lines wider than the signature and below it count; the nearest of them
        // limits the space.
        if (horizontal(item) && item.largura > kLarguraAssinatura && item.y > linha->y)
            rodape = std::min(rodape, item.y);
    }
    // Below the CNPJ: line y + (7.4 − 1.9) + 3.5 + 0.5, that is y + 9.5. For example, a line at
    // 150 puts the mark's top at 159.5 and its bottom at 165.5.
    const float abaixo = linha->y + (kTopoCnpjAssinatura - kTopoLinhaAssinatura) + 3.5F + kFolga;
    // If that would cross the footer line, the mark goes above the signature line instead, at y −
    // 6 − 0.5; for a line at 150 that is 143.5.
    const float topo = abaixo + kAlturaMarca <= rodape ? abaixo : linha->y - kAlturaMarca - kFolga;
    return QRectF(esquerda, topo, kLarguraAssinatura, kAlturaMarca);
}

// Valid only after ConhecerLotesCotados has run for the current data.
bool TrelPropos::LotePossuiItemCotado(int codLote) const
{
    return lotesCotados_.contains(codLote);
}

// ---- composed texts ----

void TrelPropos::lbLicitacaoPrint(QString& texto) const
{
    // For example, type T, code 12 and exercise E give "T  12/E", with two spaces before the code.
    texto = mdHeader_.FieldByName(QStringLiteral("DESCTIPOLICITACAO")).AsString() + QStringLiteral("  ")
            + mdHeader_.FieldByName(QStringLiteral("CODLICITACAO")).AsString() + u'/'
            + mdHeader_.FieldByName(QStringLiteral("EXERCICIO")).AsString();
}

QString TrelPropos::PrefixoDocumento() const
{
    // A "1" in TIPOPESSOAFORNECEDOR selects CPF; any other value, including an empty one, selects
    // CNPJ.
    return mdFornecedor_.FieldByName(QStringLiteral("TIPOPESSOAFORNECEDOR")).AsString() == QLatin1String("1")
               ? QStringLiteral("CPF: ")
               : QStringLiteral("CNPJ: ");
}

void TrelPropos::QRLabel13Print(QString& texto) const
{
    texto = PrefixoDocumento();
}

void TrelPropos::QRDBText16Print(QString& texto) const
{
    // Appends to the ENDERECO text the element already holds. Each part is skipped when null,
    // otherwise trimmed and preceded by its separator. For example, "Rua A", 10, null, "Centro",
    // "Recife", "PE", "50000000" give "Rua A 10 - Centro - Recife/PE - CEP 50000-000".
    const auto acrescentar = [&](const char* separador, const char* nome) {
        const TField& campo = mdFornecedor_.FieldByName(QString::fromLatin1(nome));
        if (!campo.IsNull())
            texto += QLatin1String(separador) + Trim(campo.AsString());
    };
    acrescentar(" ", "NUMERO");
    acrescentar(" ", "COMPLEMENTO");
    acrescentar(" - ", "BAIRRO");
    acrescentar(" - ", "CIDADE");
    acrescentar("/", "UF");
    const TField& cep = mdFornecedor_.FieldByName(QStringLiteral("CEP"));
    if (!cep.IsNull())
        texto += QStringLiteral(" - CEP ") + CepFormatado(cep.AsString());
}

void TrelPropos::QRDBText29Print(QString& texto) const
{
    // A separator only follows text, so the address never starts with one.
    const auto separar = [&](const char* separador) {
        // Tests the trimmed text, so a value that is only blanks so far still counts as empty.
        if (!TrimBrancos(texto).isEmpty())
            texto += QLatin1String(separador);
    };
    const auto acrescentar = [&](const char* separador, const char* nome) {
        const TField& campo = mdFornecedor_.FieldByName(QString::fromLatin1(nome));
        if (campo.IsNull())
            return;
        separar(separador);
        texto += Trim(campo.AsString());
    };
    // With only city and UF present this gives "Recife/PE", where QRDBText16Print would give " -
    // Recife/PE".
    acrescentar(" ", "NUMEROREPRESENTANTE");
    acrescentar(" ", "COMPLEMENTOREPRESENTANTE");
    acrescentar(" - ", "BAIRROREPRESENTANTE");
    acrescentar(" - ", "CIDADEREPRESENTANTE");
    acrescentar("/", "UFREPRESENTANTE");
    const TField& cep = mdFornecedor_.FieldByName(QStringLiteral("CEPREPRESENTANTE"));
    if (!cep.IsNull()) {
        separar(" - ");
        texto += QStringLiteral("CEP ") + CepFormatado(cep.AsString());
    }
}

void TrelPropos::qrlBancoPrint(QString& texto) const
{
    const TField& banco = mdFornecedor_.FieldByName(QStringLiteral("BANCO"));
    // Looked up through the supplier's repository. A null code, or one no bank has, leaves the
    // label empty.
    texto = banco.IsNull() ? QString() : proposta_.fornecedor.repositorio.NomeBanco(banco.AsString());
}

void TrelPropos::QRDBText32Print(QString& texto) const
{
    // Appended to the AGENCIA value without trimming. For example, agency "1234", digit "5" and
    // name "Centro" give "1234-5 - Centro".
    const auto acrescentar = [&](const char* separador, const char* nome) {
        const TField& campo = mdFornecedor_.FieldByName(QString::fromLatin1(nome));
        if (!campo.IsNull())
            texto += QLatin1String(separador) + campo.AsString();
    };
    acrescentar("-", "DIGITOAGENCIA");
    acrescentar(" - ", "NOMEAGENCIA");
    acrescentar(" - ", "CIDADEAGENCIA");
    acrescentar("/", "UFAGENCIA");
}

void TrelPropos::QRDBText33Print(QString& texto) const
{
    const TField& digito = mdFornecedor_.FieldByName(QStringLiteral("DIGITOCONTA"));
    // A null digit leaves the account number as it is, with no dash.
    if (!digito.IsNull())
        texto += QLatin1Char('-') + digito.AsString();
}

void TrelPropos::QRDBText17Print(QString& texto) const
{
    const TField& validade = mdFornecedor_.FieldByName(QStringLiteral("VALIDADEPROPOSTA"));
    // A null validity prints nothing rather than the field's own text.
    if (validade.IsNull()) {
        texto.clear();
        return;
    }
    const int dias = validade.AsInteger();
    // For example, 1 gives "Validade da proposta: 1 dia" and 30 gives "Validade da proposta: 30
    // dias".
    texto = QStringLiteral("Validade da proposta: ") + QString::number(dias) + Plural(dias, " dia", " dias", 1);
}

void TrelPropos::QRDBText18Print(QString& texto) const
{
    const TField& prazo = mdFornecedor_.FieldByName(QStringLiteral("PRAZOENTREGA"));
    if (prazo.IsNull()) {
        texto.clear();
        return;
    }
    const int numero = prazo.AsInteger();
    texto = QStringLiteral("Prazo de entrega: ") + QString::number(numero);
    const QString unidade = mdFornecedor_.FieldByName(QStringLiteral("UNIDADEPRAZOENTREGA")).AsString();
    // Any unit other than M or D leaves the bare number, for example "Prazo de entrega: 10".
    if (unidade == QLatin1String("M"))
        texto += Plural(numero, " mes", " meses", 1);
    else if (unidade == QLatin1String("D"))
        texto += Plural(numero, " dia", " dias", 1);
}

void TrelPropos::QRDBText10Print(QString& texto) const
{
    // Puts "CPF: " or "CNPJ: " in front of the number under the signature, by the same rule as the
    // page header.
    texto = PrefixoDocumento() + texto;
}

void TrelPropos::QRLabel33Print(QString& texto) const
{
    // Gives "Proposta - " followed by kTextoVersao.
    texto += QStringLiteral(" - ") + QString::fromUtf8(kTextoVersao);
}

// ---- print conditions ----

bool TrelPropos::ChildBand3BeforePrint() const
{
    // ChildBand3 prints only for a supplier with MICROPEQEMPRESA set.
    return mdFornecedor_.FieldByName(QStringLiteral("MICROPEQEMPRESA")).AsBoolean();
}

bool TrelPropos::ItemCotado() const
{
    // Reads the current product row, whereas ConhecerLotesCotados reads by position; both use a
    // price above zero as the test.
    return precoUnitario_.AsFloat() > 0;
}

bool TrelPropos::qrpCabecalhoLoteBeforePrint() const
{
    // With the filter off every lot header prints; with it on, only headers of lots found priced
    // before the run.
    return !SomenteItensCotados
           || LotePossuiItemCotado(codLote_.AsInteger());
}

bool TrelPropos::qrbDetalheLoteBeforePrint()
{
    // Rebuilt before every item row prints, so the memo never carries the previous item's lines.
    qrmDescricao->linhas.clear();
    for (const TField* campo : {&descricao_, &descricaoComplementar_}) {
        const QString texto = campo->AsString();
        // Empty parts are skipped; when both are empty the child band is disabled.
        if (!texto.isEmpty())
            qrmDescricao->linhas.append(texto);
    }
    cbDescricao->habilitada = !qrmDescricao->linhas.isEmpty();
    // The memo is filled even for a row that will be skipped; cbDescricaoBeforePrint repeats the
    // same test so that the skipped item's description is skipped too.
    return !SomenteItensCotados || ItemCotado();
}

bool TrelPropos::cbDescricaoBeforePrint() const
{
    // Must match qrbDetalheLoteBeforePrint's test, or a description would print without its item.
    return !SomenteItensCotados || ItemCotado();
}
