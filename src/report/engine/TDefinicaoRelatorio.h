#pragma once

#include "TPagina.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TField;

// One thing a band prints. Positions are millimetres from the band's
// top-left corner.
struct TElemento {
    enum class Tipo {
        Rotulo,        // a fixed text
        Campo,         // the field's display text; a null field prints nothing
        Memo,          // paragraphs given by a band hook (linhas)
        Linha,         // a horizontal rule across the middle of its strip
        Retangulo,     // filled with fundo, outlined with cor
        NumeroPagina,  // texto followed by the page number
        DataHora,      // when the report was produced
        Soma,          // the sum of a field over the records seen
    };

    Tipo tipo = Tipo::Rotulo;
    float topo = 0;
    float esquerda = 0;
    float largura = 0;
    float altura = 0;
    float pontos = 8;
    bool negrito = false;
    TAlinhamento alinhamento = TAlinhamento::Esquerda;
    TCorRgb cor = kPreto;
    TCorRgb fundo = kBranco;
    // Widens to its text from its left edge, or from its right edge when
    // right-aligned and given a width, up to the printable area's edge.
    // A text wider than its room ends in "…" where it is cut; a number
    // prints smaller instead, since a cut number is another number.
    bool cresce = false;
    // Wraps at blanks and grows downwards, and its band with it: a memo's
    // paragraphs, or any other element's text.
    bool estica = false;
    QString texto;
    const TField* campo = nullptr;
    // The sum's display format, and whether it starts again at zero once
    // printed.
    QString mascara;
    bool zerarAposImprimir = false;
    // A memo's paragraphs; a carriage return inside one starts a line.
    QStringList linhas;
    // Gets the default text just before it prints and may replace it.
    std::function<void(QString&)> AoImprimir;
};

enum class TTipoBanda {
    CabecalhoPagina,
    Filha,           // printed right after its parent, when the parent prints
    CabecalhoGrupo,  // a new value of the group field starts a group
    Detalhe,         // once per record of the master table
    RodapeGrupo,     // after a group's last record, when its header printed
    Sumario,         // once, after the last record
    RodapePagina,    // at the bottom of the printable area
};

struct TBanda {
    TTipoBanda tipo = TTipoBanda::Detalhe;
    QString nome;
    float altura = 0;
    // A band switched off does not print; hooks may switch bands on and off.
    bool habilitada = true;
    bool linhaNoTopo = false;
    bool linhaNaBase = false;
    // The group header's field; the header prints again at the top of each
    // further page while the group goes on.
    const TField* campoGrupo = nullptr;
    bool repetirEmNovaPagina = true;
    std::vector<std::unique_ptr<TElemento>> elementos;
    std::vector<TBanda*> filhas;
    // Goes to the next page with its children rather than leave them
    // without it, unless together they are taller than a page.
    bool manterComFilhas = false;
    // Decides whether the band prints this time; none means it does.
    std::function<bool()> AntesDeImprimir;

    TElemento& Adicionar(TElemento::Tipo tipoElemento, float topo, float esquerda, float largura);
    TElemento& Rotulo(float topo, float esquerda, float largura, const QString& texto);
    TElemento& Campo(float topo, float esquerda, float largura, const TField& campo);
    TElemento& Linha(float topo, float esquerda, float largura, float alturaFaixa);
};

// A banded report over one master table: paper, margins, bands.
class TDefinicaoRelatorio {
public:
    QString titulo;
    float larguraPapel = 297;
    float alturaPapel = 210;
    float margemSuperior = 10;
    float margemInferior = 10;
    float margemEsquerda = 10;
    float margemDireita = 10;
    bool imprimirSeVazio = true;
    bool cabecalhoNaPrimeiraPagina = true;
    bool rodapeNaUltimaPagina = true;
    TDataSet* mestre = nullptr;

    float LarguraUtil() const { return larguraPapel - margemEsquerda - margemDireita; }

    TBanda& AdicionarBanda(TTipoBanda tipo, const QString& nome, float altura);
    // A child band printed after the parent (and after the parent's earlier
    // children).
    TBanda& AdicionarFilha(TBanda& pai, const QString& nome, float altura);

    // The first band of the kind; nullptr when none.
    TBanda* Banda(TTipoBanda tipo) const;
    const std::vector<std::unique_ptr<TBanda>>& Bandas() const { return bandas_; }

private:
    std::vector<std::unique_ptr<TBanda>> bandas_;
};
