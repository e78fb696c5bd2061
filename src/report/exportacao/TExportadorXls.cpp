#include "TExportadorXls.h"

#include "Brancos.h"
#include "TArquivoComposto.h"
#include "TLinhasDaPagina.h"

#include <QHash>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

// The workbook is BIFF8, as Microsoft's "[MS-XLS]: Excel Binary File
// Format (.xls) Structure" and OpenOffice.org's "Microsoft Excel File
// Format" document it: the workbook globals (fonts, number formats, cell
// formats, sheets, shared strings), then each sheet's cells.

namespace {

// Left edges are kept in tenths of a millimetre; an edge less than half a
// millimetre from the one before shares its column, so a caption set a few
// tenths off its values heads them.
constexpr float kBordasPorMm = 10;
constexpr std::int32_t kMesmaColuna = 5;

constexpr std::uint32_t kLinhasPorPlanilha = 65536;
constexpr std::size_t kColunasPorPlanilha = 256;
// Excel's limit for a cell's text.
constexpr qsizetype kMaiorTexto = 32767;

// Record types.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kExtSst = 0x00FF;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kWindow2 = 0x023E;

// A record's data, at most; longer data goes on in CONTINUE records.
constexpr qsizetype kMaiorRegistro = 8224;

// Cell formats (XF): 0-14 are the styles Excel expects, 15 the default
// cell's, ours follow. Font 4 does not exist: the bold font is the fifth
// record, index 5.
constexpr std::uint16_t kEstilosFixos = 15;
constexpr std::uint16_t kXfPadrao = 15;
constexpr std::uint16_t kFonteNegrito = 5;
constexpr std::uint16_t kPrimeiroFormato = 164;  // below are Excel's built-in formats

// A figure as the report prints it: "1.234,56".
struct TNumero {
    double valor;
    std::uint8_t casas;  // 1-4 decimals
    bool milhar;         // printed with thousands separators
};

// Reads -?\d{1,3}(\.\d{3})*,\d{1,4} or -?\d+,\d{1,4}; anything else, "001"
// and "1.000" included, is text.
std::optional<TNumero> LerNumero(QStringView texto)
{
    constexpr qsizetype kMaisLongo = 30;
    if (texto.size() > kMaisLongo)
        return std::nullopt;
    std::array<char, kMaisLongo + 1> c{};
    int n = 0;
    qsizetype i = 0;
    if (texto.startsWith(u'-'))
        c[n++] = texto[i++].toLatin1();
    const auto digito = [&](qsizetype k) { return texto[k] >= u'0' && texto[k] <= u'9'; };
    int inteiros = 0;
    int noGrupo = 0;
    bool milhar = false;
    for (; i < texto.size() && texto[i] != u','; ++i) {
        if (digito(i)) {
            c[n++] = texto[i].toLatin1();
            ++inteiros;
            ++noGrupo;
        } else if (texto[i] == u'.' && (milhar ? noGrupo == 3 : noGrupo >= 1 && noGrupo <= 3)) {
            milhar = true;
            noGrupo = 0;
        } else {
            return std::nullopt;
        }
    }
    const qsizetype casas = texto.size() - i - 1;
    if (inteiros == 0 || (milhar && noGrupo != 3) || casas < 1 || casas > 4)
        return std::nullopt;
    c[n++] = '.';
    for (++i; i < texto.size(); ++i) {
        if (!digito(i))
            return std::nullopt;
        c[n++] = texto[i].toLatin1();
    }
    TNumero numero{0, static_cast<std::uint8_t>(casas), milhar};
    std::from_chars(c.data(), c.data() + n, numero.valor);
    numero.valor += 0.0;  // "-0,00" is zero
    return numero;
}

// Where the text is in a list without repetitions, added if new.
std::uint32_t Indice(QHash<QString, std::uint32_t>& indices, std::vector<QString>& textos, const QString& texto)
{
    if (const auto achado = indices.constFind(texto); achado != indices.cend())
        return *achado;
    const auto indice = static_cast<std::uint32_t>(textos.size());
    indices.insert(texto, indice);
    textos.push_back(texto);
    return indice;
}

bool Largo(QStringView texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

// Little-endian bytes, in records.
class TBytes {
public:
    void U8(std::uint8_t valor) { bytes_.append(static_cast<char>(valor)); }
    void U16(std::uint16_t valor) { Anexar(valor); }
    void U32(std::uint32_t valor) { Anexar(valor); }
    void F64(double valor)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &valor, sizeof bits);
        Anexar(bits);
    }
    void Caracteres(QStringView texto, bool largo)
    {
        for (QChar c : texto)
            largo ? U16(c.unicode()) : U8(static_cast<std::uint8_t>(c.unicode()));
    }
    // A string with a one-byte length, as in sheet and font names.
    void TextoCurto(const QString& texto)
    {
        const bool largo = Largo(texto);
        U8(static_cast<std::uint8_t>(texto.size()));
        U8(largo ? 1 : 0);
        Caracteres(texto, largo);
    }
    // A string with a two-byte length.
    void Texto(const QString& texto)
    {
        const bool largo = Largo(texto);
        U16(static_cast<std::uint16_t>(texto.size()));
        U8(largo ? 1 : 0);
        Caracteres(texto, largo);
    }
    void Anexar(const QByteArray& bytes) { bytes_.append(bytes); }

