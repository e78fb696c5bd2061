/*
 * Writes the proposal's items to an XLSX workbook with libxlsxwriter in constant-memory mode, in
 * which rows are written out as they come. Gravar therefore sets formats and column widths first,
 * then writes the title row, then each item row in order. Only after that does it add the frozen
 * title row, the autofilter, the price validation and the sheet protection. Columns to fill are
 * unlocked and coloured so they stay editable under protection, and rows marked by
 * TItensPlanilha::Destacado get a second, yellow set of formats. The workbook is closed once in
 * Gravar, or by the destructor when something throws before that.
 */
#include "TExportacaoPlanilha.h"

#include "Errors.h"
#include "TItensPlanilha.h"
#include "TProposta.h"

#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

using ColunasPlanilha::kColunas;
using Papel = TColunaPlanilha::Papel;
using Tipo = TColunaPlanilha::Tipo;

namespace {

constexpr size_t kNumeroColunas = kColunas.size();
// The most characters a cell holds.
constexpr qsizetype kLimiteTextoCelula = 32767;
constexpr lxw_color_t kCinza = 0xD9D9D9;
constexpr lxw_color_t kVerde = 0xA9D08E;
constexpr lxw_color_t kVerdeClaro = 0xE2EFDA;
constexpr lxw_color_t kAmarelo = 0xFFFF99;

// The display format of a column: codes as "000" (7 shows as 007), the total with two decimals,
// and other numbers with two to four (1.23456 shows as 1.2346). Texts have none. The return after
// the switch covers a tipo outside the three cases.
const char* FormatoNumerico(size_t coluna)
{
    switch (kColunas[coluna].tipo) {
    case Tipo::Codigo: return "000";
    case Tipo::Numero: return coluna == ColunasPlanilha::kTotal ? "#,##0.00" : "#,##0.00##";
    case Tipo::Texto: return nullptr;
    }
    return nullptr;
}

// Characters XML cannot carry become spaces; a text longer than a cell
// holds is cut (only descriptions get so long, and they are read only).
QByteArray TextoDaCelula(QString texto)
{
    // Control characters below 0x20 other than tab, line feed and carriage return.
    const auto controle = [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; };
    // Most texts have none: they are not copied to be looked at.
    if (std::any_of(texto.cbegin(), texto.cend(), controle))
        std::replace_if(texto.begin(), texto.end(), controle, QChar(u' '));
    // The limit is counted in QString's UTF-16 units, before the conversion to UTF-8.
    if (texto.size() > kLimiteTextoCelula)
        texto.truncate(kLimiteTextoCelula);
    return texto.toUtf8();
}

// Holds one workbook from its creation to its close. Copying is deleted because the destructor
// closes livro_, and two copies would close the same workbook.
class TPlanilhaXlsx {
public:
    TPlanilhaXlsx(const TItensPlanilha& itens, bool permiteUltrapassarMaximo, const QString& caminho)
        : itens_(itens), permiteUltrapassarMaximo_(permiteUltrapassarMaximo)
    {
        // constant_memory has the library flush rows to a temporary file, so rows must be written
        // in ascending order; tmpdir puts that file beside the destination. pasta_ and caminho_
        // are members so the pointers handed to the library stay valid while the workbook lives.
        lxw_workbook_options opcoes{};
        opcoes.constant_memory = LXW_TRUE;
        pasta_ = QFileInfo(caminho).absolutePath().toLocal8Bit();
        opcoes.tmpdir = pasta_.data();
        caminho_ = caminho.toLocal8Bit();
        livro_ = workbook_new_opt(caminho_.constData(), &opcoes);
        // When creation fails the constructor throws, so there is no object and no destructor to
        // run.
        if (!livro_)
            throw Exception(QStringLiteral("Erro ao tentar criar o arquivo: %1").arg(caminho));
        folha_ = workbook_add_worksheet(livro_, "Itens");
    }

    // Reached with livro_ still set only when Gravar was never called or threw before its own
    // close; workbook_close then still releases the library's objects, and its result is not
    // checked here.
    ~TPlanilhaXlsx()
    {
        if (livro_)
            workbook_close(livro_);
    }

    TPlanilhaXlsx(const TPlanilhaXlsx&) = delete;
    TPlanilhaXlsx& operator=(const TPlanilhaXlsx&) = delete;

