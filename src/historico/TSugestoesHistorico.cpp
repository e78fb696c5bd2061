#include "TSugestoesHistorico.h"

#include "NomeDobrado.h"
#include "THistoricoPrecos.h"
#include "TIndiceSemelhanca.h"
#include "TProposta.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

const QString kColunas = QStringLiteral(
    "p.entidade, p.licitacao, p.exercicio, p.tipo, p.arquivo, o.gravada_em, o.lote, o.item, o.codigo, o.nome, "
    "o.descricao, o.unidade, o.quantidade, o.marca, o.modelo, o.preco, o.registro_anvisa, o.cnpj_fabricante");
const QString kOrigem
    = QStringLiteral(" FROM historico_ofertas o JOIN historico_propostas p ON p.id = o.proposta WHERE ");
const QString kMaisNovaPrimeiro = QStringLiteral(" ORDER BY o.gravada_em DESC, p.id DESC, o.lote DESC, o.item DESC");
// Both walk an index of the offers.
const QString kMesmoProduto = QStringLiteral("o.codigo = ? AND o.unidade = ? AND p.entidade = ?");
const QString kMesmoNome = QStringLiteral("o.nome_dobrado = ? AND o.unidade = ?");

// The history's text columns hold no NULL: an empty field is an empty text.
QString Texto(const QVariant& valor)
{
    const QString texto = valor.toString();
    return texto.isNull() ? QString(QLatin1String("")) : texto;
}

TOfertaHistorico LerOferta(const QSqlQuery& consulta)
{
    TOfertaHistorico oferta;
    oferta.entidade = consulta.value(0).toString();
    oferta.licitacao = consulta.value(1).toInt();
    oferta.exercicio = consulta.value(2).toInt();
    oferta.tipo = consulta.value(3).toString();
    oferta.arquivo = consulta.value(4).toString();
    oferta.gravadaEm = QDateTime::fromMSecsSinceEpoch(consulta.value(5).toLongLong(), Qt::UTC);
    oferta.lote = consulta.value(6).toInt();
    oferta.item = consulta.value(7).toInt();
    oferta.codigo = consulta.value(8).toString();
    oferta.nome = consulta.value(9).toString();
    oferta.descricao = consulta.value(10).toString();
    oferta.unidade = consulta.value(11).toString();
    oferta.quantidade = consulta.value(12).toDouble();
    oferta.marca = consulta.value(13).toString();
    oferta.modelo = consulta.value(14).toString();
    oferta.preco = consulta.value(15).toDouble();
    oferta.registroAnvisa = consulta.value(16).toString();
    oferta.cnpjFabricante = consulta.value(17).toString();
    return oferta;
}

// A query the history refused; its text is for the user.
struct FalhaHistorico {
    QString motivo;
};

[[noreturn]] void Falhar(const QSqlQuery& consulta)
{
    throw FalhaHistorico{QStringLiteral("O histórico de preços não pôde ser lido: %1")
                             .arg(consulta.lastError().text().trimmed())};
}

} // namespace

QString DescreverTipo(TTipoSugestao tipo)
{
    switch (tipo) {
    case TTipoSugestao::MesmoProduto: return QStringLiteral("mesmo produto");
    case TTipoSugestao::MesmoNome: return QStringLiteral("mesmo nome");
    case TTipoSugestao::Semelhante: return QStringLiteral("semelhante");
    }
    return QString();
}

// An item as the history compares it.
struct TSugestoesHistorico::ItemComparado {
    QString codigo;
    QString entidade;
    QString nome;
    QString unidade;
};

// The offers one product of the history has: the kind of match that found
// it, and the values its query takes.
struct TSugestoesHistorico::Produto {
    TTipoSugestao tipo = TTipoSugestao::MesmoProduto;
    double pontuacao = 1;
    QVariantList chave;
};

struct TSugestoesHistorico::Casamento {
    Produto produto;
    TSugestaoHistorico sugestao;
};

