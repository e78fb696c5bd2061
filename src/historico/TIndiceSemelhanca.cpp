/*
 * Indexes product names by their words so a name can find the most similar product of the same
 * unit. Adicionar splits each name into words and files its unit under a numbered key. Concluir
 * then builds a sorted vocabulary and the lists from product to words and back, and weights each
 * word by how few products use it. Procurar prepares the query's words with their exact and
 * shortened matches, and gathers products of that unit into a rough estimate. It then scores up to
 * kCandidatos of the best in full with Pontuar. Concluir must run after the last Adicionar and
 * before any Procurar, and searches share mutable scratch arrays, so one index serves one search
 * at a time.
 */
#include "TIndiceSemelhanca.h"

#include "SemAcentos.h"

#include <algorithm>
#include <cmath>

namespace {

// A word counts as a number when it starts with a digit; Palavras makes each word of digits only
// or letters only, so this tells the two kinds apart.
bool Numero(const std::string& palavra)
{
    return !palavra.empty() && palavra[0] >= '0' && palavra[0] <= '9';
}

// Single letters and the words that say nothing of what the product is.
bool Vazia(const std::string& palavra)
{
    static const char* const kVazias[] = {"com", "da", "das", "de", "do", "dos", "em", "ou", "para", "por", "sem"};
    // A lone letter carries no meaning and is dropped, but a lone digit is kept: the "5" of "5 ML"
    // must stay to tell it from "10 ML".
    if (palavra.size() == 1)
        return !Numero(palavra);
    return std::any_of(std::begin(kVazias), std::end(kVazias), [&](const char* vazia) { return palavra == vazia; });
}

// A shortened word stands for the whole one when it keeps at least this many
// letters ("SER" for "SERINGA"); numbers are never shortened.
constexpr size_t kMinimoAbreviado = 3;
// A shortened word is worth a little less than the whole one.
constexpr double kFatorAbreviado = 0.9;
// How many of the best candidates a search scores in full.
constexpr size_t kCandidatos = 32;

// How well two words match: 1 when equal, kFatorAbreviado when the shorter one has at least
// kMinimoAbreviado letters and begins the longer ("SER" and "SERINGA" give 0.9), otherwise 0.
// Different numbers never match, so "5" and "50" give 0 even though one begins the other.
double Fator(const std::string& a, const std::string& b)
{
    if (a == b)
        return 1;
    if (Numero(a) || Numero(b))
        return 0;
    const std::string& curta = a.size() < b.size() ? a : b;
    const std::string& longa = a.size() < b.size() ? b : a;
    return curta.size() >= kMinimoAbreviado && longa.compare(0, curta.size(), curta) == 0 ? kFatorAbreviado : 0;
}

// Units compare trimmed and upper-cased, so " ml" and "ML" share one key.
QString ChaveUnidade(const QString& unidade)
{
    return unidade.trimmed().toUpper();
}

} // namespace

std::vector<std::string> TIndiceSemelhanca::Palavras(const QString& nome)
{
    // Letters and digits part words too: "500MG" is "500" and "mg", as "500 MG".
    std::vector<std::string> palavras;
    QString palavra;
    int tipo = 0;   // 1 letters, 2 digits
    // Ends the current run and keeps it unless it is an empty word or one already taken. Each word
    // therefore appears once, in the order first seen, and Concluir relies on that to list a
    // product at most once per word.
    const auto fechar = [&] {
        if (!palavra.isEmpty()) {
            std::string texto = palavra.toStdString();
            if (!Vazia(texto) && std::find(palavras.begin(), palavras.end(), texto) == palavras.end())
                palavras.push_back(std::move(texto));
        }
        palavra.clear();
    };
    for (const QChar c : SemAcentos(nome)) {
        // A change of class closes the word, so "SER.5ML" splits into SER, 5 and ML; spaces and
        // punctuation (class 0) only separate and are never kept.
        const int deste = c.isDigit() ? 2 : c.isLetter() ? 1 : 0;
        if (deste != tipo)
            fechar();
        tipo = deste;
        if (deste != 0)
            palavra += c;
    }
    // Closes the last word, which no class change follows.
    fechar();
    return palavras;
}

