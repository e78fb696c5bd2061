/*
 * Finds, for the unpriced items of a proposal, the latest matching offer in the price history.
 * Casar tries three matches in turn, each only for the items the earlier ones left unmatched. They
 * are the same product code of the same entity, the same folded name, and a word-similarity search
 * over the history's distinct products, whose index Indice builds lazily. Ultimas fetches, for a
 * batch of products, the latest offer with the count and price range of all their offers. Sugerir
 * and HistoricoDoItem turn any failed query into erro_ through FalhaHistorico.
 */
#include "TSugestoesHistorico.h"

#include "NomeDobrado.h"
#include "OfertaDaConsulta.h"
#include "THistoricoPrecos.h"
#include "TIndiceSemelhanca.h"
#include "TProposta.h"
#include "TVigiaConexao.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

const QString kOrigem
    = QStringLiteral(" FROM historico_ofertas o JOIN historico_propostas p ON p.id = o.proposta WHERE ");
// Newest first; proposal, lot and item break ties on the same instant, so the same rows always
// come out in the same order.
const QString kMaisNovaPrimeiro = QStringLiteral("o.gravada_em DESC, o.proposta DESC, o.lote DESC, o.item DESC");
// How many products one query looks up: far below the bound parameters
// either engine takes.
constexpr qsizetype kChavesPorConsulta = 500;

// The history's text columns hold no NULL: an empty field is an empty text.
QString Texto(const QVariant& valor)
{
    const QString texto = valor.toString();
    return texto.isNull() ? QString(QLatin1String("")) : texto;
}

// A query the history refused; its text is for the user.
struct FalhaHistorico {
    QString motivo;
};

[[noreturn]] void Falhar(THistoricoPrecos& historico, const QSqlQuery& consulta)
{
    // Caught only in Sugerir and HistoricoDoItem, which report the reason through erro_.
    throw FalhaHistorico{
        QStringLiteral("O histórico de preços não pôde ser lido: %1.").arg(historico.Causa(consulta.lastError()))};
}

// A product of the history: its code (of one entity) or its folded name,
// and its unit.
QString Chave(const QString& valor, const QString& unidade)
{
    // The 0x1f separator keeps ("AB", "C") and ("A", "BC") apart.
    return valor + QChar(0x1f) + unidade;
}

bool PorCodigo(TTipoSugestao tipo)
{
    return tipo == TTipoSugestao::MesmoProduto;
}

// The column that names a product for a kind of match; the entity is one
// more condition for "mesmo produto".
QString Condicao(TTipoSugestao tipo)
{
    return PorCodigo(tipo) ? QStringLiteral("o.codigo") : QStringLiteral("o.nome_dobrado");
}

