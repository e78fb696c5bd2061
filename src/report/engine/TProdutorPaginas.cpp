#include "TProdutorPaginas.h"

#include "Conversions.h"
#include "DataSet.h"
#include "TMetricaFonte.h"
#include "TQuebraTexto.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kEspessuraLinha = 0.2F;
constexpr double kEscalaSoma = 10000.0;

bool ENumero(const TElemento& elemento)
{
    return elemento.tipo == TElemento::Tipo::Soma
           || (elemento.tipo == TElemento::Tipo::Campo && elemento.campo->IsNumeric());
}

// Restores the master table's current row, however the run ends.
class PosicaoGuardada {
public:
    explicit PosicaoGuardada(TDataSet& tabela) : tabela_(tabela), marca_(tabela.GetBookmark()) {}
    ~PosicaoGuardada()
    {
        if (tabela_.BookmarkValid(marca_))
            tabela_.GotoBookmark(marca_);
    }
    PosicaoGuardada(const PosicaoGuardada&) = delete;
    PosicaoGuardada& operator=(const PosicaoGuardada&) = delete;

private:
    TDataSet& tabela_;
    TBookmark marca_;
};

} // namespace

namespace {

// A stretching element's lines, once wrapped.
struct TEsticado {
    const TElemento* elemento = nullptr;
    QStringList linhas;
    std::vector<TContinuacao> continuacoes;
    double pontos = 0;  // the size its lines were fitted at
    float alturaLinha = 0;

    int Restantes(int primeira) const { return std::max(0, static_cast<int>(linhas.size()) - primeira); }
};

} // namespace

// A band whose hooks have run: its texts, its stretching elements' lines
// and its height.
struct TProdutorPaginas::BandaPronta {
    const TBanda* banda = nullptr;
    std::vector<QString> textos;
    std::vector<TEsticado> esticados;
    int linhas = 0;  // of its longest stretching element
    float altura = 0;

    // The band's height holding the lines from primeira on, these many of
    // each stretching element at most: the tallest one pushes the bottom.
    float AlturaCom(int primeira, int quantas) const
    {
        float crescimento = 0;
        for (const TEsticado& esticado : esticados) {
            const auto mostradas = static_cast<float>(std::min(quantas, esticado.Restantes(primeira)));
            const float desenhada = esticado.elemento->altura;
            crescimento = std::max(crescimento, std::max(desenhada, mostradas * esticado.alturaLinha) - desenhada);
        }
        return banda->altura + crescimento;
    }

    // How many lines from primeira on fit in this height; one at least.
    int Cabem(int primeira, float espaco) const
    {
        int cabem = linhas - primeira;
        for (const TEsticado& esticado : esticados) {
            const float sobra = espaco - banda->altura + esticado.elemento->altura;
            const int doElemento = static_cast<int>(sobra / esticado.alturaLinha);
            if (esticado.Restantes(primeira) > doElemento)
                cabem = std::min(cabem, doElemento);
        }
        return std::max(1, cabem);
    }

    const TEsticado* Esticado(const TElemento& elemento) const
    {
        for (const TEsticado& esticado : esticados)
            if (esticado.elemento == &elemento)
                return &esticado;
        return nullptr;
    }
};

TProdutorPaginas::TProdutorPaginas(TDefinicaoRelatorio& definicao) : definicao_(definicao) {}

std::vector<TPagina> TProdutorPaginas::ProduzirTodas()
{
    std::vector<TPagina> paginas;
    Produzir([&paginas](TPagina&& pagina) { paginas.push_back(std::move(pagina)); });
    return paginas;
}

bool TProdutorPaginas::Produzir(const std::function<void(TPagina&&)>& receber)
{
    receber_ = &receber;
    cabecalhoGrupo_ = definicao_.Banda(TTipoBanda::CabecalhoGrupo);
    rodapeGrupo_ = definicao_.Banda(TTipoBanda::RodapeGrupo);
    detalhe_ = definicao_.Banda(TTipoBanda::Detalhe);
    folha_.titulo = definicao_.titulo;
    folha_.largura = definicao_.larguraPapel;
    folha_.altura = definicao_.alturaPapel;
    folha_.criacao = QDateTime::currentDateTime();
    pagina_ = TPagina();
    somas_.clear();
    grupoEmCurso_ = false;
    progresso_ = 0;
    for (const auto& banda : definicao_.Bandas())
        for (const auto& elemento : banda->elementos)
            if (elemento->tipo == TElemento::Tipo::Soma)
                somas_[elemento.get()] = 0;
    try {
        Percorrer();
    } catch (const Cancelamento&) {
        return false;
    }
    progresso_ = 100;
    return true;
}

