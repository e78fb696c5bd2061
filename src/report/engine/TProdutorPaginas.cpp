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

// A band whose hooks have run: its texts, its memo's lines and its height.
struct TProdutorPaginas::BandaPronta {
    const TBanda* banda = nullptr;
    std::vector<QString> textos;
    const TElemento* memo = nullptr;
    QStringList linhasMemo;
    float alturaLinhaMemo = 0;
    float altura = 0;

    // The band's height holding these many of the memo's lines.
    float AlturaCom(int linhas) const
    {
        if (!memo)
            return banda->altura;
        const float alturaMemo = std::max(memo->altura, static_cast<float>(linhas) * alturaLinhaMemo);
        return std::max(banda->altura, banda->altura - memo->altura + alturaMemo);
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
            if (cabecalhoGrupo_ && (atual == 0 || MudaGrupo(atual, atual - 1))) {
                // A group's header stays with its first record.
                const bool impresso = Colocar(*cabecalhoGrupo_, detalhe_ ? detalhe_->altura : 0);
                grupoEmCurso_ = true;
                grupoImpresso_ = impresso;
            }
            if (detalhe_)
                Colocar(*detalhe_);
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

bool TProdutorPaginas::Colocar(TBanda& banda, float reservar)
{
    if (!banda.habilitada || (banda.AntesDeImprimir && !banda.AntesDeImprimir()))
        return false;
    BandaPronta pronta = Preparar(banda);
    if (!semQuebra_ && !PaginaSemConteudo() && y_ + pronta.altura + reservar > limite_)
        NovaPagina();
    ColocarPronta(pronta);
    ZerarSomas(banda);
    for (TBanda* filha : banda.filhas)
        Colocar(*filha);
    return true;
}

TProdutorPaginas::BandaPronta TProdutorPaginas::Preparar(const TBanda& banda)
{
    BandaPronta pronta;
    pronta.banda = &banda;
    pronta.textos.reserve(banda.elementos.size());
    for (const auto& elemento : banda.elementos) {
        pronta.textos.push_back(Texto(*elemento));
        if (elemento->tipo == TElemento::Tipo::Memo && elemento->estica) {
            pronta.memo = elemento.get();
            pronta.linhasMemo = TQuebraTexto::Quebrar(elemento->linhas, elemento->largura, elemento->pontos,
                                                      elemento->negrito);
            pronta.alturaLinhaMemo = static_cast<float>(TMetricaFonte::AlturaLinha(elemento->pontos));
        }
    }
    pronta.altura = pronta.AlturaCom(static_cast<int>(pronta.linhasMemo.size()));
    return pronta;
}

// A band taller than what is left of the page moves to the next one; one
// taller than a whole page leaves its memo's lines on as many pages as they
// need.
void TProdutorPaginas::ColocarPronta(BandaPronta& pronta)
{
    const int total = static_cast<int>(pronta.linhasMemo.size());
    int feitas = 0;
    for (;;) {
        int cabem = total - feitas;
        if (!semQuebra_ && y_ + pronta.AlturaCom(cabem) > limite_) {
            if (!PaginaSemConteudo()) {
                NovaPagina();
                continue;
            }
            if (pronta.memo) {
                const float espaco = limite_ - y_ - pronta.AlturaCom(0) + pronta.memo->altura;
                cabem = std::min(cabem, std::max(1, static_cast<int>(espaco / pronta.alturaLinhaMemo)));
            }
        }
        Emitir(pronta, y_, feitas, cabem);
        y_ += pronta.AlturaCom(cabem);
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
            if (&elemento == pronta.memo) {
                for (int l = 0; l < linhas; ++l)
                    EmitirTexto(elemento, pronta.linhasMemo[primeiraLinha + l],
                                topo + static_cast<float>(l) * pronta.alturaLinhaMemo);
            } else if (!continuacao) {
                EmitirTexto(elemento, elemento.linhas.join(u' '), topo);
            }
            break;
        default:
            if (!continuacao)
                EmitirTexto(elemento, pronta.textos[i], topo);
            break;
        }
    }
    if (banda.linhaNoTopo && !continuacao)
        linha(esquerda, topo, definicao_.LarguraUtil(), kPreto);
    if (banda.linhaNaBase)
        linha(esquerda, topo + pronta.AlturaCom(linhas), definicao_.LarguraUtil(), kPreto);
}

void TProdutorPaginas::EmitirTexto(const TElemento& elemento, QString texto, float topo)
{
    const bool fundoVisivel = elemento.fundo != kSemCor && elemento.fundo != kBranco;
    if (texto.isEmpty() && !fundoVisivel)
        return;
    float pontos = elemento.pontos;
    float x = definicao_.margemEsquerda + elemento.esquerda;
    float largura = elemento.largura;
    auto larguraTexto = static_cast<float>(TMetricaFonte::Largura(texto, pontos, elemento.negrito));
    if (elemento.cresce) {
        // Without a width, the right edge is where the text ends.
        if (elemento.alinhamento == TAlinhamento::Direita && elemento.largura > 0)
            x += elemento.largura - larguraTexto;
        largura = larguraTexto;
    } else if (larguraTexto > largura) {
        // A number is never cut, which would print another number: it
        // prints smaller instead.
        if (ENumero(elemento)) {
            pontos *= largura / larguraTexto;
        } else {
            texto = TQuebraTexto::Cortar(texto, largura, pontos, elemento.negrito);
        }
        larguraTexto = std::min(largura, static_cast<float>(TMetricaFonte::Largura(texto, pontos, elemento.negrito)));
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