// The latest offer of each product named (codes of the entity, or folded
// names), keyed by the name and unit.
QHash<QString, TSugestaoHistorico> Ultimas(THistoricoPrecos& historico, TTipoSugestao tipo, const QStringList& valores,
                                          const QString& entidade)
{
    // One row per product: its latest offer, how many it has and their
    // price range, for a batch of products at a time. The offers are
    // counted on their own table; only the latest one meets its proposal.
    const QString produto = Condicao(tipo) + QStringLiteral(", o.unidade");
    // The four-argument arg fills %1 to %4 of the first string only, so the IN (%1) appended
    // afterwards survives for each batch's placeholders. ROW_NUMBER over each product, newest
    // first, leaves its latest offer at ordem 1; the outer join on proposal, lot and item then
    // brings that offer's own columns.
    const QString comando
        = QStringLiteral("SELECT %1, u.ofertas, u.menor, u.maior, u.chave FROM (SELECT o.proposta, o.lote, o.item, "
                         "COUNT(*) OVER (PARTITION BY %2) AS ofertas, MIN(o.preco) OVER (PARTITION BY %2) AS menor, "
                         "MAX(o.preco) OVER (PARTITION BY %2) AS maior, "
                         "ROW_NUMBER() OVER (PARTITION BY %2 ORDER BY %3) AS ordem, %4 AS chave "
                         "FROM historico_ofertas o")
              .arg(kColunasDaOferta, produto, kMaisNovaPrimeiro, Condicao(tipo))
          + (PorCodigo(tipo) ? QStringLiteral(" JOIN historico_propostas p ON p.id = o.proposta AND p.entidade = ?")
                             : QString())
          + QStringLiteral(" WHERE ") + Condicao(tipo)
          + QStringLiteral(" IN (%1)) u JOIN historico_ofertas o ON o.proposta = u.proposta AND o.lote = u.lote "
                           "AND o.item = u.item JOIN historico_propostas p ON p.id = o.proposta WHERE u.ordem = 1");
    QHash<QString, TSugestaoHistorico> ultimas;
    QSqlQuery consulta(historico.Banco());
    consulta.setForwardOnly(true);
    for (qsizetype inicio = 0; inicio < valores.size(); inicio += kChavesPorConsulta) {
        const QStringList lote = valores.mid(inicio, kChavesPorConsulta);
        QString marcas = QStringLiteral("?");
        for (qsizetype i = 1; i < lote.size(); ++i)
            marcas += QStringLiteral(", ?");
        // Prepared once per batch because the placeholder count changes, and the last batch may be
        // shorter: 1203 products run as 500, 500 and 203.
        if (!consulta.prepare(comando.arg(marcas)))
            Falhar(historico, consulta);
        // The entity's placeholder comes first in the text, so it is bound before the values.
        if (PorCodigo(tipo))
            consulta.addBindValue(entidade);
        for (const QString& valor : lote)
            consulta.addBindValue(valor);
        if (!consulta.exec())
            Falhar(historico, consulta);
        while (consulta.next()) {
            TSugestaoHistorico sugestao;
            sugestao.tipo = tipo;
            sugestao.ultima = OfertaDaConsulta(consulta);
            // The window columns are read by position, after the columns OfertaDaConsulta reads.
            sugestao.ofertas = consulta.value(18).toInt();
            sugestao.menorPreco = consulta.value(19).toDouble();
            sugestao.maiorPreco = consulta.value(20).toDouble();
            // Keyed by the matched value and the unit as stored; Casar rebuilds the same key with
            // Chave from each item's value and unit.
            ultimas.insert(Chave(consulta.value(21).toString(), sugestao.ultima.unidade), std::move(sugestao));
        }
        // A failure while fetching also ends next(), just as running out of rows does, so it is
        // checked here.
        if (consulta.lastError().isValid())
            Falhar(historico, consulta);
    }
    return ultimas;
}

} // namespace

QString DescreverTipo(TTipoSugestao tipo)
{
    switch (tipo) {
    case TTipoSugestao::MesmoProduto: return QStringLiteral("mesmo produto");
    case TTipoSugestao::MesmoNome: return QStringLiteral("mesmo nome");
    case TTipoSugestao::Semelhante: return QStringLiteral("semelhante");
    }
    // Returns empty for a value outside the three cases.
    return QString();
}

// An item as the history compares it.
struct TSugestoesHistorico::ItemComparado {
    QString codigo;
    QString entidade;
    QString nome;
    QString unidade;
};

TSugestoesHistorico::TSugestoesHistorico(THistoricoPrecos& historico) : historico_(historico) {}

TSugestoesHistorico::~TSugestoesHistorico() = default;

TSugestoesHistorico::ItemComparado TSugestoesHistorico::Comparado(TProposta& proposta, int linha)
{
    TDataSet& produtos = proposta.mdProdutos;
    const auto valor = [&](const char* campo) {
        return produtos.Column(produtos.FieldByName(QString::fromLatin1(campo))).Value(linha);
    };
    ItemComparado item;
    // An item has a code only when one of its parts is set; otherwise codigo stays empty and Casar
    // skips the by-code match. Null parts read as 0.
    if (!valor("CODGRUPO").isNull() || !valor("CODSUBGRUPO").isNull() || !valor("CODPRODUTO").isNull())
        item.codigo = QStringLiteral("%1.%2.%3")
                          .arg(valor("CODGRUPO").toInt())
                          .arg(valor("CODSUBGRUPO").toInt())
                          .arg(valor("CODPRODUTO").toInt());
    // Every item carries the proposal's entity from the header.
    item.entidade = Texto(proposta.mdHeader.FieldByName(QStringLiteral("NOMEENTIDADE")).AsString());
    item.nome = Texto(valor("NOMEPRODUTO"));
    item.unidade = Texto(valor("UNIDADE"));
    return item;
}