    void Abrir(std::uint16_t tipo)
    {
        inicioRegistro_ = bytes_.size();
        U16(tipo);
        U16(0);
    }
    void Fechar()
    {
        qToLittleEndian(static_cast<std::uint16_t>(bytes_.size() - inicioRegistro_ - 4),
                        bytes_.data() + inicioRegistro_ + 2);
    }
    qsizetype Tamanho() const { return bytes_.size(); }
    qsizetype NoRegistro() const { return bytes_.size() - inicioRegistro_; }
    qsizetype LivreNoRegistro() const { return kMaiorRegistro + 4 - NoRegistro(); }
    void Gravar32(qsizetype posicao, std::uint32_t valor) { qToLittleEndian(valor, bytes_.data() + posicao); }
    const QByteArray& Bytes() const { return bytes_; }

private:
    template <class T>
    void Anexar(T valor)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(valor, bytes);
        bytes_.append(bytes, sizeof(T));
    }

    QByteArray bytes_;
    qsizetype inicioRegistro_ = 0;
};

void Bof(TBytes& b, std::uint16_t tipo)
{
    b.Abrir(kBof);
    b.U16(0x0600);  // BIFF8
    b.U16(tipo);
    b.U16(0x0DBB);  // build and year of the Excel 97 that wrote it
    b.U16(0x07CC);
    b.U32(0);
    b.U32(0x0006);  // lowest version that reads it
    b.Fechar();
}

void Eof(TBytes& b)
{
    b.Abrir(kEof);
    b.Fechar();
}

// The shared strings, split over CONTINUE records as [MS-XLS] wants: a
// string's length and flags never split, a string's characters go on in
// the next record after a new flags byte, a UTF-16 pair stays together.
// Then EXTSST, where every few strings start.
void Sst(TBytes& b, const std::vector<QString>& textos, std::uint32_t referencias)
{
    const auto porBalde = static_cast<std::uint16_t>(std::max<std::size_t>(8, textos.size() / 128 + 1));
    std::vector<std::pair<std::uint32_t, std::uint16_t>> baldes;
    b.Abrir(kSst);
    b.U32(referencias);
    b.U32(static_cast<std::uint32_t>(textos.size()));
    for (std::size_t i = 0; i < textos.size(); ++i) {
        const QString& texto = textos[i];
        const bool largo = Largo(texto);
        const int porCaractere = largo ? 2 : 1;
        if (b.LivreNoRegistro() < 3 + 2 * porCaractere) {
            b.Fechar();
            b.Abrir(kContinue);
        }
        if (i % porBalde == 0)
            baldes.emplace_back(static_cast<std::uint32_t>(b.Tamanho()), static_cast<std::uint16_t>(b.NoRegistro()));
        b.U16(static_cast<std::uint16_t>(texto.size()));
        b.U8(largo ? 1 : 0);
        for (qsizetype feito = 0;;) {
            qsizetype cabem = std::min(b.LivreNoRegistro() / porCaractere, texto.size() - feito);
            if (cabem > 1 && feito + cabem < texto.size() && texto[feito + cabem - 1].isHighSurrogate())
                --cabem;
            b.Caracteres(QStringView(texto).mid(feito, cabem), largo);
            feito += cabem;
            if (feito == texto.size())
                break;
            b.Fechar();
            b.Abrir(kContinue);
            b.U8(largo ? 1 : 0);
        }
    }
    b.Fechar();

    b.Abrir(kExtSst);
    b.U16(porBalde);
    for (const auto& [posicao, noRegistro] : baldes) {
        b.U32(posicao);
        b.U16(noRegistro);
        b.U16(0);
    }
    b.Fechar();
}

