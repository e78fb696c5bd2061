// Suggestions from a price history of 1,000,000 offers (50,000 products,
// 20 offers each, 1,000 proposals of 51 entities) for a 10,000-item and a
// 500-item bid without prices, the history of one item, and how well
// "semelhante" tells the same product written another way from a different
// one over a generated set (precision and recall).

#include "ExecutarBenchmarks.h"
#include "LicitacaoSintetica.h"
#include "NomeDobrado.h"
#include "TIndiceSemelhanca.h"
#include "THistoricoPrecos.h"
#include "TProposta.h"
#include "TSugestoesHistorico.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

// 1,000 proposals of 1,000 offers make 1,000,000 rows, so with 50,000 products each product is
// offered in 20 proposals. Proposal p offers products p*1000 to p*1000+999 modulo 50,000, so
// proposals 0, 50, 100 and so on all offer products 0 to 999.
constexpr int kPropostas = 1000;
constexpr int kOfertasPorProposta = 1000;
constexpr int kProdutos = 50'000;
// The bid files' items are numbered 100 to a lot, as GerarLicitacao numbers them.
constexpr int kItensPorLote = 100;

QTemporaryDir& Pasta()
{
    static QTemporaryDir pasta;
    return pasta;
}

// Megabytes on the reading that ru_maxrss is in kilobytes, as Linux reports it. Being a peak it
// never falls, so a later reading minus an earlier one measures how far the peak grew.
double MegabytesEmUso()
{
    // The peak resident size so far, as the kernel counts it.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;
}

QString NomeDoProduto(int produto)
{
    return QStringLiteral("PRODUTO %1 COM NOME DE TAMANHO MEDIO").arg(produto);
}

// The code GerarLicitacao gives its item `produto` in a bid of 100 items a lot.
QString CodigoDoProduto(int produto)
{
    // Product 250 gives lot (250/100+1)%100 = 3 and item 250%100+1 = 51, so "10.3.51".
    return QStringLiteral("10.%1.%2").arg((produto / kItensPorLote + 1) % 100).arg(produto % kItensPorLote + 1);
}

// The entity of every 50th proposal is the bid's, so that its first 1,000
// products are "mesmo produto" and the rest "mesmo nome".
QString Entidade(int proposta)
{
    return proposta % 50 == 0 ? QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO")
                              : QStringLiteral("ENTIDADE %1").arg(proposta % 50);
}