std::vector<std::optional<TSugestaoHistorico>> TSugestoesHistorico::Casar(const std::vector<ItemComparado>& itens)
{
    std::vector<std::optional<TSugestaoHistorico>> casados(itens.size());
    // Each item still without an offer looks for the product it names (a
    // null name: none), all of them in one go.
    std::vector<std::pair<QString, QString>> produtos(itens.size());
    // Looks up, in one Ultimas call, the distinct non-null values of the items still unmatched,
    // then gives each such item the offer keyed by its value and unit.
    const auto buscar = [&](TTipoSugestao tipo) {
        QStringList valores;
        QSet<QString> vistos;
        for (size_t i = 0; i < itens.size(); ++i) {
            const QString& valor = produtos[i].first;
            if (!casados[i] && !valor.isNull() && !vistos.contains(valor)) {
                vistos.insert(valor);
                valores << valor;
            }
        }
        if (valores.isEmpty())
            return;
        // All items come from one proposal, so the first item's entity serves for all; valores is
        // non-empty here, so itens is too.
        const QHash<QString, TSugestaoHistorico> ultimas = Ultimas(historico_, tipo, valores, itens.front().entidade);
        for (size_t i = 0; i < itens.size(); ++i) {
            if (casados[i] || produtos[i].first.isNull())
                continue;
            const auto achada = ultimas.find(Chave(produtos[i].first, produtos[i].second));
            if (achada != ultimas.end())
                casados[i] = *achada;
        }
    };

    for (size_t i = 0; i < itens.size(); ++i)
        produtos[i] = {itens[i].codigo.isEmpty() ? QString() : itens[i].codigo, itens[i].unidade};
    buscar(TTipoSugestao::MesmoProduto);
    for (size_t i = 0; i < itens.size(); ++i)
        produtos[i] = {NomeDobrado(itens[i].nome), itens[i].unidade};
    buscar(TTipoSugestao::MesmoNome);

    // The rest by the words of their names, against the distinct products.
    std::vector<double> pontuacoes(itens.size(), 1);
    for (size_t i = 0; i < itens.size(); ++i) {
        // Cleared first, so the last buscar skips items already matched and items the index does
        // not find.
        produtos[i].first = QString();
        if (casados[i])
            continue;
        if (const auto achado = Indice().Procurar(itens[i].nome, itens[i].unidade)) {
            // Takes the indexed product's stored folded name and unit, which the Semelhante lookup
            // compares exactly with o.nome_dobrado.
            produtos[i] = produtosDoIndice_[static_cast<size_t>(achado->produto)];
            pontuacoes[i] = achado->pontuacao;
        }
    }
    buscar(TTipoSugestao::Semelhante);
    for (size_t i = 0; i < itens.size(); ++i) {
        if (casados[i] && casados[i]->tipo == TTipoSugestao::Semelhante)
            casados[i]->pontuacao = pontuacoes[i];
    }
    return casados;
}

const TIndiceSemelhanca& TSugestoesHistorico::Indice()
{
    // Built on the first similarity search and then kept for the object's life.
    if (indice_)
        return *indice_;
    // The distinct products only, read off the index of names.
    QSqlQuery consulta(historico_.Banco());
    consulta.setForwardOnly(true);
    if (!consulta.exec(QStringLiteral("SELECT DISTINCT nome_dobrado, unidade FROM historico_ofertas")))
        Falhar(historico_, consulta);
    // Built in a local and moved in only when complete, so a failed query leaves indice_ empty and
    // the next call rebuilds it from a cleared produtosDoIndice_.
    auto indice = std::make_unique<TIndiceSemelhanca>();
    produtosDoIndice_.clear();
    while (consulta.next()) {
        const QString nome = consulta.value(0).toString();
        const QString unidade = consulta.value(1).toString();
        indice->Adicionar(nome, unidade);
        // Uses the same order as Adicionar, so an index product number is also a position in
        // produtosDoIndice_.
        produtosDoIndice_.emplace_back(nome, unidade);
    }
    if (consulta.lastError().isValid())
        Falhar(historico_, consulta);
    indice->Concluir();
    indice_ = std::move(indice);
    return *indice_;
}