void TIndiceSemelhanca::Adicionar(const QString& nome, const QString& unidade)
{
    const QString chave = ChaveUnidade(unidade);
    const auto conhecida = std::find(nomesDeUnidade_.begin(), nomesDeUnidade_.end(), chave);
    // The unit's index is taken before any push_back, so a new unit gets the current size, which
    // is the index push_back then gives it: with 3 known units, a new one is numbered 3.
    unidades_.push_back(static_cast<int>(conhecida - nomesDeUnidade_.begin()));
    if (conhecida == nomesDeUnidade_.end())
        nomesDeUnidade_.push_back(chave);
    // A product's number is its position here, and later in termos_, unidades_, pesos_ and the
    // scratch arrays.
    pendentes_.push_back(Palavras(nome));
}

void TIndiceSemelhanca::Concluir()
{
    std::vector<std::string> todas;
    for (const std::vector<std::string>& palavras : pendentes_)
        todas.insert(todas.end(), palavras.begin(), palavras.end());
    // Sorting and dropping duplicates gives the vocabulary that Termo binary-searches and Preparar
    // scans by prefix.
    std::sort(todas.begin(), todas.end());
    todas.erase(std::unique(todas.begin(), todas.end()), todas.end());
    vocabulario_.clear();
    vocabulario_.reserve(todas.size());
    for (std::string& palavra : todas)
        vocabulario_.push_back({std::move(palavra), 0, false});

    termos_.assign(pendentes_.size(), {});
    produtosDoTermo_.assign(vocabulario_.size(), {});
    // Every word is in the vocabulary just built, so Termo never returns -1 here.
    for (size_t produto = 0; produto < pendentes_.size(); ++produto) {
        for (const std::string& palavra : pendentes_[produto]) {
            const int termo = Termo(palavra);
            termos_[produto].push_back(termo);
            produtosDoTermo_[static_cast<size_t>(termo)].push_back(static_cast<int>(produto));
        }
    }
    pendentes_.clear();
    pendentes_.shrink_to_fit();

    const double produtos = static_cast<double>(termos_.size());
    for (size_t termo = 0; termo < vocabulario_.size(); ++termo) {
        Palavra& palavra = vocabulario_[termo];
        // The weight is log(1 + N/df), where df is how many products use the word, at least 1.
        // With 1000 products, a word used by one weighs log 1001 ≈ 6.9, and a word used by all
        // weighs log 2 ≈ 0.69.
        palavra.peso = std::log(1 + produtos / static_cast<double>(produtosDoTermo_[termo].size()));
        palavra.numero = Numero(palavra.texto);
    }
    pesos_.assign(termos_.size(), 0);
    for (size_t produto = 0; produto < termos_.size(); ++produto) {
        for (const int termo : termos_[produto])
            pesos_[produto] += vocabulario_[static_cast<size_t>(termo)].peso;
    }
    // Words in more than a tenth of the products count as common, but never below 1000 products:
    // 50000 products give a limit of 5000.
    limiteComum_ = std::max<size_t>(1000, termos_.size() / 10);
    // Scratch space for Procurar, one slot per product. Stamps start at 0 and carimbo_ is
    // incremented before each use, so no stale stamp matches.
    acumulado_.assign(termos_.size(), 0);
    tocado_.assign(termos_.size(), false);
    melhorDaPalavra_.assign(termos_.size(), 0);
    carimboDoProduto_.assign(termos_.size(), 0);
    carimbo_ = 0;
}

int TIndiceSemelhanca::Termo(const std::string& palavra) const
{
    // The binary search needs vocabulario_ sorted by texto, as Concluir leaves it; a word in no
    // product gives -1.
    const auto achada = std::lower_bound(vocabulario_.begin(), vocabulario_.end(), palavra,
                                         [](const Palavra& p, const std::string& texto) { return p.texto < texto; });
    return achada != vocabulario_.end() && achada->texto == palavra ? static_cast<int>(achada - vocabulario_.begin())
                                                                     : -1;
}

// A query name ready to score: each word with the vocabulary terms it may match and their factor,
// its numbers for the quantity check, its unit index (-1 when no product has that unit) and the
// summed weight of its words.
struct TIndiceSemelhanca::Consulta {
    struct Palavra {
        std::string texto;
        double peso = 0;
        // The words of the index it matches, and how well.
        std::vector<std::pair<int, double>> termos;
    };
    std::vector<Palavra> palavras;
    std::vector<std::string> numeros;
    int unidade = -1;
    double peso = 0;
};

