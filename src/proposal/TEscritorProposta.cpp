/*
 * Turns the proposal's tables into the bytes of a bid file in Windows-1252. The constructor
 * resolves each layout column to its field once, and every line is then built by walking those
 * resolved columns and reading the stored column values directly. Escrever writes the sections in
 * a fixed order: header, items, supplier, requirement markers, partners. Each section opens with
 * its name, closes with "#END", and every line ends in CR LF. Item lines, most of the file, are
 * prepared in blocks, split across two threads when a block is large enough, and written block by
 * block in item order.
 */
#include "TEscritorProposta.h"

#include "Conversions.h"
#include "Cp1252.h"
#include "TProposta.h"
#include "TvoTextFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <thread>

// Looks each column's field up by name once; every row of the table then reuses these field
// pointers.
TEscritorProposta::Colunas TEscritorProposta::Resolver(const TDataSet& tabela,
                                                       std::span<const LayoutArquivo::Coluna> colunas)
{
    Colunas resolvidas;
    resolvidas.reserve(colunas.size());
    for (const LayoutArquivo::Coluna& coluna : colunas)
        resolvidas.push_back({coluna.forma, coluna.separador, &tabela.FieldByName(coluna.Campo())});
    return resolvidas;
}

// The four column lists are resolved here once and shared by every row written; the two table
// pointers serve LinhaHeader and LinhaProduto.
TEscritorProposta::TEscritorProposta(TProposta& proposta)
    : proposta_(proposta), headerTabela_(&proposta.mdHeader), produtoTabela_(&proposta.mdProdutos),
      header_(Resolver(proposta.mdHeader, LayoutArquivo::kColunasHeader)),
      produto_(Resolver(proposta.mdProdutos, LayoutArquivo::kColunasProduto)),
      fornecedor_(Resolver(proposta.fornecedor.mdFornecedor, LayoutArquivo::kColunasFornecedor)),
      socio_(Resolver(proposta.fornecedor.mdQuadroSocietario, LayoutArquivo::kColunasSocio))
{
}

namespace {

// Below this many items the lines are prepared on one thread only.
constexpr int kItensParaDividir = 2000;
// Items prepared before they are written: the file is never held whole.
constexpr int kItensPorBloco = 16384;

// Only these two forms are escaped: ComBarra escapes "|" alone, ComQuebras also CR and LF.
bool Escapado(LayoutArquivo::Forma forma)
{
    return forma == LayoutArquivo::Forma::ComBarra || forma == LayoutArquivo::Forma::ComQuebras;
}

// Most values hold nothing to escape: three fast searches tell.
void AcrescentarEscapado(std::string& linha, QByteArrayView texto, bool quebras)
{
    const auto tem = [&](char c) { return std::memchr(texto.data(), c, static_cast<size_t>(texto.size())) != nullptr; };
    // Fast path: an empty value, or one with no byte to escape, is appended unchanged.
    if (texto.isEmpty() || !(tem('|') || (quebras && (tem('\r') || tem('\n'))))) {
        linha.append(texto.data(), static_cast<size_t>(texto.size()));
        return;
    }
    // Room for the escapes at once: a long text grows the line only once.
    const auto escapes = std::count_if(texto.begin(), texto.end(), [quebras](char c) {
        return c == '|' || (quebras && (c == '\r' || c == '\n'));
    });
    // Each escape replaces one byte with at most four ("#124"), so three extra bytes per escape is
    // enough. For "a|b\n" with quebras: two escapes, 4 + 6 = 10 bytes reserved, and "a#124b#10"
    // uses 9.
    linha.reserve(linha.size() + static_cast<size_t>(texto.size()) + 3 * static_cast<size_t>(escapes));
    for (char c : texto) {
        if (c == '|')
            linha.append("#124");
        else if (quebras && c == '\r')
            linha.append("#13");
        else if (quebras && c == '\n')
            linha.append("#10");
        else
            linha.push_back(c);
    }
}

void AcrescentarTexto(std::string& linha, QByteArrayView texto, LayoutArquivo::Forma forma)
{
    // A Texto column's bytes go out as they are.
    if (Escapado(forma))
        AcrescentarEscapado(linha, texto, forma == LayoutArquivo::Forma::ComQuebras);
    else
        linha.append(texto.data(), static_cast<size_t>(texto.size()));
}

// Only these two types take the digits path; a float goes through its field's text.
bool Inteiro(const TField& campo)
{
    return campo.DataType() == TFieldType::ftInteger || campo.DataType() == TFieldType::ftSmallint;
}

} // namespace