// The queries of one walk over the items, prepared once.
struct TSugestoesHistorico::Consultas {
    explicit Consultas(const QSqlDatabase& banco) : ultimaDoProduto(banco), ultimaDoNome(banco)
    {
        // The latest offer, with how many there are and their price range.
        const QString ultima = QStringLiteral("SELECT %1, COUNT(*) OVER (), MIN(o.preco) OVER (), MAX(o.preco) OVER ()")
                                   .arg(kColunas)
                               + kOrigem;
        Preparar(ultimaDoProduto, ultima + kMesmoProduto + kMaisNovaPrimeiro + QStringLiteral(" LIMIT 1"));
        Preparar(ultimaDoNome, ultima + kMesmoNome + kMaisNovaPrimeiro + QStringLiteral(" LIMIT 1"));
    }
    static void Preparar(QSqlQuery& consulta, const QString& comando)
    {
        consulta.setForwardOnly(true);
        if (!consulta.prepare(comando))
            Falhar(consulta);
    }
    QSqlQuery& Ultima(TTipoSugestao tipo) { return tipo == TTipoSugestao::MesmoProduto ? ultimaDoProduto : ultimaDoNome; }

    QSqlQuery ultimaDoProduto;
    QSqlQuery ultimaDoNome;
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
    if (!valor("CODGRUPO").isNull() || !valor("CODSUBGRUPO").isNull() || !valor("CODPRODUTO").isNull())
        item.codigo = QStringLiteral("%1.%2.%3")
                          .arg(valor("CODGRUPO").toInt())
                          .arg(valor("CODSUBGRUPO").toInt())
                          .arg(valor("CODPRODUTO").toInt());
    item.entidade = Texto(proposta.mdHeader.FieldByName(QStringLiteral("NOMEENTIDADE")).AsString());
    item.nome = Texto(valor("NOMEPRODUTO"));
    item.unidade = Texto(valor("UNIDADE"));
    return item;
}

std::optional<TSugestaoHistorico> TSugestoesHistorico::Ultima(Consultas& consultas, const Produto& produto)
{
    QSqlQuery& consulta = consultas.Ultima(produto.tipo);
    for (qsizetype i = 0; i < produto.chave.size(); ++i)
        consulta.bindValue(static_cast<int>(i), produto.chave[i]);
    if (!consulta.exec())
        Falhar(consulta);
    std::optional<TSugestaoHistorico> sugestao;
    if (consulta.next()) {
        sugestao.emplace();
        sugestao->tipo = produto.tipo;
        sugestao->pontuacao = produto.pontuacao;
        sugestao->ultima = LerOferta(consulta);
        sugestao->ofertas = consulta.value(18).toInt();
        sugestao->menorPreco = consulta.value(19).toDouble();
        sugestao->maiorPreco = consulta.value(20).toDouble();
    } else if (consulta.lastError().isValid()) {
        Falhar(consulta);
    }
    consulta.finish();
    return sugestao;
}

std::optional<TSugestoesHistorico::Casamento> TSugestoesHistorico::Casar(Consultas& consultas,
                                                                        const ItemComparado& item)
{
    const auto com = [&](Produto produto) -> std::optional<Casamento> {
        if (auto sugestao = Ultima(consultas, produto))
            return Casamento{std::move(produto), std::move(*sugestao)};
        return std::nullopt;
    };
    if (!item.codigo.isEmpty()) {
        if (auto casamento = com({TTipoSugestao::MesmoProduto, 1, {item.codigo, item.unidade, item.entidade}}))
            return casamento;
    }
    if (auto casamento = com({TTipoSugestao::MesmoNome, 1, {NomeDobrado(item.nome), item.unidade}}))
        return casamento;
    const std::optional<TIndiceSemelhanca::Achado> achado = Indice().Procurar(item.nome, item.unidade);
    if (!achado)
        return std::nullopt;
    const auto& [nomeDobrado, unidade] = produtosDoIndice_[static_cast<size_t>(achado->produto)];
    return com({TTipoSugestao::Semelhante, achado->pontuacao, {nomeDobrado, unidade}});
}