TIndiceSemelhanca::Consulta TIndiceSemelhanca::Preparar(const QString& nome, const QString& unidade) const
{
    Consulta consulta;
    const auto chave = std::find(nomesDeUnidade_.begin(), nomesDeUnidade_.end(), ChaveUnidade(unidade));
    consulta.unidade = chave == nomesDeUnidade_.end() ? -1 : static_cast<int>(chave - nomesDeUnidade_.begin());
    // A word no product has tells the name apart as much as the rarest word.
    const double pesoDesconhecida = std::log(1 + static_cast<double>(std::max<size_t>(termos_.size(), 1)));
    for (std::string& texto : Palavras(nome)) {
        Consulta::Palavra palavra;
        const int exata = Termo(texto);
        if (exata >= 0)
            palavra.termos.emplace_back(exata, 1.0);
        if (!Numero(texto)) {
            // The whole words this one may shorten, and the shortened ones it may stand for.
            if (texto.size() >= kMinimoAbreviado) {
                // upper_bound skips the exact match, so the loop walks only the sorted range of
                // longer words this one begins: "SER" reaches "SERINGA" but not "SER" itself.
                auto termo = std::upper_bound(vocabulario_.begin(), vocabulario_.end(), texto,
                                              [](const std::string& t, const TIndiceSemelhanca::Palavra& p) {
                                                  return t < p.texto;
                                              });
                for (; termo != vocabulario_.end() && termo->texto.compare(0, texto.size(), texto) == 0; ++termo)
                    palavra.termos.emplace_back(static_cast<int>(termo - vocabulario_.begin()), kFatorAbreviado);
            }
            // Checks each prefix from kMinimoAbreviado letters up to one short of the whole word;
            // "SERINGA" finds "SER" when some product has it.
            for (size_t tamanho = kMinimoAbreviado; tamanho < texto.size(); ++tamanho) {
                const int curta = Termo(texto.substr(0, tamanho));
                if (curta >= 0)
                    palavra.termos.emplace_back(curta, kFatorAbreviado);
            }
        }
        // A word in no product gets pesoDesconhecida, the weight of a word used by exactly one
        // product. A word with only shortened matches takes the heaviest of them instead.
        palavra.peso = exata >= 0 ? vocabulario_[static_cast<size_t>(exata)].peso : pesoDesconhecida;
        if (exata < 0 && !palavra.termos.empty()) {
            palavra.peso = 0;
            for (const auto& [termo, fator] : palavra.termos)
                palavra.peso = std::max(palavra.peso, vocabulario_[static_cast<size_t>(termo)].peso);
        }
        consulta.peso += palavra.peso;
        if (Numero(texto))
            consulta.numeros.push_back(texto);
        palavra.texto = std::move(texto);
        consulta.palavras.push_back(std::move(palavra));
    }
    return consulta;
}

// Scores the query against one product from 0 to 1, comparing word texts through Fator rather than
// through the query's candidate terms.
double TIndiceSemelhanca::Pontuar(const Consulta& consulta, int produto) const
{
    const std::vector<int>& termos = termos_[static_cast<size_t>(produto)];
    // Two different quantities or sizes make two products, whatever the words.
    std::vector<std::string> numeros;
    for (const int termo : termos) {
        if (vocabulario_[static_cast<size_t>(termo)].numero)
            numeros.push_back(vocabulario_[static_cast<size_t>(termo)].texto);
    }
    const auto contidos = [](const std::vector<std::string>& menor, const std::vector<std::string>& maior) {
        return std::all_of(menor.begin(), menor.end(), [&](const std::string& n) {
            return std::find(maior.begin(), maior.end(), n) != maior.end();
        });
    };
    // One side's numbers must all appear in the other's. Query {5} passes product {5, 10} but not
    // product {10}, and a side with no numbers always passes.
    if (!contidos(consulta.numeros, numeros) && !contidos(numeros, consulta.numeros))
        return 0;

    // How much of each name the other covers, by weight. The product's
    // own words count more: a name that adds words to a product still
    // names it, one that lacks the product's words names another.
    double daConsulta = 0;
    double doProduto = 0;
    // Each product word takes its best match among the query's words, weighted by the product
    // word's own weight.
    for (const int termo : termos) {
        const Palavra& dele = vocabulario_[static_cast<size_t>(termo)];
        double melhor = 0;
        for (const Consulta::Palavra& palavra : consulta.palavras)
            melhor = std::max(melhor, Fator(palavra.texto, dele.texto));
        doProduto += melhor * dele.peso;
    }
    for (const Consulta::Palavra& palavra : consulta.palavras) {
        double melhor = 0;
        for (const int termo : termos)
            melhor = std::max(melhor, Fator(palavra.texto, vocabulario_[static_cast<size_t>(termo)].texto));
        daConsulta += melhor * palavra.peso;
    }
    const double pesoDoProduto = pesos_[static_cast<size_t>(produto)];
    if (consulta.peso <= 0 || pesoDoProduto <= 0)
        return 0;
    const double cobreConsulta = daConsulta / consulta.peso;
    const double cobreProduto = doProduto / pesoDoProduto;
    // The F-measure that weighs the product's coverage four times as much.
    const double soma = 4 * cobreConsulta + cobreProduto;
    // With beta squared 4, a query that covers fully and a product covered at 0.5 scores 2.5/4.5 ≈
    // 0.56, below kLimiar. Coverages of 0.5 and 1 score 2.5/3 ≈ 0.83, above it; soma is 0 only
    // when both coverages are 0.
    return soma > 0 ? std::min(1.0, 5 * cobreConsulta * cobreProduto / soma) : 0;
}