QString TEscritorProposta::Linha(const TDataSet& tabela, int position, const Colunas& colunas)
{
    std::string linha;
    // The visible position is mapped to its stored row. The bytes are decoded back from
    // Windows-1252 for display, and no line end is added.
    MontarLinha(linha, tabela, tabela.StoredRowAt(position), colunas);
    return Cp1252::Decode(QByteArrayView(linha.data(), static_cast<qsizetype>(linha.size())));
}

void TEscritorProposta::AcrescentarLinha(std::string& linhas, const TDataSet& tabela, int row, const Colunas& colunas)
{
    // Made in place; a line feed inside a value is written as CR LF, as
    // WriteLn writes it, which a line seldom needs.
    const size_t inicio = linhas.size();
    // The line is built straight into the shared buffer; only the bytes from inicio onward belong
    // to this row.
    MontarLinha(linhas, tabela, row, colunas);
    // Only a line holding a raw LF is copied and rebuilt, with a CR put before each LF: "a\nb"
    // becomes "a\r\nb". ComQuebras values never reach this, since their LF is escaped.
    if (linhas.find('\n', inicio) != std::string::npos) {
        const std::string linha = linhas.substr(inicio);
        linhas.resize(inicio);
        for (char c : linha) {
            if (c == '\n')
                linhas.push_back('\r');
            linhas.push_back(c);
        }
    }
    linhas.append("\r\n");
}

// The value as the file's bytes: a text as stored when it is plain, an
// integer in digits, anything else through the field's own text.
void TEscritorProposta::AcrescentarValor(std::string& linha, const TColumn& coluna, int row, const TField& campo,
                                         LayoutArquivo::Forma forma)
{
    QByteArrayView bytes;
    // When the column holds the value as stored bytes, they are written without decoding and
    // re-encoding.
    if (coluna.Bytes(row, bytes)) {
        AcrescentarTexto(linha, bytes, forma);
    } else if (Inteiro(campo) && !coluna.IsNull(row)) {
        // Twenty-four characters hold any long long in decimal, sign included.
        char digitos[24];
        const auto fim = std::to_chars(std::begin(digitos), std::end(digitos),
                                       static_cast<long long>(coluna.Number(row))).ptr;
        linha.append(digitos, static_cast<size_t>(fim - digitos));
    } else {
        // Any other value is taken as its field's text, then encoded to Windows-1252 and escaped
        // as its form requires.
        AcrescentarTexto(linha, Cp1252::Encode(campo.TextOf(coluna.Value(row))), forma);
    }
}

void TEscritorProposta::MontarLinha(std::string& linha, const TDataSet& tabela, int row, const Colunas& colunas)
{
    using LayoutArquivo::Forma;
    // Built once and kept for every later line.
    static const QString seisDigitos = QStringLiteral("000000");
    static const QString lote = QStringLiteral("000");
    static const QString valor = QStringLiteral("#######0.00##");

    const auto formatado = [&](const QString& formato, double numero) { AppendFormatFloat(linha, formato, numero); };
    for (const Coluna& coluna : colunas) {
        const TColumn& valores = tabela.Column(*coluna.campo);
        switch (coluna.forma) {
        case Forma::SeisDigitos:
            formatado(seisDigitos, valores.Number(row));
            break;
        case Forma::Lote:
            formatado(lote, valores.Number(row));
            break;
        case Forma::Valor:
            formatado(valor, valores.Number(row));
            break;
        case Forma::Texto:
        case Forma::ComBarra:
        case Forma::ComQuebras:
            AcrescentarValor(linha, valores, row, *coluna.campo, coluna.forma);
            break;
        }
        // Every column, the last included, is followed by its separator, so the separator comes
        // just before CR LF.
        linha.push_back(coluna.separador);
    }
}