// The workbook's records, filled cell by cell, rows numbered across sheets.
class TPastaBiff8 {
public:
    TPastaBiff8(std::vector<std::uint16_t> larguras, std::uint32_t linhas)
        : larguras_(std::move(larguras)),
          linhas_(linhas),
          planilhas_(std::max<std::size_t>(1, (std::size_t{linhas} + kLinhasPorPlanilha - 1) / kLinhasPorPlanilha))
    {
    }

    void Texto(std::uint32_t linha, std::uint16_t coluna, const QString& texto, bool negrito)
    {
        ++referencias_;
        TBytes& b = Celula(kLabelSst, linha, coluna, Estilo(0, negrito));
        b.U32(Indice(sst_, textosSst_, texto.left(kMaiorTexto)));
        b.Fechar();
    }

    void Numero(std::uint32_t linha, std::uint16_t coluna, const TNumero& numero, bool negrito)
    {
        TBytes& b = Celula(kNumber, linha, coluna, Estilo(Formato(numero), negrito));
        b.F64(numero.valor);
        b.Fechar();
    }

    // The whole Workbook stream.
    QByteArray Fluxo() const
    {
        TBytes b;
        Bof(b, 0x0005);
        Globais(b);
        std::vector<qsizetype> posicoes;
        for (std::size_t planilha = 0; planilha < planilhas_.size(); ++planilha) {
            b.Abrir(kBoundSheet);
            posicoes.push_back(b.Tamanho());
            b.U32(0);  // where the sheet starts, once known
            b.U8(0);   // visible
            b.U8(0);   // worksheet
            b.TextoCurto(planilha == 0 ? QStringLiteral("Proposta") : QStringLiteral("Proposta %1").arg(planilha + 1));
            b.Fechar();
        }
        Sst(b, textosSst_, referencias_);
        Eof(b);
        for (std::size_t planilha = 0; planilha < planilhas_.size(); ++planilha) {
            b.Gravar32(posicoes[planilha], static_cast<std::uint32_t>(b.Tamanho()));
            Planilha(b, planilha);
        }
        return b.Bytes();
    }

private:
    // The format showing the number as printed: "#,##0.00", "0.000"...
    std::uint16_t Formato(const TNumero& numero)
    {
        const bool milhar = numero.milhar || std::abs(numero.valor) < 1000;
        const int chave = (numero.casas - 1) * 2 + (milhar ? 1 : 0);
        if (idFormato_[chave] == 0) {
            idFormato_[chave] = static_cast<std::uint16_t>(kPrimeiroFormato + formatos_.size());
            formatos_.push_back((milhar ? QStringLiteral("#,##0.") : QStringLiteral("0.")) +
                                QString(numero.casas, u'0'));
        }
        return idFormato_[chave];
    }

    std::uint16_t Estilo(std::uint16_t formato, bool negrito)
    {
        if (formato == 0 && !negrito)
            return kXfPadrao;
        const std::pair estilo{formato, negrito};
        auto achado = std::find(estilos_.begin(), estilos_.end(), estilo);
        if (achado == estilos_.end())
            achado = estilos_.insert(achado, estilo);
        return static_cast<std::uint16_t>(kXfPadrao + 1 + (achado - estilos_.begin()));
    }

    TBytes& Celula(std::uint16_t tipo, std::uint32_t linha, std::uint16_t coluna, std::uint16_t xf)
    {
        TBytes& b = planilhas_[linha / kLinhasPorPlanilha];
        b.Abrir(tipo);
        b.U16(static_cast<std::uint16_t>(linha % kLinhasPorPlanilha));
        b.U16(coluna);
        b.U16(xf);
        return b;
    }