std::optional<TIndiceSemelhanca::Achado> TIndiceSemelhanca::Procurar(const QString& nome,
                                                                     const QString& unidade) const
{
    const Consulta consulta = Preparar(nome, unidade);
    // Either no product has this unit or the name has no words left, so there is nothing to find.
    if (consulta.unidade < 0 || consulta.palavras.empty())
        return std::nullopt;

    // Candidates gather what their rare words share with the name; common
    // words only count once a candidate is scored in full.
    const bool algumaRara = std::any_of(consulta.palavras.begin(), consulta.palavras.end(), [&](const auto& palavra) {
        return std::any_of(palavra.termos.begin(), palavra.termos.end(), [&](const auto& termo) {
            return produtosDoTermo_[static_cast<size_t>(termo.first)].size() <= limiteComum_;
        });
    });
    std::vector<int> tocados;
    std::vector<int> daPalavra;
    for (const Consulta::Palavra& palavra : consulta.palavras) {
        // One word counts once per product, through its best match.
        ++carimbo_;
        daPalavra.clear();
        for (const auto& [termo, fator] : palavra.termos) {
            const std::vector<int>& produtos = produtosDoTermo_[static_cast<size_t>(termo)];
            // Common terms are skipped only when some word has a rare match; otherwise a name made
            // only of common words would gather no candidate.
            if (algumaRara && produtos.size() > limiteComum_)
                continue;
            const double valor = fator * vocabulario_[static_cast<size_t>(termo)].peso;
            for (const int produto : produtos) {
                const auto p = static_cast<size_t>(produto);
                // Products of other units are never candidates.
                if (unidades_[p] != consulta.unidade)
                    continue;
                if (carimboDoProduto_[p] != carimbo_) {
                    carimboDoProduto_[p] = carimbo_;
                    melhorDaPalavra_[p] = valor;
                    daPalavra.push_back(produto);
                } else {
                    melhorDaPalavra_[p] = std::max(melhorDaPalavra_[p], valor);
                }
            }
        }
        for (const int produto : daPalavra) {
            const auto p = static_cast<size_t>(produto);
            // acumulado_ is reset on a product's first touch in this search, not for all products
            // at once.
            if (!tocado_[p]) {
                tocado_[p] = true;
                acumulado_[p] = 0;
                tocados.push_back(produto);
            }
            acumulado_[p] += melhorDaPalavra_[p];
        }
    }

    // The share of the product's weight that the query's best matches reach. A touched product has
    // at least one word, so its pesos_ is positive.
    const auto estimativa = [&](int produto) {
        return acumulado_[static_cast<size_t>(produto)] / pesos_[static_cast<size_t>(produto)];
    };
    const size_t candidatos = std::min(kCandidatos, tocados.size());
    std::partial_sort(tocados.begin(), tocados.begin() + static_cast<std::ptrdiff_t>(candidatos), tocados.end(),
                      [&](int a, int b) { return estimativa(a) > estimativa(b) || (estimativa(a) == estimativa(b) && a < b); });
    std::optional<Achado> achado;
    for (size_t i = 0; i < candidatos; ++i) {
        const double pontuacao = Pontuar(consulta, tocados[i]);
        // Strictly greater keeps the earlier candidate on equal scores; when no candidate reaches
        // kLimiar, nothing is returned.
        if (pontuacao >= kLimiar && (!achado || pontuacao > achado->pontuacao))
            achado = Achado{tocados[i], pontuacao};
    }
    // Clears the touched flags so the next search starts with none.
    for (const int produto : tocados)
        tocado_[static_cast<size_t>(produto)] = false;
    return achado;
}
