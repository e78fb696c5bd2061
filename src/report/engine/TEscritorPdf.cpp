/*
 * Turns produced pages into a PDF through the libHaru C library. The constructor opens the
 * document, sets its title and creation date and loads Helvetica and Helvetica-Bold in
 * Windows-1252. AdicionarPagina adds one page per call, sized from the sheet given at
 * construction, and draws its items through TDesenhoPagina. Gravar then serialises the whole
 * document to a device. Library errors reach a callback that records them in TErroPdf and are
 * thrown as an Exception at the next check; the code is never cleared, so each later
 * AdicionarPagina or Gravar throws the same failure again.
 */
#include "TEscritorPdf.h"

#include "Cp1252.h"
#include "Errors.h"
#include "TPosicaoTexto.h"

#include <QIODevice>

#include <hpdf.h>

#include <algorithm>

#include <cerrno>
#include <cstdlib>

namespace {

// 72 PDF points per inch and 25.4 mm per inch, so 10 mm becomes about 28.35 points.
constexpr double kPontosPorMm = 72.0 / 25.4;

HPDF_REAL Pontos(double mm)
{
    return static_cast<HPDF_REAL>(mm * kPontosPorMm);
}

struct TComponentes {
    HPDF_REAL vermelho;
    HPDF_REAL verde;
    HPDF_REAL azul;
};

// Red, green and blue sit in bits 16, 8 and 0 of the value; each byte is scaled to 0..1, so 0x80
// gives about 0.502.
TComponentes Componentes(TCorRgb cor)
{
    const auto canal = [cor](int deslocamento) {
        return static_cast<HPDF_REAL>((cor >> deslocamento) & 0xFF) / 255.0F;
    };
    return {canal(16), canal(8), canal(0)};
}

// The UTC offset is split into a sign, hours and minutes: an offset of -10800 s gives '-', 3 hours
// and 0 minutes.
HPDF_Date Data(const QDateTime& momento)
{
    const QDate dia = momento.date();
    const QTime hora = momento.time();
    const int deslocamento = momento.offsetFromUtc();
    const int minutos = std::abs(deslocamento) / 60;
    HPDF_Date data{};
    data.year = dia.year();
    data.month = dia.month();
    data.day = dia.day();
    data.hour = hora.hour();
    data.minutes = hora.minute();
    data.seconds = hora.second();
    data.ind = deslocamento == 0 ? 'Z' : deslocamento > 0 ? '+' : '-';
    data.off_hour = minutos / 60;
    data.off_minutes = minutos % 60;
    return data;
}

// What the PDF library's error code means to the user; the rarer codes
// are told by number.
QString DescreverErroPdf(HPDF_STATUS codigo)
{
    // Any code not listed falls to the default, which shows it in upper-case hex, so 255 appears
    // as 0xFF.
    switch (codigo) {
    case HPDF_FAILD_TO_ALLOC_MEM:
        return QStringLiteral("Não há memória suficiente para gerar o PDF.");
    case HPDF_FILE_OPEN_ERROR:
        return QStringLiteral("A biblioteca de PDF não conseguiu abrir o arquivo.");
    case HPDF_FILE_IO_ERROR:
        return QStringLiteral("A biblioteca de PDF não conseguiu ler ou gravar o arquivo.");
    case HPDF_PAGE_INVALID_SIZE:
        return QStringLiteral("O tamanho da folha do relatório está fora do que o PDF aceita.");
    case HPDF_PAGE_INVALID_FONT_SIZE:
        return QStringLiteral("O relatório tem um texto com um tamanho de fonte que o PDF não aceita.");
    case HPDF_INVALID_PARAMETER:
    case HPDF_PAGE_OUT_OF_RANGE:
    case HPDF_REAL_OUT_OF_RANGE:
    case HPDF_STRING_OUT_OF_RANGE:
    case HPDF_INVALID_DATE_TIME:
        return QStringLiteral("O relatório tem uma medida, um texto ou uma data que o PDF não aceita.");
    case HPDF_FONT_INVALID_WIDTHS_TABLE:
    case HPDF_INVALID_FONT_NAME:
    case HPDF_INVALID_FONT:
    case HPDF_INVALID_FONTDEF_DATA:
    case HPDF_INVALID_FONTDEF_TYPE:
    case HPDF_PAGE_FONT_NOT_FOUND:
    case HPDF_PAGE_INVALID_FONT:
    case HPDF_UNSUPPORTED_FONT_TYPE:
    case HPDF_INVALID_ENCODER:
    case HPDF_INVALID_ENCODER_TYPE:
    case HPDF_INVALID_ENCODING_NAME:
        return QStringLiteral("A biblioteca de PDF não tem a fonte Helvetica ou a codificação Windows-1252.");
    default:
        return QStringLiteral("A biblioteca de PDF falhou ao gerar o arquivo (código 0x%1).")
            .arg(QString::number(codigo, 16).toUpper());
    }
}

// The first failure the PDF library reports. The library is C: its error
// callback only takes note, and the writer raises after the call returns.
struct TErroPdf {
    HPDF_STATUS codigo = HPDF_OK;

