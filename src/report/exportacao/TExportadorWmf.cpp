/*
 * Turns each report page into a placeable Windows metafile and decides where the bytes go.
 * TMetarquivo writes setup records in its constructor, then Desenhar routes every item through
 * Visitar to Texto, Linha or Retangulo, which append records to one buffer while caching the
 * selected pen, brush, font and text colour so unchanged state emits nothing; Arquivo then puts
 * the placeable and standard headers in front. TTabelaObjetos mirrors the player's object slots so
 * SELECTOBJECT and DELETEOBJECT name the right indices. TExportadorWmf::Pagina holds page 1 until
 * a second page arrives, then writes every page into a folder derived from the chosen name;
 * Terminar writes a lone page or a blank one to Saida.
 */
#include "TExportadorWmf.h"

#include "Cp1252.h"
#include "TMetricaFonte.h"
#include "TPosicaoTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr std::uint16_t kTwipsPorPolegada = 1440;
// About 56.69 twips per millimetre: an A4 height of 297 mm becomes 16838.
constexpr double kTwipsPorMm = kTwipsPorPolegada / 25.4;
constexpr double kTwipsPorPonto = 20;

// Record functions, [MS-WMF] 2.1.1.1.
enum Funcao : std::uint16_t {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_RECTANGLE = 0x041B,
    META_EXTTEXTOUT = 0x0A32,
};

constexpr std::uint16_t kTransparente = 1;
constexpr std::uint16_t kTaBaselineLeft = 0x0018;
constexpr std::uint16_t kPsSolidoReto = 0x2200;  // PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER
constexpr std::uint16_t kPsNulo = 5;
constexpr std::uint16_t kBsSolido = 0;
constexpr std::uint16_t kBsNulo = 1;
constexpr std::uint8_t kAnsiCharset = 0;
constexpr std::uint8_t kSuicoVariavel = 0x22;  // FF_SWISS | VARIABLE_PITCH
constexpr int kTamanhoNomeFonte = 32;

// Clamped to the signed 16-bit range the records hold, so anything beyond about 578 mm stops at
// 32767 instead of wrapping.
std::int16_t Twips(double mm)
{
    return static_cast<std::int16_t>(std::clamp(std::lround(mm * kTwipsPorMm), -32768L, 32767L));
}

// Objects in the player's table: each new one takes the lowest free slot.
class TTabelaObjetos {
public:
    // For example, with slots 0, 1 and 2 taken and 0 freed, the next call returns 0; only when all
    // are taken does the table grow.
    int Criar()
    {
        const auto livre = std::find(ocupados_.begin(), ocupados_.end(), false);
        if (livre != ocupados_.end()) {
            *livre = true;
            return static_cast<int>(livre - ocupados_.begin());
        }
        ocupados_.push_back(true);
        return static_cast<int>(ocupados_.size() - 1);
    }

    void Apagar(int indice) { ocupados_[static_cast<std::size_t>(indice)] = false; }
    // The vector never shrinks, so this is the most slots ever used at once, which the header
    // reports as the object count.
    std::uint16_t Tamanho() const { return static_cast<std::uint16_t>(ocupados_.size()); }

private:
    std::vector<bool> ocupados_;
};

// One page as a placeable metafile, drawn item by item.
class TMetarquivo {
public:
    explicit TMetarquivo(const TFolha& folha) : largura_(Twips(folha.largura)), altura_(Twips(folha.altura))
    {
        // Window records take height before width, just as MOVETO and LINETO below take y before
        // x.
        Registro(META_SETWINDOWORG, {0, 0});
        Registro(META_SETWINDOWEXT, {altura_, largura_});
        Registro(META_SETBKMODE, {kTransparente});
        Registro(META_SETTEXTALIGN, {kTaBaselineLeft});
    }

    void Desenhar(const TPagina& pagina)
    {
        for (const TItemPagina& item : pagina.itens)
            Visitar(item, *this);
    }

    // Appends the end record, so it is meant to be called once, after all drawing.
    QByteArray Arquivo()
    {
        Registro(META_EOF, {});
        QByteArray arquivo;
        // 22 bytes for the ten placeable words plus their checksum, 18 for the standard header
        // (three words, a 32-bit size, a word, a 32-bit size, a word).
        arquivo.reserve(22 + 18 + registros_.size());
        const std::uint16_t placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<std::uint16_t>(largura_),
                                           static_cast<std::uint16_t>(altura_), kTwipsPorPolegada, 0, 0};
        // The checksum is the XOR of the ten words before it.
        std::uint16_t soma = 0;
        for (const std::uint16_t palavra : placeable) {
            Anexar16(arquivo, palavra);
            soma ^= palavra;
        }
        Anexar16(arquivo, soma);

