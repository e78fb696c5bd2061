#include "TExportadorRtf.h"

#include "Cp1252.h"
#include "TLinhasDaPagina.h"
#include "TMetricaFonte.h"
#include "TPosicaoTexto.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

constexpr double kTwipsPorMm = 1440 / 25.4;
// Inside the report's own margins, so a page's content never spills onto
// a page of its own.
constexpr double kMargem = 5;
// A rule's paragraph: one point high, the border under it.
constexpr int kAlturaRegua = 20;
constexpr int kBordaMaxima = 75;

int Twips(double mm)
{
    return static_cast<int>(std::lround(mm * kTwipsPorMm));
}

void AnexarNumero(QByteArray& saida, long valor)
{
    char numero[24];
    const auto fim = std::to_chars(numero, numero + sizeof numero, valor).ptr;
    saida.append(numero, fim - numero);
}

void AnexarControle(QByteArray& saida, const char* palavra, long valor)
{
    saida.append(palavra);
    AnexarNumero(saida, valor);
}

void AnexarMargens(QByteArray& saida, const char* sufixo, int margem)
{
    for (const char* lado : {"\\margl", "\\margr", "\\margt", "\\margb"}) {
        saida.append(lado);
        AnexarControle(saida, sufixo, margem);
    }
}

// ASCII as it is, the rest of Windows-1252 as \'hh, anything else as a
// Unicode escape with '?' for readers that know none: a character outside
// the BMP is its two UTF-16 halves, an escape each, as RTF writes them.
void AnexarTexto(QByteArray& saida, QStringView texto)
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (const QChar c : texto) {
        const char16_t unidade = c.unicode();
        const int byte = Cp1252::ByteOf(c);
        if (unidade < 0x20) {
            saida.append(' ');
        } else if (unidade == u'\\' || unidade == u'{' || unidade == u'}') {
            saida.append('\\');
            saida.append(static_cast<char>(unidade));
        } else if (unidade < 0x80) {
            saida.append(static_cast<char>(unidade));
        } else if (byte >= 0) {
            saida.append("\\'");
            saida.append(kHex[byte >> 4]);
            saida.append(kHex[byte & 0xF]);
        } else {
            AnexarControle(saida, "\\u", static_cast<std::int16_t>(unidade));
            saida.append('?');
        }
    }
}

// A paragraph of the page: a line of texts, or a horizontal rule.
struct TLinhaRtf {
    double topo = 0;
    double altura = 0;
    std::vector<const TItemPagina*> textos;
    const TItemPagina* regua = nullptr;
};

// Sorts a page's items into lines, top to bottom: the lines of texts every
// text format reads, and the rules between them.
class TLinhasRtf {
public:
    explicit TLinhasRtf(const TPagina& pagina)
    {
        for (const TLinhaDaPagina& linha : LinhasDaPagina(pagina)) {
            TLinhaRtf paragrafo{linha.y, 0, {}, nullptr};
            for (const TItemPagina* texto : linha.textos) {
                if (texto->cor == kSemCor)
                    continue;
                paragrafo.textos.push_back(texto);
                paragrafo.altura = std::max(paragrafo.altura, TMetricaFonte::AlturaLinha(texto->pontos));
            }
            // Tab stops go where the texts start, whatever their boxes.
            std::stable_sort(paragrafo.textos.begin(), paragrafo.textos.end(),
                             [](const TItemPagina* a, const TItemPagina* b) {
                                 return TPosicaoTexto::Inicio(*a) < TPosicaoTexto::Inicio(*b);
                             });
            if (!paragrafo.textos.empty())
                linhas_.push_back(std::move(paragrafo));
        }
        for (const TItemPagina& item : pagina.itens)
            if (item.tipo == TItemPagina::Tipo::Linha && item.altura == 0 && item.largura != 0 && item.cor != kSemCor)
                linhas_.push_back({item.y, 0, {}, &item});
        std::stable_sort(linhas_.begin(), linhas_.end(), [](const TLinhaRtf& a, const TLinhaRtf& b) {
            // A rule at a line's top goes above it.
            return a.topo != b.topo ? a.topo < b.topo : a.regua && !b.regua;
        });
    }

    const std::vector<TLinhaRtf>& Linhas() const { return linhas_; }

private:
    std::vector<TLinhaRtf> linhas_;
};

// Writes one page's paragraphs, each at its line's distance from the top
// of the page.
class TPaginaRtf {
public:
    TPaginaRtf(QByteArray& saida, const TFolha& folha) : saida_(saida), folha_(folha) {}

    void Escrever(const TPagina& pagina)
    {
        const TLinhasRtf linhas(pagina);
        for (const TLinhaRtf& linha : linhas.Linhas()) {
            if (linha.regua)
                Regua(*linha.regua);
            else
                Textos(linha);
        }
    }

private:
    // Where a text goes: after a tab to its own stop, or, when it would
    // overlap the text before it, just after a space.
    struct TCorrida {
        const TItemPagina* item;
        bool tabulado;
    };