THistoricoPrecos& Historico()
{
    // Built once on first use: the lambda behind pronto fills the database only then, and every
    // later call returns the same history.
    static THistoricoPrecos historico({Pasta().filePath(QStringLiteral("historico.sqlite")), false});
    static const bool pronto = [] {
        if (!historico.Abrir())
            return false;
        QElapsedTimer relogio;
        relogio.start();
        QSqlDatabase banco = historico.Banco();
        // All 1,000,000 inserts go into one transaction, committed once at the end.
        banco.transaction();
        QSqlQuery proposta(banco);
        proposta.prepare(QStringLiteral("INSERT INTO historico_propostas (id, entidade, licitacao, exercicio, tipo, "
                                        "arquivo, gravada_em) VALUES (?, ?, ?, 2024, 'Pregão Eletrônico', ?, ?)"));
        QSqlQuery oferta(banco);
        oferta.prepare(QStringLiteral(
            "INSERT INTO historico_ofertas (proposta, lote, item, codigo, nome, nome_dobrado, descricao, unidade, "
            "quantidade, marca, modelo, preco, registro_anvisa, cnpj_fabricante, gravada_em) "
            "VALUES (?, ?, ?, ?, ?, ?, '', 'UN', 10, ?, ?, ?, '', '', ?)"));
        const qint64 inicio = 1'700'000'000'000;
        for (int p = 0; p < kPropostas; ++p) {
            // Proposals are spaced 60,000 apart in gravada_em, so a higher p is always newer.
            const qint64 gravada = inicio + p * 60'000LL;
            for (const QVariant& valor : {QVariant(p + 1), QVariant(Entidade(p)), QVariant(p + 1),
                                          QVariant(QStringLiteral("licitacao%1.ovl").arg(p)), QVariant(gravada)})
                proposta.addBindValue(valor);
            if (!proposta.exec())
                return false;
            for (int j = 0; j < kOfertasPorProposta; ++j) {
                const int produto = (p * kOfertasPorProposta + j) % kProdutos;
                const QString nome = NomeDoProduto(produto);
                oferta.bindValue(0, p + 1);
                // Offer j goes to lot j/100+1 and item j%100+1; for proposal 0, where product
                // equals j, j = 250 is lot 3, item 51, the same place CodigoDoProduto gives
                // product 250.
                oferta.bindValue(1, j / kItensPorLote + 1);
                oferta.bindValue(2, j % kItensPorLote + 1);
                // Only products below 10,000 carry a code from the bid's numbering; the others get
                // a "90.N.1" code outside it.
                oferta.bindValue(3, produto < 10'000 ? CodigoDoProduto(produto) : QStringLiteral("90.%1.1").arg(produto));
                oferta.bindValue(4, nome);
                oferta.bindValue(5, NomeDobrado(nome));
                oferta.bindValue(6, QStringLiteral("Marca %1").arg(p % 97));
                oferta.bindValue(7, QStringLiteral("Modelo %1").arg(p % 13));
                // Prices run from 1.00 to 5.99: p = 3 and j = 10 give 13/100, so 1.13.
                oferta.bindValue(8, 1.0 + (p + j) % 500 / 100.0);
                oferta.bindValue(9, gravada);
                if (!oferta.exec())
                    return false;
            }
        }
        banco.commit();
        std::printf("history of %d offers written in %.1f s\n", kPropostas * kOfertasPorProposta,
                    static_cast<double>(relogio.elapsed()) / 1000.0);
        return true;
    }();
    // A failed fill is fatal, so no benchmark runs against a partial history.
    if (!pronto)
        qFatal("no history: %s", qPrintable(historico.Erro()));
    return historico;
}

// A bid of that many items, none priced; every third named as another
// supplier's clerk would shorten it.
TProposta& Licitacao(long itens)
{
    // Each size is generated and rewritten once and then kept for the whole run.
    static std::map<long, std::unique_ptr<TProposta>> propostas;
    std::unique_ptr<TProposta>& proposta = propostas[itens];
    if (proposta)
        return *proposta;
    const QString arquivo = Pasta().filePath(QStringLiteral("licitacao%1.ovl").arg(itens));
    // Lots are rounded up: 500 items make 5 lots and 10,000 items make 100.
    if (!GerarLicitacao(itens, (itens + kItensPorLote - 1) / kItensPorLote, arquivo.toStdString()))
        qFatal("no bid file");
    QFile leitura(arquivo);
    leitura.open(QIODevice::ReadOnly);
    // The file is rewritten in place: only lines after a #BODY header change, and any other # line
    // ends that section.
    QList<QByteArray> linhas = leitura.readAll().split('\n');
    leitura.close();
    bool corpo = false;
    int item = 0;
    for (QByteArray& linha : linhas) {
        if (linha.startsWith('#')) {
            corpo = linha.startsWith("#BODY");
            continue;
        }
        if (!corpo)
            continue;
        QList<QByteArray> colunas = linha.split('|');
        // Column 8 becomes 0,00 on every body line, which is what leaves the bid without prices.
        colunas[8] = "0,00";
        if (item % 3 == 2)
            colunas[4] = QStringLiteral("PROD. %1 NOME TAMANHO MEDIO").arg(item).toLatin1();
        linha = colunas.join('|');
        ++item;
    }
    QFile escrita(arquivo);
    escrita.open(QIODevice::WriteOnly);
    escrita.write(linhas.join('\n'));
    escrita.close();
    // Loaded only after the rewrite, so the proposal sees the zeroed prices and the changed names.
    proposta = std::make_unique<TProposta>();
    if (!proposta->LerArquivoProposta(arquivo))
        qFatal("bid file not loaded");
    return *proposta;
}

void BM_Sugerir(benchmark::State& state)
{
    THistoricoPrecos& historico = Historico();
    TProposta& proposta = Licitacao(state.range(0));
    // Taken after the history and the bid are built, so acrescimo_MB leaves their cost out.
    const double antes = MegabytesEmUso();
    std::vector<TSugestaoHistorico> sugestoes;
    for (auto _ : state) {
        // As the window does: a new walk, the index of names made again.
        TSugestoesHistorico sugerir(historico);
        sugestoes = sugerir.Sugerir(proposta);
        if (!sugerir.Erro().isEmpty())
            state.SkipWithError(qPrintable(sugerir.Erro()));
    }
    // Counted from the last iteration's result; the enum value is the index, with 0, 1 and 2 read
    // as same product, same name and similar.
    int porTipo[3] = {};
    for (const TSugestaoHistorico& sugestao : sugestoes)
        ++porTipo[static_cast<int>(sugestao.tipo)];
    state.counters["sugestoes"] = static_cast<double>(sugestoes.size());
    state.counters["mesmo_produto"] = porTipo[0];
    state.counters["mesmo_nome"] = porTipo[1];
    state.counters["semelhante"] = porTipo[2];
    state.counters["pico_MB"] = MegabytesEmUso();
    state.counters["acrescimo_MB"] = MegabytesEmUso() - antes;
}
// Three fixed iterations, since each one builds the name index again.
BENCHMARK(BM_Sugerir)->Arg(500)->Arg(10'000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_HistoricoDoItem(benchmark::State& state)
{
    THistoricoPrecos& historico = Historico();
    TProposta& proposta = Licitacao(500);
    // The bid's products are set to their first record once, before timing starts.
    proposta.mdProdutos.First();
    std::vector<TOfertaHistorico> ofertas;
    // A single TSugestoesHistorico serves every iteration, unlike in BM_Sugerir.
    TSugestoesHistorico sugerir(historico);
    for (auto _ : state)
        ofertas = sugerir.HistoricoDoItem(proposta);
    state.counters["ofertas"] = static_cast<double>(ofertas.size());
}
BENCHMARK(BM_HistoricoDoItem)->Unit(benchmark::kMillisecond);

// Products of a supplier of health and office goods: a thing, what it is
// made of or for, and a size.
const char* const kCoisas[] = {"SERINGA", "AGULHA", "LUVA", "CANETA", "LÁPIS", "PAPEL", "FITA", "ALGODÃO", "GAZE",
                               "SONDA", "CATETER", "ESPARADRAPO", "ÁLCOOL", "SABONETE", "DETERGENTE", "COPO",
                               "PRATO", "SACO", "PASTA", "CLIPE", "GRAMPO", "ENVELOPE", "CADERNO", "BORRACHA"};
const char* const kQualidades[] = {"DESCARTÁVEL", "ESTÉRIL", "HIDRÓFILO", "PLÁSTICO", "METÁLICO", "ADESIVA",
                                   "TRANSPARENTE", "AZUL", "VERMELHO", "PRETO", "BRANCO", "LÍQUIDO", "NEUTRO",
                                   "CIRÚRGICO", "DESCARTÁVEL", "RECICLADO", "REFORÇADO", "ANTISSÉPTICO",
                                   "ABSORVENTE", "ELÁSTICO", "GRADUADO", "COLORIDO", "TÉRMICO", "INDIVIDUAL"};
const char* const kMedidas[] = {"ML", "MM", "CM", "M", "G", "KG", "L", "UN"};
const char* const kExtras[] = {"EMBALAGEM INDIVIDUAL", "PRIMEIRA LINHA", "USO HOSPITALAR", "CAIXA", "PACOTE"};

// Only the eleven capital letters listed lose their accent, each replaced by the letter at the
// same position: "LÁPIS ESTÉRIL" becomes "LAPIS ESTERIL".
QString SemAcento(QString texto)
{
    const QString com = QStringLiteral("ÁÉÍÓÚÃÕÇÂÊÔ");
    const QString sem = QStringLiteral("AEIOUAOCAEO");
    for (qsizetype i = 0; i < com.size(); ++i)
        texto.replace(com[i], sem[i]);
    return texto;
}

// Words longer than five characters that start with a letter keep four characters and a dot:
// "SERINGA ESTÉRIL AZUL 10ML" becomes "SERI. ESTÉ. AZUL 10ML".
QString Abreviado(const QString& nome)
{
    QStringList palavras = nome.split(QLatin1Char(' '));
    for (QString& palavra : palavras) {
        if (palavra.size() > 5 && palavra[0].isLetter())
            palavra = palavra.left(4) + QLatin1Char('.');
    }
    return palavras.join(QLatin1Char(' '));
}

void BM_SemelhantePrecisaoRevocacao(benchmark::State& state)
{
    // A fixed seed gives the same names, shuffles and extras on each run, so the counters can be
    // compared between runs.
    std::mt19937 sorte(42);
    // Picks one entry of a list by the generator's value modulo the list's length.
    const auto um = [&](const auto& lista) { return QString::fromUtf8(lista[sorte() % std::size(lista)]); };
    // Distinct names; half go into the index, the other half are the
    // different products that share words with them.
    std::vector<QString> nomes;
    std::set<QString> vistos;
    while (nomes.size() < 20'000) {
        // A thing, two qualities, then a number from 1 to 200 joined to a measure, such as "LUVA
        // AZUL ESTÉRIL 37G"; the first arg fills %1 to %3, the next %4 and the last %5.
        const QString nome = QStringLiteral("%1 %2 %3 %4%5")
                                 .arg(um(kCoisas), um(kQualidades), um(kQualidades))
                                 .arg(sorte() % 200 + 1)
                                 .arg(um(kMedidas));
        // Names that are equal once the accents are gone count as one, so no two names differ by
        // accents alone.
        if (vistos.insert(SemAcento(nome)).second)
            nomes.push_back(nome);
    }
    TIndiceSemelhanca indice;
    // The first 10,000 names are indexed, all under unit UN; Concluir is called once, after the
    // last addition and before any search.
    const size_t indexados = nomes.size() / 2;
    for (size_t i = 0; i < indexados; ++i)
        indice.Adicionar(nomes[i], QStringLiteral("UN"));
    indice.Concluir();

    // The same product written another way, and a different one.
    const char* const kVariacoes[] = {"sem_acento", "abreviado", "outra_ordem", "palavra_a_mais", "outro_produto"};
    struct Consulta {
        QString nome;
        int produto;   // -1: none must be found
        int variacao;
    };
    std::vector<Consulta> consultas;
    // Only the first 2,000 indexed names are queried, five ways each, for 10,000 queries in all.
    for (size_t i = 0; i < 2'000; ++i) {
        const QString& nome = nomes[i];
        QStringList palavras = nome.split(QLatin1Char(' '));
        std::shuffle(palavras.begin(), palavras.end(), sorte);
        // The expected product is i, the name's position of addition, which is what
        // achado->produto is compared with below.
        const int produto = static_cast<int>(i);
        consultas.push_back({SemAcento(nome), produto, 0});
        consultas.push_back({Abreviado(nome), produto, 1});
        consultas.push_back({palavras.join(QLatin1Char(' ')), produto, 2});
        consultas.push_back({nome + QLatin1Char(' ') + um(kExtras), produto, 3});
        // The unindexed name at the same offset, built from the same word lists, is the different
        // product; finding nothing is the right answer for it.
        consultas.push_back({nomes[indexados + i], -1, 4});
    }

    // Per variation: how many, how many found anything, how many the right one.
    int total[5] = {};
    int achados[5] = {};
    int certos[5] = {};
    for (auto _ : state) {
        // Reset every iteration, so the counters reflect a single pass over the queries.
        std::fill(std::begin(total), std::end(total), 0);
        std::fill(std::begin(achados), std::end(achados), 0);
        std::fill(std::begin(certos), std::end(certos), 0);
        for (const Consulta& consulta : consultas) {
            const auto achado = indice.Procurar(consulta.nome, QStringLiteral("UN"));
            ++total[consulta.variacao];
            achados[consulta.variacao] += achado ? 1 : 0;
            certos[consulta.variacao] += achado && achado->produto == consulta.produto ? 1 : 0;
        }
    }
    int todosAchados = 0;
    int todosCertos = 0;
    int positivos = 0;
    for (int v = 0; v < 5; ++v) {
        todosAchados += achados[v];
        todosCertos += certos[v];
        // Only variations 0 to 3 have a right answer, and their 8,000 queries are the positives.
        positivos += v < 4 ? total[v] : 0;
        if (v < 4)
            state.counters[std::string("revocacao_") + kVariacoes[v]] = static_cast<double>(certos[v]) / total[v];
    }
    state.counters["achados_" + std::string(kVariacoes[4])] = static_cast<double>(achados[4]) / total[4];
    state.counters["consultas"] = static_cast<double>(consultas.size());
    // Precision counts every find, outro_produto's included: 7,600 right out of 8,000 found gives
    // 0.95.
    state.counters["precisao"] = todosAchados > 0 ? static_cast<double>(todosCertos) / todosAchados : 0;
    // Recall is right finds over the 8,000 positives: 7,600 of them gives 0.95.
    state.counters["revocacao"] = static_cast<double>(todosCertos) / positivos;
}
// One pass is enough: the index and queries are fixed, so more iterations would only repeat the
// same counts.
BENCHMARK(BM_SemelhantePrecisaoRevocacao)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    // The application object exists before any benchmark runs, as Qt's SQL drivers require one.
    QCoreApplication app(argc, argv);
    return ExecutarBenchmarks(argc, argv);
}