void TEscritorProposta::EscreverSecao(TvoTextFile& arquivo, const char* nome, const TDataSet& tabela,
                                      const Colunas& colunas)
{
    // A section is built whole in memory and written in a single call; the header, supplier and
    // partner tables are small.
    std::string linhas = std::string(nome) + "\r\n";
    for (int position = 0; position < tabela.RecordCount(); ++position)
        AcrescentarLinha(linhas, tabela, tabela.StoredRowAt(position), colunas);
    // Rows go in stored order, followed by the closing mark.
    linhas.append("#END\r\n");
    arquivo.WriteLines(QByteArrayView(linhas.data(), static_cast<qsizetype>(linhas.size())));
}

void TEscritorProposta::EscreverProdutos(TvoTextFile& arquivo) const
{
    // The item lines are most of the file. A block at a time, the second
    // half of the block is prepared on another thread while this one
    // prepares the first; both only read the posted rows. A few lines are
    // prepared sooner than a thread starts.
    const TDataSet& produtos = *produtoTabela_;
    const auto preparar = [&](int inicio, int fim, std::string& linhas) {
        linhas.clear();
        for (int position = inicio; position < fim; ++position)
            AcrescentarLinha(linhas, produtos, produtos.UnfilteredRowAt(position), produto_);
    };
    const auto escrever = [&](const std::string& linhas) {
        arquivo.WriteLines(QByteArrayView(linhas.data(), static_cast<qsizetype>(linhas.size())));
    };
    arquivo.WriteLines("#BODY\r\n");
    // Every lot's items, whichever lot the filter shows.
    const int total = produtos.UnfilteredCount();
    std::string primeira;
    std::string segunda;
    for (int inicio = 0; inicio < total; inicio += kItensPorBloco) {
        const int fim = std::min(total, inicio + kItensPorBloco);
        // A full first block, items 0 to 16383, splits at 8192. A last block of 1000 items (16384
        // to 17383) is under 2000, so metade equals fim and no helper thread starts.
        const int metade = fim - inicio < kItensParaDividir ? fim : inicio + (fim - inicio) / 2;
        // Cleared on every block: when no helper runs, segunda would otherwise still hold the
        // previous block's lines and write them again.
        segunda.clear();
        std::exception_ptr erro;
        std::thread ajudante;
        if (metade < fim) {
            // The helper writes only segunda and erro; the calling thread touches only primeira,
            // so neither needs a lock.
            ajudante = std::thread([&] {
                try {
                    preparar(metade, fim, segunda);
                } catch (...) {
                    erro = std::current_exception();
                }
            });
        }
        try {
            preparar(inicio, metade, primeira);
        } catch (...) {
            // The helper is joined before rethrowing; destroying a joinable std::thread ends the
            // program.
            if (ajudante.joinable())
                ajudante.join();
            throw;
        }
        if (ajudante.joinable())
            ajudante.join();
        // A failure on the helper thread is raised here on the caller's thread, after both halves
        // stopped, and nothing of this block is written.
        if (erro)
            std::rethrow_exception(erro);
        // The first half is written before the second, so the items keep their order.
        escrever(primeira);
        escrever(segunda);
    }
    arquivo.WriteLines("#END\r\n");
}

void TEscritorProposta::Escrever(TvoTextFile& arquivo)
{
    EscreverSecao(arquivo, "#HEADER", proposta_.mdHeader, header_);

    // Runs after the header is already in the file; if it raises, the file holds only the header.
    proposta_.VerificarLotesSemPreco();
    EscreverProdutos(arquivo);

    EscreverSecao(arquivo, "#FOOTER", proposta_.fornecedor.mdFornecedor, fornecedor_);
    // "<QS>" inside the requirement section is the marker that LerRequisito reads back as
    // exigeQuadroSocietario.
    arquivo.WriteLines(proposta_.exigeQuadroSocietario ? "#REQUIRED\r\n<QS>\r\n#END\r\n" : "#REQUIRED\r\n#END\r\n");
    EscreverSecao(arquivo, "#QUADROSOCIETARIO", proposta_.fornecedor.mdQuadroSocietario, socio_);
}