const TIndiceSemelhanca& TSugestoesHistorico::Indice()
{
    if (indice_)
        return *indice_;
    // The distinct products only, read off the index of names.
    QSqlQuery consulta(historico_.Banco());
    consulta.setForwardOnly(true);
    if (!consulta.exec(QStringLiteral("SELECT DISTINCT nome_dobrado, unidade FROM historico_ofertas")))
        Falhar(consulta);
    auto indice = std::make_unique<TIndiceSemelhanca>();
    produtosDoIndice_.clear();
    while (consulta.next()) {
        const QString nome = consulta.value(0).toString();
        const QString unidade = consulta.value(1).toString();
        indice->Adicionar(nome, unidade);
        produtosDoIndice_.emplace_back(nome, unidade);
    }
    if (consulta.lastError().isValid())
        Falhar(consulta);
    indice->Concluir();
    indice_ = std::move(indice);
    return *indice_;
}

std::vector<TSugestaoHistorico> TSugestoesHistorico::Sugerir(TProposta& proposta)
{
    erro_.clear();
    std::vector<TSugestaoHistorico> sugestoes;
    proposta.mdProdutos.CheckBrowseMode();
    try {
        Consultas consultas(historico_.Banco());
        // Items of the same product, unit and name share their answer.
        QHash<QString, std::optional<TSugestaoHistorico>> respostas;
        const TPesquisaItens& itens = proposta.PesquisaItens();
        for (int indice = 0; indice < itens.Count(); ++indice) {
            const TPesquisaItens::Item& item = itens[indice];
            if (item.cotado)
                continue;
            const ItemComparado comparado = Comparado(proposta, item.linha.row);
            const QString chave = comparado.codigo + QChar(0x1f) + comparado.unidade + QChar(0x1f) + comparado.nome;
            auto resposta = respostas.find(chave);
            if (resposta == respostas.end()) {
                std::optional<Casamento> casamento = Casar(consultas, comparado);
                resposta = respostas.insert(chave, casamento ? std::optional(std::move(casamento->sugestao))
                                                             : std::nullopt);
            }
            if (!*resposta)
                continue;
            TSugestaoHistorico sugestao = **resposta;
            sugestao.lote = item.lote;
            sugestao.item = item.numero;
            sugestao.linha = item.linha;
            sugestao.nome = item.nome;
            sugestoes.push_back(std::move(sugestao));
        }
    } catch (const FalhaHistorico& falha) {
        erro_ = falha.motivo;
        sugestoes.clear();
    }
    return sugestoes;
}

std::vector<TOfertaHistorico> TSugestoesHistorico::HistoricoDoItem(TProposta& proposta)
{
    erro_.clear();
    std::vector<TOfertaHistorico> ofertas;
    TDataSet& produtos = proposta.mdProdutos;
    if (produtos.CurrentPosition() < 0)
        return ofertas;
    try {
        Consultas consultas(historico_.Banco());
        const std::optional<Casamento> casamento = Casar(consultas, Comparado(proposta, produtos.GetBookmark().row));
        if (!casamento)
            return ofertas;
        const Produto& produto = casamento->produto;
        QSqlQuery consulta(historico_.Banco());
        Consultas::Preparar(consulta, QStringLiteral("SELECT ") + kColunas + kOrigem
                                          + (produto.tipo == TTipoSugestao::MesmoProduto ? kMesmoProduto : kMesmoNome)
                                          + kMaisNovaPrimeiro);
        for (const QVariant& valor : produto.chave)
            consulta.addBindValue(valor);
        if (!consulta.exec())
            Falhar(consulta);
        while (consulta.next())
            ofertas.push_back(LerOferta(consulta));
        if (consulta.lastError().isValid())
            Falhar(consulta);
    } catch (const FalhaHistorico& falha) {
        erro_ = falha.motivo;
        ofertas.clear();
    }
    return ofertas;
}