        // The file's size in words: the 18-byte header is 9 words, and every record is a whole
        // number of words.
        const auto palavras = static_cast<std::uint32_t>(9 + registros_.size() / 2);
        for (const std::uint16_t palavra : {1, 9, 0x0300})
            Anexar16(arquivo, palavra);
        Anexar32(arquivo, palavras);
        Anexar16(arquivo, objetos_.Tamanho());
        // Largest single record in words, kept up to date by Fechar.
        Anexar32(arquivo, maiorRegistro_);
        Anexar16(arquivo, 0);
        arquivo.append(registros_);
        return arquivo;
    }

    void Texto(const TItemPagina& item)
    {
        // The background is a rectangle drawn with no pen; white is skipped as well as no colour.
        if (item.fundo != kSemCor && item.fundo != kBranco) {
            Caneta(std::nullopt, 0);
            Pincel(item.fundo);
            Caixa(item);
        }
        // An empty or colourless text can still leave its background behind.
        if (item.texto.isEmpty() || item.cor == kSemCor)
            return;
        Fonte(item);
        if (corTexto_ != item.cor) {
            corTexto_ = item.cor;
            Comecar(META_SETTEXTCOLOR);
            Cor(item.cor);
            Fechar();
        }
        // The length field is 16 bits, so longer texts are cut there.
        const QByteArray texto = Cp1252::Encode(item.texto).left(32767);
        Comecar(META_EXTTEXTOUT);
        Anexar16(registros_, static_cast<std::uint16_t>(Twips(TPosicaoTexto::Base(item))));
        Anexar16(registros_, static_cast<std::uint16_t>(Twips(TPosicaoTexto::Inicio(item))));
        Anexar16(registros_, static_cast<std::uint16_t>(texto.size()));
        // Option flags of zero, so no clipping rectangle follows and the bytes come next.
        Anexar16(registros_, 0);
        registros_.append(texto);
        // Records are counted in words, so an odd-length string gets one padding byte.
        if (texto.size() % 2)
            registros_.append('\0');
        // Each character's advance as the layout measured it, so the text
        // ends where the layout put its end whatever font the reader has.
        const double twipsPorMilesimo = item.pontos * kTwipsPorPonto / 1000;
        // Rounds the running total, not each width: at 10 points a milesimo is 0.2 twips, and
        // three characters of 556 give positions 111, 222 and 334, so the advances are 111, 111,
        // 112 and the error never builds past one twip.
        long milesimos = 0;
        long anterior = 0;
        // A byte a character: the two halves of one outside the BMP are one '?'.
        qsizetype unidade = 0;
        for (qsizetype i = 0; i < texto.size(); ++i) {
            // Walks the source string alongside the encoded bytes, taking a surrogate pair as one
            // character so its two halves' widths fall on the single byte the pair became; a cut
            // text stops with the bytes.
            const qsizetype fim = unidade + 1 < item.texto.size() && item.texto[unidade].isHighSurrogate()
                                          && item.texto[unidade + 1].isLowSurrogate()
                                      ? unidade + 2
                                      : unidade + 1;
            for (; unidade < fim; ++unidade)
                milesimos += TMetricaFonte::LarguraMilesimos(item.texto[unidade], item.negrito);
            const long posicao = std::lround(static_cast<double>(milesimos) * twipsPorMilesimo);
            Anexar16(registros_, static_cast<std::uint16_t>(posicao - anterior));
            anterior = posicao;
        }
        Fechar();
    }

    void Linha(const TItemPagina& item)
    {
        // A line without colour leaves no record at all.
        if (item.cor == kSemCor)
            return;
        Caneta(item.cor, Twips(item.espessura));
        Registro(META_MOVETO, {Twips(item.y), Twips(item.x)});
        Registro(META_LINETO, {Twips(item.y + item.altura), Twips(item.x + item.largura)});
    }

    void Retangulo(const TItemPagina& item)
    {
        // No colour selects the null pen, so only the fill shows.
        Caneta(item.cor == kSemCor ? std::nullopt : std::optional(item.cor), Twips(item.espessura));
        Pincel(item.fundo);
        Caixa(item);
    }