    // The order matters under constant memory: formats and widths come before any cell, and the
    // title row 0 comes before the item rows 1..N. Example: 3 items fill rows 1 to 3, so ultima is
    // 3, the autofilter spans rows 0 to 3 and the validation rows 1 to 3.
    void Gravar()
    {
        CriarFormatos();
        AjustarColunas();
        EscreverTitulos();
        for (int linha = 0; linha < itens_.Quantidade(); ++linha)
            EscreverItem(linha);
        const lxw_row_t ultima = static_cast<lxw_row_t>(itens_.Quantidade());
        worksheet_freeze_panes(folha_, 1, 0);
        Conferir(worksheet_autofilter(folha_, 0, 0, ultima, kNumeroColunas - 1));
        // With no items there is no row to validate, and the autofilter covers the title row
        // alone.
        if (ultima > 0)
            ValidarPrecoUnitario(ultima);
        // The sheet is protected with no password. The flags keep resizing, filtering and sorting
        // open, and the unlocked formats keep the columns to fill editable.
        lxw_protection protecao{};
        protecao.format_columns = LXW_TRUE;
        protecao.format_rows = LXW_TRUE;
        protecao.autofilter = LXW_TRUE;
        protecao.sort = LXW_TRUE;
        worksheet_protect(folha_, nullptr, &protecao);
        // livro_ is cleared before the close so the destructor never closes the same workbook
        // again, even when Falhar throws.
        lxw_workbook* livro = livro_;
        livro_ = nullptr;
        const lxw_error erro = workbook_close(livro);
        if (erro != LXW_NO_ERROR)
            Falhar(erro);
    }

private:
    // Turns a library error code into the program's exception, carrying the library's own message.
    [[noreturn]] static void Falhar(lxw_error erro)
    {
        throw Exception(QStringLiteral("Erro ao gravar a planilha XLSX: %1").arg(QString::fromUtf8(lxw_strerror(erro))));
    }

    static void Conferir(lxw_error erro)
    {
        if (erro != LXW_NO_ERROR)
            Falhar(erro);
    }

    // Builds, per column, a title format (green for columns to fill, grey otherwise) and two cell
    // formats indexed by destacado. celulas_[false] is light green and unlocked for columns to
    // fill, and plain otherwise; celulas_[true] is yellow, and also unlocked when the column is to
    // be filled. These must exist before AjustarColunas, which hands celulas_[false] to the
    // columns to fill.
    void CriarFormatos()
    {
        for (size_t coluna = 0; coluna < kNumeroColunas; ++coluna) {
            const bool preenchida = kColunas[coluna].Preenchida();
            lxw_format* titulo = workbook_add_format(livro_);
            format_set_bold(titulo);
            format_set_text_wrap(titulo);
            format_set_align(titulo, LXW_ALIGN_VERTICAL_CENTER);
            format_set_bottom(titulo, LXW_BORDER_THIN);
            format_set_bg_color(titulo, preenchida ? kVerde : kCinza);
            titulos_[coluna] = titulo;
            for (const bool destacado : {false, true}) {
                lxw_format* formato = workbook_add_format(livro_);
                if (const char* numerico = FormatoNumerico(coluna))
                    format_set_num_format(formato, numerico);
                if (preenchida)
                    format_set_unlocked(formato);
                if (destacado || preenchida)
                    format_set_bg_color(formato, destacado ? kAmarelo : kVerdeClaro);
                celulas_[destacado][coluna] = formato;
            }
        }
    }

    // Wide enough for the longest value, within a limit per column.
    void AjustarColunas()
    {
        // Starts at the title's length, capped at 14, so a long title wraps instead of widening
        // the column; only text columns are measured further.
        std::array<qsizetype, kNumeroColunas> largura{};
        for (size_t coluna = 0; coluna < kNumeroColunas; ++coluna)
            largura[coluna] = std::min<qsizetype>(kColunas[coluna].Titulo().size(), 14);
        for (int linha = 0; linha < itens_.Quantidade(); ++linha) {
            for (size_t coluna = 0; coluna < kNumeroColunas; ++coluna) {
                if (kColunas[coluna].tipo == Tipo::Texto)
                    largura[coluna] = std::max(largura[coluna],
                                               itens_.Valor(linha, static_cast<int>(coluna)).toString().size());
            }
        }
        for (size_t coluna = 0; coluna < kNumeroColunas; ++coluna) {
            const double preset = kColunas[coluna].largura;
            // Example with a preset of 30 and a longest text of 50: justa is 52, so a text to read
            // stays at 30 and a text to fill widens to 52 (never past 60). A number column gets
            // max(30, title width + 2).
            const double justa = static_cast<double>(largura[coluna]) + 2;
            // Long texts to read are cut at the preset width; the columns
            // to fill and numbers get at least it.
            const double ajustada = kColunas[coluna].tipo != Tipo::Texto ? std::max(preset, justa)
                                    : kColunas[coluna].Preenchida() ? std::clamp(justa, preset, 60.0)
                                                                    : std::min(preset, justa);
            // Cells left out take the column's format: the columns to fill
            // are unlocked and coloured without a cell per empty value.
            Conferir(worksheet_set_column(folha_, static_cast<lxw_col_t>(coluna), static_cast<lxw_col_t>(coluna),
                                          ajustada, kColunas[coluna].Preenchida() ? celulas_[false][coluna] : nullptr));
        }
        // The title row is 30 high so that wrapped titles show.
        worksheet_set_row(folha_, 0, 30, nullptr);
    }

    void EscreverTitulos()
    {
        for (size_t coluna = 0; coluna < kNumeroColunas; ++coluna)
            Conferir(worksheet_write_string(folha_, 0, static_cast<lxw_col_t>(coluna),
                                            kColunas[coluna].titulo, titulos_[coluna]));
    }