    // Later codes are ignored, so the message thrown describes the first failure.
    void Anotar(HPDF_STATUS novo)
    {
        if (codigo == HPDF_OK)
            codigo = novo;
    }

    void Verificar() const
    {
        if (codigo != HPDF_OK)
            throw Exception(DescreverErroPdf(codigo));
    }
};

// The library's detail code is dropped; only the main status is recorded.
void HPDF_STDCALL AnotarErro(HPDF_STATUS codigo, HPDF_STATUS /*detalhe*/, void* dados)
{
    static_cast<TErroPdf*>(dados)->Anotar(codigo);
}

// Draws one page's items in their order with as few PDF operators as it
// can: consecutive texts share one text object, and the font, colours and
// line width are set only when they change.
class TDesenhoPagina {
public:
    TDesenhoPagina(HPDF_Page pagina, HPDF_Font regular, HPDF_Font negrito, double alturaMm)
        : pagina_(pagina), helvetica_(regular), helveticaNegrito_(negrito), alturaMm_(alturaMm)
    {
    }

    void Desenhar(const TItemPagina& item) { Visitar(item, *this); }

    template <class Alvo>
    friend void ::Visitar(const TItemPagina& item, Alvo& alvo);

    void Concluir() { FecharTexto(); }

private:
    HPDF_REAL X(double mm) const { return Pontos(mm); }
    // PDF measures y upwards from the bottom edge while page items measure down from the top, so y
    // is flipped against the page height: on a 210 mm page, 10 mm from the top becomes 200 mm from
    // the bottom.
    HPDF_REAL Y(double mm) const { return Pontos(alturaMm_ - mm); }

    void Texto(const TItemPagina& item)
    {
        // The background is filled before the text so the text lands on top of it; white and no
        // colour draw no fill.
        if (item.fundo != kSemCor && item.fundo != kBranco)
            Preencher(item, item.fundo);
        // An empty text or a text with no colour draws nothing beyond its background.
        if (item.texto.isEmpty() || item.cor == kSemCor)
            return;
        AbrirTexto();
        Fonte(item.negrito, item.pontos);
        CorPreenchimento(item.cor);
        // The buffer is reused from item to item and is cleared before the new text is encoded as
        // Windows-1252 bytes, the encoding the fonts were loaded with.
        texto_.resize(0);
        Cp1252::AppendEncoded(texto_, item.texto);
        // TPosicaoTexto gives the starting x and the baseline in millimetres, which are converted
        // like any other coordinate.
        HPDF_Page_TextOut(pagina_, X(TPosicaoTexto::Inicio(item)), Y(TPosicaoTexto::Base(item)),
                          texto_.constData());
    }

    void Linha(const TItemPagina& item)
    {
        if (item.cor == kSemCor)
            return;
        // PDF does not allow path operators inside a text object, so any open one is closed first.
        FecharTexto();
        Traco(item.cor, item.espessura);
        HPDF_Page_MoveTo(pagina_, X(item.x), Y(item.y));
        // The line runs from (x, y) to (x + largura, y + altura); when altura is 0 the line is
        // horizontal.
        HPDF_Page_LineTo(pagina_, X(item.x + item.largura), Y(item.y + item.altura));
        HPDF_Page_Stroke(pagina_);
    }