private:
    // Writes a zero size as a placeholder that Fechar patches; one position is kept, so each
    // Comecar needs its Fechar before the next Comecar.
    void Comecar(Funcao funcao)
    {
        inicioRegistro_ = registros_.size();
        Anexar32(registros_, 0);
        Anexar16(registros_, funcao);
    }

    void Fechar()
    {
        // Size in words including the six-byte header: SETBKMODE with its one parameter is 8
        // bytes, so 4.
        const auto palavras = static_cast<std::uint32_t>((registros_.size() - inicioRegistro_) / 2);
        for (int byte = 0; byte < 4; ++byte)
            registros_[inicioRegistro_ + byte] = static_cast<char>(palavras >> (8 * byte));
        maiorRegistro_ = std::max(maiorRegistro_, palavras);
    }

    void Registro(Funcao funcao, std::initializer_list<std::int16_t> parametros)
    {
        Comecar(funcao);
        for (const std::int16_t parametro : parametros)
            Anexar16(registros_, static_cast<std::uint16_t>(parametro));
        Fechar();
    }

    void Caixa(const TItemPagina& item)
    {
        // The rectangle record's order is bottom, right, top, left.
        Registro(META_RECTANGLE,
                 {Twips(item.y + item.altura), Twips(item.x + item.largura), Twips(item.y), Twips(item.x)});
    }

    // No colour leaves the pen out, as the page does.
    void Caneta(std::optional<TCorRgb> cor, std::int16_t largura)
    {
        // Without colour the width is zeroed, so every null pen compares equal and none is created
        // twice in a row.
        const auto caneta = std::tuple(cor, cor ? largura : std::int16_t(0));
        if (caneta_ == caneta)
            return;
        caneta_ = caneta;
        Comecar(META_CREATEPENINDIRECT);
        Anexar16(registros_, cor ? kPsSolidoReto : kPsNulo);
        Anexar16(registros_, static_cast<std::uint16_t>(std::get<1>(caneta)));
        Anexar16(registros_, 0);
        Cor(cor.value_or(kPreto));
        Fechar();
        Selecionar(slotCaneta_);
    }

    void Pincel(TCorRgb cor)
    {
        // Only a change of colour creates a new brush; kSemCor becomes a null-style brush whose
        // colour is written as black.
        if (pincel_ == cor)
            return;
        pincel_ = cor;
        Comecar(META_CREATEBRUSHINDIRECT);
        Anexar16(registros_, cor == kSemCor ? kBsNulo : kBsSolido);
        Cor(cor == kSemCor ? kPreto : cor);
        Anexar16(registros_, 0);
        Fechar();
        Selecionar(slotPincel_);
    }

    void Fonte(const TItemPagina& item)
    {
        // Fonts are cached by the negative twip height and the bold flag, the only two fields that
        // vary.
        const auto fonte = std::pair(static_cast<std::int16_t>(-std::lround(item.pontos * kTwipsPorPonto)), item.negrito);
        if (fonte_ == fonte)
            return;
        fonte_ = fonte;
        Comecar(META_CREATEFONTINDIRECT);
        // Height (negative: of the characters, not the cell), width,
        // escapement, orientation, weight.
        for (const std::int16_t valor : {fonte.first, std::int16_t(0), std::int16_t(0), std::int16_t(0),
                                         std::int16_t(item.negrito ? 700 : 400)})
            Anexar16(registros_, static_cast<std::uint16_t>(valor));
        // Italic, underline, strike-out, charset, output and clip precision,
        // quality, pitch and family.
        for (const std::uint8_t valor : {0, 0, 0, int{kAnsiCharset}, 0, 0, 0, int{kSuicoVariavel}})
            registros_.append(static_cast<char>(valor));
        QByteArray nome("Arial");
        // The face name field is fixed at 32 bytes, zero-filled after the name.
        nome.resize(kTamanhoNomeFonte, '\0');
        registros_.append(nome);
        Fechar();
        Selecionar(slotFonte_);
    }

    // Selects the object just created in place of the slot's old one, which
    // is deleted once no longer selected.
    void Selecionar(int& slot)
    {
        // The new object takes a slot while the old one is still held, so they never share an
        // index: the first pen, brush and font take 0, 1, 2, the next pen takes 3 and frees 0 for
        // the following object.
        const int novo = objetos_.Criar();
        Registro(META_SELECTOBJECT, {static_cast<std::int16_t>(novo)});
        if (slot >= 0) {
            Registro(META_DELETEOBJECT, {static_cast<std::int16_t>(slot)});
            objetos_.Apagar(slot);
        }
        slot = novo;
    }

    // A COLORREF: red, green, blue, and a zero.
    void Cor(TCorRgb cor)
    {
        // Red comes from bits 16 to 23 of the packed colour, then green, then blue.
        registros_.append(static_cast<char>(cor >> 16));
        registros_.append(static_cast<char>(cor >> 8));
        registros_.append(static_cast<char>(cor));
        registros_.append('\0');
    }

    // Little-endian: low byte first.
    static void Anexar16(QByteArray& destino, std::uint16_t valor)
    {
        destino.append(static_cast<char>(valor));
        destino.append(static_cast<char>(valor >> 8));
    }

    static void Anexar32(QByteArray& destino, std::uint32_t valor)
    {
        Anexar16(destino, static_cast<std::uint16_t>(valor));
        Anexar16(destino, static_cast<std::uint16_t>(valor >> 16));
    }

    std::int16_t largura_;
    std::int16_t altura_;
    QByteArray registros_;
    qsizetype inicioRegistro_ = 0;
    std::uint32_t maiorRegistro_ = 0;
    TTabelaObjetos objetos_;
    int slotCaneta_ = -1;
    int slotPincel_ = -1;
    int slotFonte_ = -1;
    // Pen, brush and font caches stay empty until first use, so the first item of each kind always
    // creates and selects its object.
    std::optional<std::tuple<std::optional<TCorRgb>, std::int16_t>> caneta_;
    std::optional<TCorRgb> pincel_;
    std::optional<std::pair<std::int16_t, bool>> fonte_;
    // The player starts with black text.
    TCorRgb corTexto_ = kPreto;
};