void TProdutorPaginas::Percorrer()
{
    TDataSet* mestre = definicao_.mestre;
    const int registros = mestre ? mestre->RecordCount() : 0;
    if (registros == 0 && !definicao_.imprimirSeVazio)
        return;
    std::optional<PosicaoGuardada> posicao;
    if (mestre)
        posicao.emplace(*mestre);
    AbrirPagina();
    if (mestre) {
        int feitos = 0;
        for (mestre->First(); !mestre->Eof(); mestre->Next()) {
            if (cancelado_)
                throw Cancelamento();
            const int atual = mestre->CurrentPosition();
            // A group's header stays with its first record.
            std::vector<BandaPronta> bloco;
            if (cabecalhoGrupo_ && (atual == 0 || MudaGrupo(atual, atual - 1)))
                grupoImpresso_ = PrepararBloco(*cabecalhoGrupo_, bloco);
            if (detalhe_)
                PrepararBloco(*detalhe_, bloco);
            ColocarBloco(bloco);
            Acumular();
            if (cabecalhoGrupo_ && (atual + 1 == registros || MudaGrupo(atual, atual + 1))) {
                if (rodapeGrupo_ && grupoImpresso_)
                    Colocar(*rodapeGrupo_);
                grupoEmCurso_ = false;
            }
            progresso_ = static_cast<int>(100LL * ++feitos / registros);
        }
    }
    if (TBanda* sumario = definicao_.Banda(TTipoBanda::Sumario))
        Colocar(*sumario);
    FecharPagina(true);
}

bool TProdutorPaginas::MudaGrupo(int posicao, int outra)
{
    TDataSet& mestre = *definicao_.mestre;
    const TField& campo = *cabecalhoGrupo_->campoGrupo;
    return mestre.ValueAt(posicao, campo) != mestre.ValueAt(outra, campo);
}

void TProdutorPaginas::Acumular()
{
    for (auto& [elemento, soma] : somas_)
        soma += static_cast<Soma>(std::llround(elemento->campo->AsFloat() * kEscalaSoma));
}

void TProdutorPaginas::ZerarSomas(const TBanda& banda)
{
    for (const auto& elemento : banda.elementos)
        if (elemento->tipo == TElemento::Tipo::Soma && elemento->zerarAposImprimir)
            somas_[elemento.get()] = 0;
}

bool TProdutorPaginas::Colocar(TBanda& banda)
{
    std::vector<BandaPronta> bloco;
    if (!PrepararBloco(banda, bloco))
        return false;
    ColocarBloco(bloco);
    return true;
}

// Runs the band's print hook and prepares it, followed by the children it
// keeps with it; false when the band does not print.
bool TProdutorPaginas::PrepararBloco(TBanda& banda, std::vector<BandaPronta>& bloco)
{
    if (!banda.habilitada || (banda.AntesDeImprimir && !banda.AntesDeImprimir()))
        return false;
    bloco.push_back(Preparar(banda));
    if (banda.manterComFilhas)
        for (TBanda* filha : banda.filhas)
            PrepararBloco(*filha, bloco);
    return true;
}

// Bands that go on one page when they fit on one: they move to the next
// page together, like a single band. Taller than what a page holds, as
// many of the first ones as a page holds do, and the rest break as each
// band does.
void TProdutorPaginas::ColocarBloco(const std::vector<BandaPronta>& bloco)
{
    const float pagina = limite_ - topoCorpo_;
    float altura = 0;
    for (const BandaPronta& pronta : bloco) {
        if (altura > 0 && altura + pronta.altura > pagina)
            break;
        altura += pronta.altura;
    }
    if (!semQuebra_ && !PaginaSemConteudo() && y_ + altura > limite_)
        NovaPagina();
    for (const BandaPronta& pronta : bloco) {
        ColocarPronta(pronta);
        const TBanda& banda = *pronta.banda;
        ZerarSomas(banda);
        // From here on a page break repeats the group's header.
        if (&banda == cabecalhoGrupo_)
            grupoEmCurso_ = true;
        if (!banda.manterComFilhas)
            for (TBanda* filha : banda.filhas)
                Colocar(*filha);
    }
}