    void Paragrafo(int topo, int altura)
    {
        AnexarControle(saida_, "\\pard\\sl-", altura);
        AnexarControle(saida_, "\\slmult0\\sb", std::max(0, topo - cursor_));
        cursor_ = std::max(cursor_, topo) + altura;
    }

    void Textos(const TLinhaRtf& linha)
    {
        Paragrafo(Twips(linha.topo), Twips(linha.altura));
        corridas_.clear();
        int fim = 0;
        int ultimaParada = 0;
        for (const TItemPagina* item : linha.textos) {
            // From the margin, each edge rounded on its own, so texts aligned
            // on the page share their stop.
            const double inicioMm = TPosicaoTexto::Inicio(*item) - kMargem;
            const int inicio = Twips(inicioMm);
            const int parada = item->alinhamento == TAlinhamento::Direita ? Twips(inicioMm + item->larguraTexto)
                             : item->alinhamento == TAlinhamento::Centro  ? Twips(inicioMm + item->larguraTexto / 2)
                                                                          : inicio;
            const int largura = Twips(item->larguraTexto);
            const bool tabulado = inicio > fim && parada > ultimaParada;
            if (tabulado) {
                if (item->alinhamento == TAlinhamento::Direita)
                    saida_.append("\\tqr");
                else if (item->alinhamento == TAlinhamento::Centro)
                    saida_.append("\\tqc");
                AnexarControle(saida_, "\\tx", parada);
                ultimaParada = parada;
                fim = inicio + largura;
            } else {
                fim += Twips(TMetricaFonte::Largura(u" ", item->pontos, item->negrito)) + largura;
            }
            corridas_.push_back({item, tabulado});
        }
        bool primeira = true;
        for (const TCorrida& corrida : corridas_) {
            saida_.append(corrida.item->negrito ? "{\\b\\fs" : "{\\fs");
            AnexarNumero(saida_, std::lround(corrida.item->pontos * 2));
            saida_.append(corrida.tabulado ? "\\tab " : primeira ? " " : "  ");
            AnexarTexto(saida_, corrida.item->texto);
            saida_.append('}');
            primeira = false;
        }
        saida_.append("\\par\n");
    }

    void Regua(const TItemPagina& item)
    {
        Paragrafo(Twips(item.y) - kAlturaRegua, kAlturaRegua);
        const double esquerda = std::min(item.x, item.x + item.largura);
        const double direita = std::max(item.x, item.x + item.largura);
        AnexarControle(saida_, "\\li", std::max(0, Twips(esquerda - kMargem)));
        AnexarControle(saida_, "\\ri", std::max(0, Twips(folha_.largura - kMargem - direita)));
        AnexarControle(saida_, "\\brdrb\\brdrs\\brdrw", std::clamp(Twips(item.espessura), 1, kBordaMaxima));
        saida_.append("\\brsp0\\par\n");
    }

    QByteArray& saida_;
    const TFolha& folha_;
    int cursor_ = Twips(kMargem);
    std::vector<TCorrida> corridas_;
};

} // namespace

void TExportadorRtf::Comecar()
{
    const TFolha& folha = Folha();
    QByteArray cabecalho = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
    cabecalho.append("{\\info{\\title ");
    AnexarTexto(cabecalho, folha.titulo);
    cabecalho.append('}');
    if (folha.criacao.isValid()) {
        const QDate data = folha.criacao.date();
        const QTime hora = folha.criacao.time();
        AnexarControle(cabecalho, "{\\creatim\\yr", data.year());
        AnexarControle(cabecalho, "\\mo", data.month());
        AnexarControle(cabecalho, "\\dy", data.day());
        AnexarControle(cabecalho, "\\hr", hora.hour());
        AnexarControle(cabecalho, "\\min", hora.minute());
        cabecalho.append('}');
    }
    cabecalho.append("}\n");

    // The document's page and its one section's, for readers that take
    // either.
    const int largura = Twips(folha.largura);
    const int altura = Twips(folha.altura);
    const int margem = Twips(kMargem);
    const bool deitada = folha.largura > folha.altura;
    AnexarControle(cabecalho, "\\paperw", largura);
    AnexarControle(cabecalho, "\\paperh", altura);
    AnexarMargens(cabecalho, "", margem);
    cabecalho.append(deitada ? "\\landscape\n\\sectd\\lndscpsxn" : "\n\\sectd");
    AnexarControle(cabecalho, "\\pgwsxn", largura);
    AnexarControle(cabecalho, "\\pghsxn", altura);
    AnexarMargens(cabecalho, "sxn", margem);
    cabecalho.append('\n');
    Saida().write(cabecalho);
}

void TExportadorRtf::Pagina(const TPagina& pagina)
{
    QByteArray texto = primeiraPagina_ ? QByteArray() : QByteArrayLiteral("\\page\n");
    primeiraPagina_ = false;
    TPaginaRtf(texto, Folha()).Escrever(pagina);
    Saida().write(texto);
}

void TExportadorRtf::Terminar()
{
    Saida().write("}\n");
}