// With no page, the file holds only the setup records and the end record.
QByteArray Metarquivo(const TFolha& folha, const TPagina* pagina)
{
    TMetarquivo metarquivo(folha);
    if (pagina)
        metarquivo.Desenhar(*pagina);
    return metarquivo.Arquivo();
}

} // namespace

namespace {

// The chosen name without its extension, and the extension with its dot.
std::pair<QString, QString> NomeEExtensao(const QString& arquivo)
{
    // The extension is what follows the last dot: "rel.v2.wmf" gives "rel.v2" and ".wmf", and
    // "rel" gives "rel" and nothing; the directory is dropped.
    const QFileInfo info(arquivo);
    if (info.suffix().isEmpty())
        return {info.fileName(), QString()};
    return {info.completeBaseName(), u'.' + info.suffix()};
}

QString NomeDaPagina(const QString& arquivo, int numero)
{
    const auto [nome, extensao] = NomeEExtensao(arquivo);
    // "rel.wmf" and 3 give "rel-3.wmf".
    return nome + QStringLiteral("-%1").arg(numero) + extensao;
}

// NAME-n.ext, and nothing else, is a page of a set.
QRegularExpression PaginaDoConjunto(const QString& arquivo)
{
    const auto [nome, extensao] = NomeEExtensao(arquivo);
    // Anchored over the whole name and with no leading zero, so "rel-2.wmf" matches while
    // "rel-0.wmf", "rel-02.wmf" and "xrel-2.wmf" do not.
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(nome) + QStringLiteral("-[1-9][0-9]*") + QRegularExpression::escape(extensao)));
}

} // namespace

QString TExportadorWmf::PastaDasPaginas(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    // Keeps the directory: "/out/rel.wmf" gives "/out/rel", and a name without extension is used
    // as it is.
    return info.suffix().isEmpty() ? arquivo : arquivo.chopped(info.suffix().size() + 1);
}

QString TExportadorWmf::ArquivoDaPagina(const QString& arquivo, int numero)
{
    // "/out/rel.wmf" and 2 give "/out/rel/rel-2.wmf".
    return PastaDasPaginas(arquivo) + u'/' + NomeDaPagina(arquivo, numero);
}

void TExportadorWmf::Pagina(const TPagina& pagina)
{
    QByteArray conteudo = Metarquivo(Folha(), &pagina);
    ++paginas_;
    // The first page is kept in memory, since only a second page shows that a folder is needed.
    if (paginas_ == 1) {
        primeira_ = std::move(conteudo);
        return;
    }
    if (paginas_ == 2) {
        // UsarPasta gets the folder and a test that picks out the names of a set's pages, before
        // any page is written into it.
        UsarPasta(PastaDasPaginas(Arquivo()),
                  [pagina = PaginaDoConjunto(Arquivo())](const QString& nome) { return pagina.match(nome).hasMatch(); });
        // Page 1 goes in first; exchange also empties the buffer.
        GravarNaPasta(NomeDaPagina(Arquivo(), 1), std::exchange(primeira_, {}));
    }
    GravarNaPasta(NomeDaPagina(Arquivo(), paginas_), conteudo);
}

// With two or more pages everything already went to the folder, and nothing is written to Saida.
void TExportadorWmf::Terminar()
{
    // A report without pages is one blank page.
    if (paginas_ == 0)
        Saida().write(Metarquivo(Folha(), nullptr));
    else if (paginas_ == 1)
        Saida().write(primeira_);
}
