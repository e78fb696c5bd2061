#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

// What a report becomes: pages of positioned drawing items, in millimetres
// from the page's top-left corner. The painter, the PDF writer, the search
// and the exporters read these and nothing else, so every target shows the
// same report.

using TCorRgb = std::uint32_t;  // 0xRRGGBB
inline constexpr TCorRgb kPreto = 0x000000;
inline constexpr TCorRgb kBranco = 0xFFFFFF;
inline constexpr TCorRgb kPrata = 0xC0C0C0;
// No colour: the paper shows through.
inline constexpr TCorRgb kSemCor = 0xFF000000;

enum class TAlinhamento : std::uint8_t { Esquerda, Direita, Centro };

// How a wrapped text's line goes on from the text item just before it in
// the page: formats of records join the lines back into one value.
enum class TContinuacao : std::uint8_t {
    Nenhuma,  // a text of its own
    Espaco,   // after a blank or a line break: joined with a blank
    Junto,    // inside a word longer than the width: joined as it is
};

struct TItemPagina {
    enum class Tipo : std::uint8_t {
        Texto,      // one line of text in its box
        Linha,      // from (x, y) to (x + largura, y + altura)
        Retangulo,  // filled with fundo, outlined with cor
    };

    Tipo tipo = Tipo::Texto;
    TAlinhamento alinhamento = TAlinhamento::Esquerda;
    bool negrito = false;
    float pontos = 8;  // font size of a text
    float x = 0;
    float y = 0;
    float largura = 0;
    float altura = 0;
    // A text's measured width: it starts at x, at x + largura - larguraTexto
    // or centred, after the alignment. Always within the box.
    float larguraTexto = 0;
    // Line width of a line or of a rectangle's outline.
    float espessura = 0;
    TCorRgb cor = kPreto;
    // Behind a text, or inside a rectangle; white is the paper's colour and
    // targets may leave it unpainted.
    TCorRgb fundo = kSemCor;
    TContinuacao continuacao = TContinuacao::Nenhuma;
    // Empty for an element with nothing to print: it keeps the element's
    // place, so every line of a band has a text per element.
    QString texto;
};

// An empty text on the paper's colour: there for the formats of records,
// nothing to draw.
inline bool SemDesenho(const TItemPagina& item)
{
    return item.tipo == TItemPagina::Tipo::Texto && item.texto.isEmpty()
           && (item.fundo == kSemCor || item.fundo == kBranco);
}

// Hands the item to the target's Texto, Linha or Retangulo, after its kind:
// every target reads pages through this one switch, which passes over
// what draws nothing.
template <class Alvo>
void Visitar(const TItemPagina& item, Alvo& alvo)
{
    switch (item.tipo) {
    case TItemPagina::Tipo::Texto:
        if (!SemDesenho(item))
            alvo.Texto(item);
        break;
    case TItemPagina::Tipo::Linha:
        alvo.Linha(item);
        break;
    case TItemPagina::Tipo::Retangulo:
        alvo.Retangulo(item);
        break;
    }
}

struct TPagina {
    int numero = 0;
    std::vector<TItemPagina> itens;
};

// The frame every page of one report shares.
struct TFolha {
    QString titulo;
    float largura = 297;  // mm
    float altura = 210;   // mm
    QDateTime criacao;
};