    void Retangulo(const TItemPagina& item)
    {
        // kSemCor switches off that part of the box; with both parts off nothing is drawn, and
        // with both on a single FillStroke paints the fill and the outline.
        const bool preencher = item.fundo != kSemCor;
        const bool contornar = item.cor != kSemCor;
        if (!preencher && !contornar)
            return;
        FecharTexto();
        if (preencher)
            CorPreenchimento(item.fundo);
        if (contornar)
            Traco(item.cor, item.espessura);
        Caixa(item);
        if (preencher && contornar)
            HPDF_Page_FillStroke(pagina_);
        else if (preencher)
            HPDF_Page_Fill(pagina_);
        else
            HPDF_Page_Stroke(pagina_);
    }

    void Preencher(const TItemPagina& item, TCorRgb cor)
    {
        FecharTexto();
        CorPreenchimento(cor);
        Caixa(item);
        HPDF_Page_Fill(pagina_);
    }

    void Caixa(const TItemPagina& item)
    {
        // The library takes a rectangle's lower-left corner, so the item's bottom edge (y +
        // altura) is the one flipped: at y 20 with altura 5 on a 210 mm page, the box starts 185
        // mm from the bottom.
        HPDF_Page_Rectangle(pagina_, X(item.x), Y(item.y + item.altura), Pontos(item.largura),
                            Pontos(item.altura));
    }

    void AbrirTexto()
    {
        // Consecutive texts stay inside one text object; only a line, a rectangle or Concluir
        // closes it.
        if (!emTexto_)
            HPDF_Page_BeginText(pagina_);
        emTexto_ = true;
    }

    void FecharTexto()
    {
        if (emTexto_)
            HPDF_Page_EndText(pagina_);
        emTexto_ = false;
    }

    void Fonte(bool negrito, float pontos)
    {
        // The font is compared with the last one set on this page; fonteDefinida_ makes the first
        // text set it even when bold and size match the defaults.
        if (fonteDefinida_ && negrito == negrito_ && pontos == pontos_)
            return;
        HPDF_Page_SetFontAndSize(pagina_, negrito ? helveticaNegrito_ : helvetica_, pontos);
        fonteDefinida_ = true;
        negrito_ = negrito;
        pontos_ = pontos;
    }

    void CorPreenchimento(TCorRgb cor)
    {
        // preenchimento_ starts as kSemCor and callers never pass kSemCor, so the first fill
        // colour on each page is always set.
        if (cor == preenchimento_)
            return;
        const TComponentes c = Componentes(cor);
        HPDF_Page_SetRGBFill(pagina_, c.vermelho, c.verde, c.azul);
        preenchimento_ = cor;
    }

    void Traco(TCorRgb cor, float espessura)
    {
        if (cor != traco_) {
            const TComponentes c = Componentes(cor);
            HPDF_Page_SetRGBStroke(pagina_, c.vermelho, c.verde, c.azul);
            traco_ = cor;
        }
        // espessura_ starts at -1, which no real width equals, so the first stroke on each page
        // sets the width.
        if (espessura != espessura_) {
            HPDF_Page_SetLineWidth(pagina_, Pontos(espessura));
            espessura_ = espessura;
        }
    }

    HPDF_Page pagina_;
    HPDF_Font helvetica_;
    HPDF_Font helveticaNegrito_;
    double alturaMm_;
    QByteArray texto_;
    bool emTexto_ = false;
    bool fonteDefinida_ = false;
    bool negrito_ = false;
    float pontos_ = 0;
    // kSemCor: not set on this page yet.
    TCorRgb preenchimento_ = kSemCor;
    TCorRgb traco_ = kSemCor;
    float espessura_ = -1;
};

} // namespace

// Holds the library document with its two fonts, and the sheet every page takes its size from;
// copying is deleted so that only one owner frees the document.
struct TEscritorPdf::Pdf {
    TErroPdf erro;
    HPDF_Doc documento = nullptr;
    HPDF_Font regular = nullptr;
    HPDF_Font negrito = nullptr;
    TFolha folha;

    Pdf() = default;
    Pdf(const Pdf&) = delete;
    Pdf& operator=(const Pdf&) = delete;
    ~Pdf()
    {
        if (documento)
            HPDF_Free(documento);
    }
};