    void EscreverItem(int linha)
    {
        // Sheet rows start at 1, below the title row. Empty means a null value or, in a text
        // column, an empty string.
        const lxw_row_t row = static_cast<lxw_row_t>(linha + 1);
        const bool destacado = itens_.Destacado(linha);
        const auto& formatos = celulas_[destacado];
        for (size_t coluna = 0; coluna < kNumeroColunas; ++coluna) {
            const lxw_col_t col = static_cast<lxw_col_t>(coluna);
            const QVariant valor = itens_.Valor(linha, static_cast<int>(coluna));
            const bool vazia = valor.isNull() || (kColunas[coluna].tipo == Tipo::Texto && valor.toString().isEmpty());
            // Each formatted cell costs the library a search among the
            // formats: plain texts of a plain row go without one, and
            // empty cells of a plain row are left to the column.
            if (vazia && !destacado && coluna != ColunasPlanilha::kTotal)
                continue;
            // Highlighted rows format every cell. Plain rows format numbers, codes and columns to
            // fill, and leave read-only texts unformatted.
            lxw_format* formato = destacado || kColunas[coluna].tipo != Tipo::Texto || kColunas[coluna].Preenchida()
                                      ? formatos[coluna]
                                      : nullptr;
            if (coluna == ColunasPlanilha::kTotal) {
                // The item amount as the program rounds it: quantity and
                // price to 4 places, their product to 2.
                char formula[64];
                // row is zero-based and Excel rows are one-based, so item 0, on sheet row 1,
                // refers to F2 and K2. The cached result is the program's own amount, shown until
                // the sheet recalculates.
                std::snprintf(formula, sizeof formula, "=ROUND(ROUND(F%u,4)*ROUND(K%u,4),2)", row + 1, row + 1);
                Conferir(worksheet_write_formula_num(folha_, row, col, formula, formato, valor.toDouble()));
            } else if (vazia) {
                // Reached only in highlighted rows, so the yellow fill shows on empty cells too.
                Conferir(worksheet_write_blank(folha_, row, col, formato));
            } else if (kColunas[coluna].tipo == Tipo::Texto) {
                Conferir(worksheet_write_string(folha_, row, col, TextoDaCelula(valor.toString()).constData(), formato));
            } else {
                Conferir(worksheet_write_number(folha_, row, col, valor.toDouble(), formato));
            }
        }
    }

    // Typing in Excel or LibreOffice meets the program's rule at once: a
    // price is a number, not negative, and not above the maximum unless the
    // bid permits it.
    void ValidarPrecoUnitario(lxw_row_t ultima)
    {
        // The formula is written for the first data row (K2, H2); applied to the range, it shifts
        // row by row. A 0 in column H puts no upper limit. Blank prices pass, and a failing entry
        // is refused with the message.
        lxw_data_validation validacao{};
        validacao.validate = LXW_VALIDATION_TYPE_CUSTOM_FORMULA;
        validacao.ignore_blank = LXW_VALIDATION_ON;
        validacao.error_type = LXW_VALIDATION_ERROR_TYPE_STOP;
        if (permiteUltrapassarMaximo_) {
            validacao.value_formula = const_cast<char*>("=AND(ISNUMBER(K2),K2>=0)");
            validacao.error_message = const_cast<char*>("O Preço Unitário deve ser um número, sem sinal negativo.");
        } else {
            validacao.value_formula = const_cast<char*>("=AND(ISNUMBER(K2),K2>=0,OR(H2=0,K2<=H2))");
            validacao.error_message = const_cast<char*>("O Preço Unitário não pode ser maior que o Preço Un.Máx.");
        }
        validacao.error_title = const_cast<char*>("Preço unitário");
        Conferir(worksheet_data_validation_range(folha_, 1, ColunasPlanilha::kPrecoUnitario, ultima,
                                                 ColunasPlanilha::kPrecoUnitario, &validacao));
    }

    const TItensPlanilha& itens_;
    // Picks which of the two validation formulas is applied.
    const bool permiteUltrapassarMaximo_;
    QByteArray pasta_;
    QByteArray caminho_;
    lxw_workbook* livro_ = nullptr;
    lxw_worksheet* folha_ = nullptr;
    // One bold, wrapped format per column for the title row.
    std::array<lxw_format*, kNumeroColunas> titulos_{};
    // Cell formats per column, indexed first by Destacado: [0] for plain rows, [1] for highlighted
    // rows.
    std::array<std::array<lxw_format*, kNumeroColunas>, 2> celulas_{};
};

} // namespace

// The temporary object lives until the end of the statement, so its destructor closes the workbook
// if Gravar throws.
void GravarPlanilhaXlsx(const TItensPlanilha& itens, bool permiteUltrapassarMaximo, const QString& caminho)
{
    TPlanilhaXlsx(itens, permiteUltrapassarMaximo, caminho).Gravar();
}