    void Globais(TBytes& b) const
    {
        b.Abrir(kCodePage);
        b.U16(1200);  // UTF-16
        b.Fechar();

        b.Abrir(kWindow1);
        for (std::uint16_t campo : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
            b.U16(campo);
        b.Fechar();

        for (bool negrito : {false, false, false, false, true}) {
            b.Abrir(kFont);
            b.U16(200);              // 10 points, in twips
            b.U16(negrito ? 1 : 0);  // the old bold flag, which some readers still go by
            b.U16(0x7FFF);           // automatic colour
            b.U16(negrito ? 700 : 400);
            b.U16(0);
            b.U32(0);                // no underline, family, character set
            b.TextoCurto(QStringLiteral("Arial"));
            b.Fechar();
        }

        for (std::size_t i = 0; i < formatos_.size(); ++i) {
            b.Abrir(kFormat);
            b.U16(static_cast<std::uint16_t>(kPrimeiroFormato + i));
            b.Texto(formatos_[i]);
            b.Fechar();
        }

        for (std::uint16_t estilo = 0; estilo < kEstilosFixos; ++estilo)
            Xf(b, 0, 0, true);
        Xf(b, 0, 0, false);
        for (const auto& [formato, negrito] : estilos_)
            Xf(b, negrito ? kFonteNegrito : 0, formato, false);

        b.Abrir(kStyle);
        b.U16(0x8000);  // built-in "Normal", on XF 0
        b.U8(0);
        b.U8(0xFF);
        b.Fechar();
    }

    static void Xf(TBytes& b, std::uint16_t fonte, std::uint16_t formato, bool deEstilo)
    {
        b.Abrir(kXf);
        b.U16(fonte);
        b.U16(formato);
        b.U16(deEstilo ? 0xFFF5 : 0x0001);  // locked; a style has no parent, a cell has Normal
        b.U8(0x20);                          // general alignment, at the bottom
        b.U8(0);
        b.U8(0);
        b.U8(deEstilo ? 0x00 : 0xFC);  // every attribute given here
        b.U32(0);                      // no borders
        b.U32(0);                      // no fill
        b.U16(0x20C0);                 // automatic pattern colours
        b.Fechar();
    }

    void Planilha(TBytes& b, std::size_t planilha) const
    {
        Bof(b, 0x0010);
        for (std::size_t coluna = 0; coluna < larguras_.size(); ++coluna) {
            b.Abrir(kColInfo);
            b.U16(static_cast<std::uint16_t>(coluna));
            b.U16(static_cast<std::uint16_t>(coluna));
            b.U16(larguras_[coluna]);
            b.U16(kXfPadrao);
            b.U16(0);
            b.U16(0);
            b.Fechar();
        }
        const auto primeira = static_cast<std::uint32_t>(planilha * kLinhasPorPlanilha);
        const std::uint32_t linhas = linhas_ > primeira ? std::min(kLinhasPorPlanilha, linhas_ - primeira) : 0;
        b.Abrir(kDimensions);
        b.U32(0);
        b.U32(linhas);
        b.U16(0);
        b.U16(static_cast<std::uint16_t>(larguras_.size()));
        b.U16(0);
        b.Fechar();

        b.Anexar(planilhas_[planilha].Bytes());

        b.Abrir(kWindow2);
        b.U16(planilha == 0 ? 0x06B6 : 0x00B6);  // grid, headings; the first sheet selected
        for (int campo = 0; campo < 6; ++campo)
            b.U16(campo == 2 ? 0x40 : 0);  // top-left cell A1, automatic grid colour
        b.U32(0);
        b.Fechar();
        Eof(b);
    }

    std::vector<std::uint16_t> larguras_;
    std::uint32_t linhas_;
    std::vector<TBytes> planilhas_;
    std::array<std::uint16_t, 8> idFormato_{};
    std::vector<QString> formatos_;
    std::vector<std::pair<std::uint16_t, bool>> estilos_;
    QHash<QString, std::uint32_t> sst_;
    std::vector<QString> textosSst_;
    std::uint32_t referencias_ = 0;
};

// Columns from the texts' left edges: a column per run of edges each less
// than half a millimetre from the one before or, past a sheet's 256
// columns, per run less than one, two, four... millimetres from the
// column's first edge, until they fit.
class TGradeColunas {
public:
    explicit TGradeColunas(const std::set<std::int32_t>& bordas)
    {
        std::vector<std::int32_t> grupos;
        std::int32_t anterior = 0;
        for (std::int32_t borda : bordas) {
            if (grupos.empty() || borda - anterior >= kMesmaColuna)
                grupos.push_back(borda);
            anterior = borda;
        }
        inicios_ = grupos;
        for (auto passo = static_cast<std::int32_t>(kBordasPorMm); inicios_.size() > kColunasPorPlanilha; passo *= 2) {
            inicios_.clear();
            for (std::int32_t grupo : grupos)
                if (inicios_.empty() || grupo - inicios_.back() >= passo)
                    inicios_.push_back(grupo);
        }
    }

    // Every edge asked for is one the grid was made from.
    std::uint16_t Coluna(std::int32_t borda) const
    {
        return static_cast<std::uint16_t>(std::upper_bound(inicios_.begin(), inicios_.end(), borda) -
                                          inicios_.begin() - 1);
    }