TEscritorPdf::TEscritorPdf(const TFolha& folha)
    : pdf_(std::make_unique<Pdf>())
{
    pdf_->folha = folha;
    // The handler's data lives on the heap, so moving the writer keeps it valid.
    pdf_->documento = HPDF_New(AnotarErro, &pdf_->erro);
    // The callback cannot report a document that was never created, so a null result is recorded
    // as out of memory and Verificar throws it.
    if (!pdf_->documento)
        pdf_->erro.Anotar(HPDF_FAILD_TO_ALLOC_MEM);
    pdf_->erro.Verificar();

    HPDF_Doc documento = pdf_->documento;
    HPDF_SetCompressionMode(documento, HPDF_COMP_NONE);
    // Info texts are written in the current encoding: with it set they go
    // out as Unicode, otherwise a reader takes the bytes as PDFDocEncoding.
    HPDF_SetCurrentEncoder(documento, "WinAnsiEncoding");
    HPDF_SetInfoAttr(documento, HPDF_INFO_TITLE, Cp1252::Encode(folha.titulo).constData());
    HPDF_SetInfoAttr(documento, HPDF_INFO_CREATOR, "Proposta");
    if (folha.criacao.isValid())
        HPDF_SetInfoDateAttr(documento, HPDF_INFO_CREATION_DATE, Data(folha.criacao));
    // The two fonts use the same WinAnsiEncoding as the Cp1252 bytes that Texto writes; a failure
    // here is thrown by the check that follows.
    pdf_->regular = HPDF_GetFont(documento, "Helvetica", "WinAnsiEncoding");
    pdf_->negrito = HPDF_GetFont(documento, "Helvetica-Bold", "WinAnsiEncoding");
    pdf_->erro.Verificar();
}

TEscritorPdf::~TEscritorPdf() = default;
TEscritorPdf::TEscritorPdf(TEscritorPdf&&) noexcept = default;
TEscritorPdf& TEscritorPdf::operator=(TEscritorPdf&&) noexcept = default;

void TEscritorPdf::AdicionarPagina(const TPagina& pagina)
{
    // A failure left over from an earlier call is raised before the document is touched again.
    pdf_->erro.Verificar();
    HPDF_Page pdfPagina = HPDF_AddPage(pdf_->documento);
    pdf_->erro.Verificar();
    HPDF_Page_SetWidth(pdfPagina, Pontos(pdf_->folha.largura));
    HPDF_Page_SetHeight(pdfPagina, Pontos(pdf_->folha.altura));
    // A new drawer for each page, so the remembered font, colours, width and text state start
    // afresh on every page.
    TDesenhoPagina desenho(pdfPagina, pdf_->regular, pdf_->negrito, pdf_->folha.altura);
    for (const TItemPagina& item : pagina.itens)
        desenho.Desenhar(item);
    // Closes a text object the last item may have left open, so the page's content ends balanced.
    desenho.Concluir();
    // Errors from the drawing calls are raised only here, once the whole page has been drawn.
    pdf_->erro.Verificar();
}

void TEscritorPdf::Gravar(QIODevice& destino)
{
    pdf_->erro.Verificar();
    HPDF_Doc documento = pdf_->documento;
    // The document is first saved to the library's own memory stream, then copied out below.
    HPDF_SaveToStream(documento);
    pdf_->erro.Verificar();
    // In pieces: a large report is not held twice more in memory.
    QByteArray pedaco(1 << 20, Qt::Uninitialized);
    for (HPDF_UINT32 restante = HPDF_GetStreamSize(documento); restante > 0;) {
        // lidos goes in as the room left in the buffer and comes back as the number of bytes
        // actually read.
        HPDF_UINT32 lidos = std::min<HPDF_UINT32>(restante, static_cast<HPDF_UINT32>(pedaco.size()));
        const HPDF_STATUS leitura = HPDF_ReadFromStream(documento, reinterpret_cast<HPDF_BYTE*>(pedaco.data()), &lidos);
        // HPDF_STREAM_EOF on the last piece is the normal end; any other status is recorded as a
        // failure.
        if (leitura != HPDF_OK && leitura != HPDF_STREAM_EOF)
            pdf_->erro.Anotar(leitura);
        // A read that yields no bytes while some remain would repeat forever, so it is raised as
        // an error instead.
        if (lidos == 0)
            pdf_->erro.Anotar(HPDF_STREAM_EOF);
        pdf_->erro.Verificar();
        // A write that accepts fewer bytes than were read raises EEscrita with the current errno.
        if (destino.write(pedaco.constData(), lidos) != static_cast<qint64>(lidos))
            throw EEscrita(errno);
        restante -= lidos;
    }
}