TProdutorPaginas::BandaPronta TProdutorPaginas::Preparar(const TBanda& banda)
{
    BandaPronta pronta;
    pronta.banda = &banda;
    pronta.textos.reserve(banda.elementos.size());
    for (const auto& elemento : banda.elementos) {
        pronta.textos.push_back(Texto(*elemento));
        if (!elemento->estica)
            continue;
        TEsticado& esticado = pronta.esticados.emplace_back();
        esticado.elemento = elemento.get();
        const bool memo = elemento->tipo == TElemento::Tipo::Memo;
        // A memo's paragraphs may break inside a word; a field's text only
        // at blanks, printing smaller when one word alone is too wide.
        esticado.pontos = memo ? elemento->pontos
                               : TQuebraTexto::PontosQueCabem(pronta.textos.back(), elemento->largura, elemento->pontos,
                                                              elemento->negrito);
        esticado.linhas = TQuebraTexto::Quebrar(memo ? elemento->linhas : QStringList{pronta.textos.back()},
                                                elemento->largura, esticado.pontos, elemento->negrito,
                                                &esticado.continuacoes);
        esticado.alturaLinha = static_cast<float>(TMetricaFonte::AlturaLinha(elemento->pontos));
        pronta.linhas = std::max(pronta.linhas, static_cast<int>(esticado.linhas.size()));
    }
    pronta.altura = pronta.AlturaCom(0, pronta.linhas);
    return pronta;
}

// A band taller than what is left of the page moves to the next one; one
// taller than a whole page leaves its stretching elements' lines on as many
// pages as they need.
void TProdutorPaginas::ColocarPronta(const BandaPronta& pronta)
{
    const int total = pronta.linhas;
    int feitas = 0;
    for (;;) {
        int cabem = total - feitas;
        if (!semQuebra_ && y_ + pronta.AlturaCom(feitas, cabem) > limite_) {
            if (!PaginaSemConteudo()) {
                NovaPagina();
                continue;
            }
            if (!pronta.esticados.empty())
                cabem = std::min(cabem, pronta.Cabem(feitas, limite_ - y_));
        }
        Emitir(pronta, y_, feitas, cabem);
        y_ += pronta.AlturaCom(feitas, cabem);
        ++bandasNaPagina_;
        feitas += cabem;
        if (feitas >= total)
            return;
        NovaPagina();
    }
}

QString TProdutorPaginas::Texto(const TElemento& elemento) const
{
    QString texto;
    switch (elemento.tipo) {
    case TElemento::Tipo::Rotulo:
        texto = elemento.texto;
        break;
    case TElemento::Tipo::Campo:
        texto = elemento.campo->DisplayText();
        break;
    case TElemento::Tipo::NumeroPagina:
        texto = elemento.texto + QString::number(pagina_.numero);
        break;
    case TElemento::Tipo::DataHora:
        texto = folha_.criacao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        break;
    case TElemento::Tipo::Soma:
        texto = FormatFloat(elemento.mascara, static_cast<double>(somas_.at(&elemento)) / kEscalaSoma);
        break;
    case TElemento::Tipo::Memo:
    case TElemento::Tipo::Linha:
    case TElemento::Tipo::Retangulo:
        break;
    }
    if (elemento.AoImprimir)
        elemento.AoImprimir(texto);
    return texto;
}

void TProdutorPaginas::Emitir(const BandaPronta& pronta, float topo, int primeiraLinha, int linhas)
{
    const TBanda& banda = *pronta.banda;
    const float esquerda = definicao_.margemEsquerda;
    const auto linha = [&](float x, float y, float largura, TCorRgb cor) {
        TItemPagina item;
        item.tipo = TItemPagina::Tipo::Linha;
        item.x = x;
        item.y = y;
        item.largura = largura;
        item.espessura = kEspessuraLinha;
        item.cor = cor;
        pagina_.itens.push_back(std::move(item));
    };
    // The first part of a band split over pages carries its other elements.
    const bool continuacao = primeiraLinha > 0;
    for (size_t i = 0; i < banda.elementos.size(); ++i) {
        const TElemento& elemento = *banda.elementos[i];
        switch (elemento.tipo) {
        case TElemento::Tipo::Linha:
            if (!continuacao)
                linha(esquerda + elemento.esquerda, topo + elemento.topo + elemento.altura / 2, elemento.largura,
                      elemento.cor);
            break;
        case TElemento::Tipo::Retangulo:
            if (!continuacao) {
                TItemPagina item;
                item.tipo = TItemPagina::Tipo::Retangulo;
                item.x = esquerda + elemento.esquerda;
                item.y = topo + elemento.topo;
                item.largura = elemento.largura;
                item.altura = elemento.altura;
                item.espessura = kEspessuraLinha;
                item.cor = elemento.cor;
                item.fundo = elemento.fundo;
                pagina_.itens.push_back(std::move(item));
            }
            break;
        case TElemento::Tipo::Memo:
            if (!elemento.estica && !continuacao)
                EmitirTexto(elemento, elemento.linhas.join(u' '), topo);
            break;
        default:
            if (!elemento.estica && !continuacao)
                EmitirTexto(elemento, pronta.textos[i], topo);
            break;
        }
        // A stretching element's lines of this part, one under the other;
        // the first on a page starts a text of its own.
        if (const TEsticado* esticado = elemento.estica ? pronta.Esticado(elemento) : nullptr) {
            const int mostradas = std::min(linhas, esticado->Restantes(primeiraLinha));
            for (int l = 0; l < mostradas; ++l) {
                const auto indice = static_cast<size_t>(primeiraLinha + l);
                EmitirTexto(elemento, esticado->linhas[static_cast<qsizetype>(indice)],
                            topo + static_cast<float>(l) * esticado->alturaLinha,
                            l == 0 ? TContinuacao::Nenhuma : esticado->continuacoes[indice],
                            static_cast<float>(esticado->pontos));
            }
        }
    }
    if (banda.linhaNoTopo && !continuacao)
        linha(esquerda, topo, definicao_.LarguraUtil(), kPreto);
    if (banda.linhaNaBase)
        linha(esquerda, topo + pronta.AlturaCom(primeiraLinha, linhas), definicao_.LarguraUtil(), kPreto);
}