    // Each column as wide as the room to the next one, the last to the
    // page's edge; in Excel's 1/256 of a character.
    std::vector<std::uint16_t> Larguras(float larguraFolhaMm) const
    {
        constexpr double kMmPorCaractere = 1.9;  // a digit of 10-point Arial
        constexpr double kMenorMm = 5;
        constexpr double kUltimaMm = 20;
        std::vector<std::uint16_t> larguras;
        for (std::size_t c = 0; c < inicios_.size(); ++c) {
            const double inicio = Mm(inicios_[c]);
            const double largura = c + 1 < inicios_.size() ? Mm(inicios_[c + 1]) - inicio
                                                          : std::max<double>(larguraFolhaMm - inicio, kUltimaMm);
            const double caracteres = std::clamp(std::max(largura, kMenorMm) / kMmPorCaractere, 1.0, 255.0);
            larguras.push_back(static_cast<std::uint16_t>(caracteres * 256));
        }
        return larguras;
    }

private:
    static double Mm(std::int32_t borda) { return borda / double{kBordasPorMm}; }

    std::vector<std::int32_t> inicios_;
};

} // namespace

// The pages' lines, each a run of cells in left-to-right order. An empty
// value writes no cell, but its edge keeps its field's column.
class TExportadorXls::TLinhas {
public:
    void AdicionarPagina(const TPagina& pagina)
    {
        const std::vector<TRegistroDaPagina> linhas = RegistrosDaPagina(pagina);
        if (linhas.empty())
            return;
        if (!inicios_.empty())
            inicios_.push_back(celulas_.size());  // the empty row between pages
        for (const TRegistroDaPagina& linha : linhas) {
            inicios_.push_back(celulas_.size());
            for (const TValorDaLinha& valor : linha.valores)
                Adicionar(*valor.item, valor.texto);
        }
    }

    QByteArray Pasta(const TFolha& folha) const
    {
        const TGradeColunas grade(bordas_);
        TPastaBiff8 pasta(grade.Larguras(folha.largura), static_cast<std::uint32_t>(inicios_.size()));
        for (std::size_t linha = 0; linha < inicios_.size(); ++linha) {
            const std::size_t fim = linha + 1 < inicios_.size() ? inicios_[linha + 1] : celulas_.size();
            for (std::size_t i = inicios_[linha]; i < fim;) {
                const TCelula& celula = celulas_[i];
                const std::uint16_t coluna = grade.Coluna(celula.borda);
                std::size_t j = i + 1;
                while (j < fim && grade.Coluna(celulas_[j].borda) == coluna)
                    ++j;
                const auto n = static_cast<std::uint32_t>(linha);
                if (j == i + 1 && celula.casas > 0)
                    pasta.Numero(n, coluna, {celula.valor, celula.casas, celula.milhar}, celula.negrito);
                else
                    pasta.Texto(n, coluna, Juntar(i, j), celula.negrito);
                i = j;
            }
        }
        return pasta.Fluxo();
    }

private:
    struct TCelula {
        double valor;
        std::uint32_t texto;  // in textos_
        std::int32_t borda;   // left edge, in tenths of a millimetre
        std::uint8_t casas;   // of a number; 0 for a text
        bool milhar;
        bool negrito;
    };

    void Adicionar(const TItemPagina& item, const QString& texto)
    {
        const auto borda = static_cast<std::int32_t>(std::lround(item.x * kBordasPorMm));
        bordas_.insert(borda);
        if (TrimBrancos(texto).isEmpty())
            return;
        TCelula celula{0, Indice(indices_, textos_, texto), borda, 0, false, item.negrito};
        if (const auto numero = LerNumero(texto)) {
            celula.valor = numero->valor;
            celula.casas = numero->casas;
            celula.milhar = numero->milhar;
        }
        celulas_.push_back(celula);
    }

    // Texts that fall in one column of a line share its cell.
    QString Juntar(std::size_t inicio, std::size_t fim) const
    {
        QString texto = textos_[celulas_[inicio].texto];
        for (std::size_t i = inicio + 1; i < fim; ++i)
            texto += u' ' + textos_[celulas_[i].texto];
        return texto;
    }

    std::vector<TCelula> celulas_;
    std::vector<std::size_t> inicios_;  // of each line in celulas_
    std::vector<QString> textos_;
    QHash<QString, std::uint32_t> indices_;
    std::set<std::int32_t> bordas_;
};

TExportadorXls::TExportadorXls(const QString& arquivo) : TExportador(arquivo) {}

TExportadorXls::~TExportadorXls() = default;

void TExportadorXls::Comecar()
{
    linhas_ = std::make_unique<TLinhas>();
}

void TExportadorXls::Pagina(const TPagina& pagina)
{
    linhas_->AdicionarPagina(pagina);
}

void TExportadorXls::Terminar()
{
    ArquivoComposto::Gravar(Saida(), QStringLiteral("Workbook"), linhas_->Pasta(Folha()));
}