std::vector<TSugestaoHistorico> TSugestoesHistorico::Sugerir(TProposta& proposta)
{
    erro_.clear();
    proposta.mdProdutos.CheckBrowseMode();
    const TPesquisaItens& itens = proposta.PesquisaItens();
    std::vector<int> semPreco;
    std::vector<ItemComparado> comparados;
    for (int indice = 0; indice < itens.Count(); ++indice) {
        // semPreco maps each position of comparados back to its item, so casados[i] belongs to
        // itens[semPreco[i]].
        if (!itens[indice].cotado) {
            semPreco.push_back(indice);
            comparados.push_back(Comparado(proposta, itens[indice].linha.row));
        }
    }
    std::vector<TSugestaoHistorico> sugestoes;
    // Kept alive for all the queries below.
    const std::unique_ptr<TVigiaConexao> vigia = historico_.Vigiar();
    try {
        std::vector<std::optional<TSugestaoHistorico>> casados = Casar(comparados);
        for (size_t i = 0; i < casados.size(); ++i) {
            if (!casados[i])
                continue;
            const TPesquisaItens::Item& item = itens[semPreco[i]];
            TSugestaoHistorico& sugestao = *casados[i];
            sugestao.lote = item.lote;
            sugestao.item = item.numero;
            sugestao.linha = item.linha;
            sugestao.nome = item.nome;
            sugestoes.push_back(std::move(sugestao));
        }
    } catch (const FalhaHistorico& falha) {
        // Casar throws before any suggestion is added, so a failure returns none.
        erro_ = falha.motivo;
    }
    return sugestoes;
}

std::vector<TOfertaHistorico> TSugestoesHistorico::HistoricoDoItem(TProposta& proposta)
{
    erro_.clear();
    std::vector<TOfertaHistorico> ofertas;
    TDataSet& produtos = proposta.mdProdutos;
    // Without a current row there is no item to look up.
    if (produtos.CurrentPosition() < 0)
        return ofertas;
    const std::unique_ptr<TVigiaConexao> vigia = historico_.Vigiar();
    try {
        // The current item goes through the same three matches as in Sugerir.
        const std::optional<TSugestaoHistorico> casado = Casar({Comparado(proposta, produtos.GetBookmark().row)}).front();
        if (!casado)
            return ofertas;
        const TOfertaHistorico& ultima = casado->ultima;
        const bool porCodigo = PorCodigo(casado->tipo);
        QSqlQuery consulta(historico_.Banco());
        consulta.setForwardOnly(true);
        // Repeats the key of the match found: the code, unit and entity for the same product,
        // otherwise the folded name and unit. It lists all their offers, newest first.
        if (!consulta.prepare(QStringLiteral("SELECT ") + kColunasDaOferta + kOrigem + Condicao(casado->tipo)
                              + QStringLiteral(" = ? AND o.unidade = ?")
                              + (porCodigo ? QStringLiteral(" AND p.entidade = ?") : QString())
                              + QStringLiteral(" ORDER BY ") + kMaisNovaPrimeiro))
            Falhar(historico_, consulta);
        // The history keeps each name folded as NomeDobrado folds it.
        consulta.addBindValue(porCodigo ? ultima.codigo : NomeDobrado(ultima.nome));
        consulta.addBindValue(ultima.unidade);
        if (porCodigo)
            consulta.addBindValue(ultima.entidade);
        if (!consulta.exec())
            Falhar(historico_, consulta);
        while (consulta.next())
            ofertas.push_back(OfertaDaConsulta(consulta));
        if (consulta.lastError().isValid())
            Falhar(historico_, consulta);
    } catch (const FalhaHistorico& falha) {
        erro_ = falha.motivo;
        // A failure during the fetch discards the offers already read.
        ofertas.clear();
    }
    return ofertas;
}