// An empty text is placed all the same: it keeps its element's cell in the
// formats of records. A line of a stretching element was fitted already, at
// the size given.
void TProdutorPaginas::EmitirTexto(const TElemento& elemento, QString texto, float topo, TContinuacao continuacao,
                                   std::optional<float> pontosDaLinha)
{
    const bool quebrado = pontosDaLinha.has_value();
    float pontos = pontosDaLinha.value_or(elemento.pontos);
    float x = definicao_.margemEsquerda + elemento.esquerda;
    // Without a width, the right edge of a growing text is where it ends.
    const bool daDireita = elemento.cresce && elemento.alinhamento == TAlinhamento::Direita && elemento.largura > 0;
    float largura = elemento.largura;
    if (elemento.cresce)
        largura = daDireita ? elemento.esquerda + elemento.largura : definicao_.LarguraUtil() - elemento.esquerda;
    auto larguraTexto = static_cast<float>(TMetricaFonte::Largura(texto, pontos, elemento.negrito));
    if (larguraTexto > largura) {
        // A number is never cut, which would print another number: it
        // prints smaller instead.
        if (ENumero(elemento))
            pontos *= largura / larguraTexto;
        else if (!quebrado)
            texto = TQuebraTexto::Cortar(texto, largura, pontos, elemento.negrito);
        larguraTexto = std::min(largura, static_cast<float>(TMetricaFonte::Largura(texto, pontos, elemento.negrito)));
    }
    if (elemento.cresce) {
        if (daDireita)
            x += elemento.largura - larguraTexto;
        largura = larguraTexto;
    }
    TItemPagina item;
    item.tipo = TItemPagina::Tipo::Texto;
    item.alinhamento = elemento.alinhamento;
    item.negrito = elemento.negrito;
    item.pontos = pontos;
    item.x = x;
    item.y = topo + elemento.topo;
    item.largura = largura;
    item.altura = static_cast<float>(TMetricaFonte::AlturaLinha(elemento.pontos));
    item.larguraTexto = larguraTexto;
    item.cor = elemento.cor;
    item.fundo = elemento.fundo;
    item.continuacao = continuacao;
    item.texto = std::move(texto);
    pagina_.itens.push_back(std::move(item));
}

void TProdutorPaginas::NovaPagina()
{
    FecharPagina(false);
    AbrirPagina();
}

void TProdutorPaginas::AbrirPagina()
{
    const int numero = pagina_.numero + 1;
    pagina_ = TPagina();
    pagina_.numero = numero;
    y_ = definicao_.margemSuperior;
    const TBanda* rodape = definicao_.Banda(TTipoBanda::RodapePagina);
    limite_ = definicao_.alturaPapel - definicao_.margemInferior - (rodape ? rodape->altura : 0);
    semQuebra_ = true;
    TBanda* cabecalho = definicao_.Banda(TTipoBanda::CabecalhoPagina);
    if (cabecalho && (numero > 1 || definicao_.cabecalhoNaPrimeiraPagina))
        Colocar(*cabecalho);
    if (grupoEmCurso_ && cabecalhoGrupo_->repetirEmNovaPagina)
        Colocar(*cabecalhoGrupo_);
    semQuebra_ = false;
    bandasNaPagina_ = 0;
    topoCorpo_ = y_;
}

void TProdutorPaginas::FecharPagina(bool ultima)
{
    TBanda* rodape = definicao_.Banda(TTipoBanda::RodapePagina);
    if (rodape && (!ultima || definicao_.rodapeNaUltimaPagina)) {
        semQuebra_ = true;
        y_ = definicao_.alturaPapel - definicao_.margemInferior - rodape->altura;
        Colocar(*rodape);
        semQuebra_ = false;
    }
    (*receber_)(std::move(pagina_));
    if (EntrePaginas)
        EntrePaginas();
    if (cancelado_ && !ultima)
        throw Cancelamento();
}
