/*
 * Fills either a whole proposal or one supplier side from a bid file. Ler takes batches of events
 * from TLinhasDoArquivo and sends each line to the reader of its section. Header rows are set
 * field by field from their text. Item rows are appended straight into the loading columns, with
 * their lot rows made from the first item of each lot. Supplier and partner rows are assigned by
 * column number, city and state last. validacaoAtiva on the supplier side is off while supplier
 * and partner rows load and on again after each supplier row and at the close of the partner
 * section.
 */
#include "TLeitorProposta.h"

#include "Brancos.h"
#include "Conversions.h"
#include "Cp1252.h"
#include "LayoutArquivo.h"
#include "TProposta.h"
#include "TdmRepository.h"
#include "TLinhasDoArquivo.h"
#include "TvoTextFile.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Values of a supplier or partner line, all cut at once, and assigned in
// the order the rules expect: city and state joined after the columns
// that follow them.
class TLinhaCadastro {
public:
    // campos: the table's field of each column, in file order.
    TLinhaCadastro(TDataSet& tabela, std::vector<QString> valores, const std::vector<TField*>& campos)
        : tabela_(tabela), valores_(std::move(valores)), campos_(campos)
    {
    }

    // Columns are numbered from 1, as in the file, and the range is inclusive: Atribuir(1, 6)
    // assigns values 0 to 5 to fields 0 to 5.
    void Atribuir(int primeira, int ultima)
    {
        for (int coluna = primeira; coluna <= ultima; ++coluna)
            campos_[static_cast<size_t>(coluna - 1)]->SetAsString(valores_[static_cast<size_t>(coluna - 1)]);
    }
    void AtribuirCidadeUF(const char* campo, int colunaCidade)
    {
        // Joins the city column and the state column after it into one field: colunaCidade 7 reads
        // columns 7 and 8. This is why the callers' ranges skip those two columns.
        Campo(campo).SetAsString(TdmRepository::MontarCidadeUF(Valor(colunaCidade), Valor(colunaCidade + 1)));
    }
    const QString& Valor(int coluna) const { return valores_[static_cast<size_t>(coluna - 1)]; }
    TField& Campo(const char* nome) { return tabela_.FieldByName(QString::fromLatin1(nome)); }

private:
    TDataSet& tabela_;
    std::vector<QString> valores_;
    // A reference to the reader's cached vector, which must outlive this line; the values
    // themselves are owned.
    const std::vector<TField*>& campos_;
};

// The fields of a section's columns, looked up at its first line only: a
// line assigns every column, and looking each up by name cost more than
// assigning it.
template <size_t N>
const std::vector<TField*>& CamposDasColunas(std::vector<TField*>& campos, TDataSet& tabela,
                                             const std::array<LayoutArquivo::Coluna, N>& colunas)
{
    // Filled only on the first call; later lines of the same section reuse the same field
    // pointers.
    if (campos.empty()) {
        for (const LayoutArquivo::Coluna& coluna : colunas)
            campos.push_back(&tabela.FieldByName(coluna.Campo()));
    }
    return campos;
}

// A text keeps what fits in its field, one byte a character.
QByteArrayView CortadoAoTamanho(const TField& campo, QByteArrayView texto)
{
    // Memo fields, and fields of size 0, keep every byte. A 14-byte text in a field of size 10
    // keeps its first 10 bytes.
    const bool limitado = campo.DataType() != TFieldType::ftMemo && campo.Size() > 0;
    return limitado && texto.size() > campo.Size() ? texto.first(campo.Size()) : texto;
}

bool CabeNoCampo(const TField& campo, double numero)
{
    // Only smallint and integer fields can accept the number directly. Any other type answers
    // false and goes through the field's own conversion; floats are accepted before this is asked.
    if (campo.DataType() == TFieldType::ftSmallint)
        return numero >= -32768 && numero <= 32767;
    return campo.DataType() == TFieldType::ftInteger && numero >= std::numeric_limits<int>::min()
           && numero <= std::numeric_limits<int>::max();
}

std::vector<QString> Cortar(TCampos& campos, int quantidade)
{
    std::vector<QString> valores;
    valores.reserve(static_cast<size_t>(quantidade));
    // Takes exactly quantidade values in file order, whatever the line holds.
    for (int i = 0; i < quantidade; ++i)
        valores.push_back(campos.Proximo().toString());
    return valores;
}

} // namespace

TLeitorProposta::TLeitorProposta(TProposta& proposta) : proposta_(&proposta), fornecedor_(proposta.fornecedor)
{
    // Same order as kColunasProduto, so produto_[i] is the field of each item's i-th value.
    for (const LayoutArquivo::Coluna& coluna : LayoutArquivo::kColunasProduto)
        produto_.push_back(&proposta.mdProdutos.FieldByName(coluna.Campo()));
}

// proposta_ stays null, which makes Ler pass over every section except supplier and partners.
TLeitorProposta::TLeitorProposta(TCadastroFornecedor& fornecedor) : fornecedor_(fornecedor) {}

QString TLeitorProposta::Ler(TvoTextFile& arquivo)
{
    // Set only when reading a proposal. Without types, TLinhasDoArquivo drops item lines
    // unconverted.
    std::optional<std::array<TFieldType, ProdutoLido::kValores>> tipos;
    if (proposta_) {
        // Item lines are seldom shorter than this: room for about as many
        // items as the file can hold, whatever else it holds, up to far
        // more items than any procurement has, so that a huge file that is
        // no bid file takes no more room than a real one.
        constexpr long kMenorLinhaDeItem = 64;
        constexpr long kMaisItensReservados = 1L << 20;
        // A 640 KB file reserves 10240 rows; a 1 GB file would ask for over 16 million and is
        // capped at 1048576. An unknown or empty size reserves nothing.
        if (arquivo.SizeAtOpen() > 0)
            proposta_->mdProdutos.ReserveRows(
                static_cast<int>(std::min(arquivo.SizeAtOpen() / kMenorLinhaDeItem, kMaisItensReservados)));
        tipos.emplace();
        // The reading thread converts each item number by its field's type, before the line
        // reaches the tables.
        for (size_t i = 0; i < tipos->size(); ++i)
            (*tipos)[i] = produto_[i]->DataType();
    }

    TLinhasDoArquivo linhas(arquivo, tipos);
    std::vector<EventoArquivo> lote;
    while (linhas.Proximos(lote)) {
        for (EventoArquivo& evento : lote) {
            if (evento.secao == SecaoArquivo::QuadroSocietario && evento.tipo != EventoArquivo::Tipo::Linha) {
                // The partner section's opening event turns the checks off, and its closing event
                // turns them back on.
                fornecedor_.validacaoAtiva = evento.tipo == EventoArquivo::Tipo::Fecha;
                continue;
            }
            if (evento.tipo != EventoArquivo::Tipo::Linha)
                continue;
            const bool doFornecedor =
                evento.secao == SecaoArquivo::Footer || evento.secao == SecaoArquivo::QuadroSocietario;
            // A supplier-only reader skips header and requirement lines here.
            if (!proposta_ && !doFornecedor)
                continue;
            switch (evento.secao) {
            case SecaoArquivo::Header: LerHeader(evento.linha); break;
            case SecaoArquivo::Body: LerProduto(*evento.produto); break;
            case SecaoArquivo::Footer: LerFornecedor(evento.linha); break;
            case SecaoArquivo::Required: LerRequisito(evento.linha); break;
            case SecaoArquivo::QuadroSocietario: LerSocio(evento.linha); break;
            }
        }
    }
    // Empty for a whole file; otherwise the sections already read stay in the tables.
    return linhas.Incompleto();
}

void TLeitorProposta::LerHeader(const QString& linha)
{
    TDataSet& header = proposta_->mdHeader;
    TCampos campos(linha);
    // Each header column is cut at its own separator.
    header.Append();
    for (const LayoutArquivo::Coluna& coluna : LayoutArquivo::kColunasHeader)
        header.FieldByName(coluna.Campo())
            .SetAsString(campos.Proximo(QLatin1Char(coluna.separador)).toString());
    for (const QString& nome : {QStringLiteral("CODTIPOAPURACAO"), QStringLiteral("OBRIGATORIOCONTABANCO")}) {
        TField& campo = header.FieldByName(nome);
        // A blank or all-blank value in either field becomes "0".
        if (TrimBrancos(campo.AsString()).isEmpty())
            campo.SetAsString(QStringLiteral("0"));
    }
    header.Post();
}

void TLeitorProposta::LerProduto(const ProdutoLido& produto)
{
    // A conversion that failed on the reading thread raises here, in file order, and ends the
    // read.
    if (produto.erro)
        std::rethrow_exception(produto.erro);
    const int lote = static_cast<int>(produto.valores[0].numero);
    // The lot's row is made from its first item: value 0 is the lot number, value 1 its name.
    // Later items with another name for the same lot leave the name as first read.
    if (lotes_.insert(lote).second) {
        TDataSet& lotes = proposta_->mdLotes;
        lotes.Append();
        lotes.FieldByName(QStringLiteral("CODLOTE")).SetAsInteger(lote);
        lotes.FieldByName(QStringLiteral("NOMELOTE")).SetAsString(Cp1252::Decode(produto.Texto(1)));
        lotes.Post();
    }
    // The item rules check typing, not a file: the loaded rows go straight
    // into the columns, each value converted as its field would convert it.
    TDataSet& produtos = proposta_->mdProdutos;
    for (size_t i = 0; i < produto.valores.size(); ++i) {
        const TField& campo = *produto_[i];
        const ProdutoLido::Valor& valor = produto.valores[i];
        TColumn& coluna = produtos.LoadingColumn(campo);
        // Text into a text field goes in as bytes, cut to size and not decoded. Text into any
        // other field is decoded and then converted.
        if (valor.texto && campo.IsText())
            coluna.AppendBytes(CortadoAoTamanho(campo, produto.Texto(i)));
        else if (valor.texto)
            coluna.Append(campo.ConvertText(Cp1252::Decode(produto.Texto(i))));
        else if (valor.nulo)
            coluna.AppendNull();
        else if (campo.DataType() == TFieldType::ftFloat || CabeNoCampo(campo, valor.numero))
            coluna.AppendNumber(valor.numero);
        else
            coluna.Append(campo.Convert(QVariant(valor.numero))); // refuses it with the field's message
    }
    // Ends the row whose columns were appended above.
    produtos.PostLoadedRow();
}

void TLeitorProposta::LerFornecedor(const QString& linha)
{
    using namespace LayoutArquivo;
    TCampos campos(linha);
    std::vector<QString> valores = Cortar(campos, kColunasFornecedorObrigatorias);
    // Columns beyond the mandatory ones are read only when the line holds more after them.
    const bool comDocumentos = !campos.Vazio();
    if (comDocumentos) {
        for (QString& valor : Cortar(campos, int(kColunasFornecedor.size()) - kColunasFornecedorObrigatorias))
            valores.push_back(std::move(valor));
    }

    // Checks are off while a row is assigned; they are turned on again after the Post.
    fornecedor_.validacaoAtiva = false;
    fornecedor_.mdFornecedor.Append();
    TLinhaCadastro linhaFornecedor(fornecedor_.mdFornecedor, std::move(valores),
                                   CamposDasColunas(camposFornecedor_, fornecedor_.mdFornecedor, kColunasFornecedor));
    // Columns 7-8, 25-26 and 34-35 are skipped by the ranges; each pair is joined by
    // AtribuirCidadeUF after the columns that follow it.
    linhaFornecedor.Atribuir(1, 6);
    linhaFornecedor.Atribuir(9, 17);
    linhaFornecedor.AtribuirCidadeUF("CIDADEUF", 7);
    linhaFornecedor.Atribuir(18, 24);
    linhaFornecedor.Atribuir(27, 29);
    linhaFornecedor.AtribuirCidadeUF("CIDADEUF_REPRESENTANTE", 25);
    linhaFornecedor.Atribuir(30, 33);
    linhaFornecedor.Atribuir(36, 38);
    linhaFornecedor.AtribuirCidadeUF("CIDADEUF_AGENCIA", 34);
    linhaFornecedor.Atribuir(39, 42);
    linhaFornecedor.Campo("MICROPEQEMPRESA")
        .SetAsString(linhaFornecedor.Valor(43) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
    if (comDocumentos)
        linhaFornecedor.Atribuir(44, 56);
    fornecedor_.mdFornecedor.Post();
    fornecedor_.validacaoAtiva = true;
}

void TLeitorProposta::LerRequisito(const QString& linha)
{
    // Any other marker is ignored.
    if (linha == QLatin1String("<QS>"))
        proposta_->exigeQuadroSocietario = true;
    else if (linha == QLatin1String("<PREVIEWSAVEAS>"))
        proposta_->previewSalvarComo = true;
}

void TLeitorProposta::LerSocio(const QString& linha)
{
    using namespace LayoutArquivo;
    TCampos campos(linha);
    TDataSet& socios = fornecedor_.mdQuadroSocietario;
    socios.Append();
    TLinhaCadastro linhaSocio(socios, Cortar(campos, int(kColunasSocio.size())),
                              CamposDasColunas(camposSocio_, socios, kColunasSocio));
    linhaSocio.Atribuir(1, 6);
    linhaSocio.Atribuir(9, 22);
    // The partner's city and state are joined last, after columns 9 to 22.
    linhaSocio.AtribuirCidadeUF("CIDADEUF", 7);

    // A partner without its identity and registry is dropped.
    for (const char* obrigatorio : {"CNPJ", "NOME", "CODTIPOCARGO", "CODTIPOREGISTRO", "DATAREGISTRO", "NUMEROREGISTRO"}) {
        if (linhaSocio.Campo(obrigatorio).AsString().isEmpty()) {
            // Cancel discards the appended row, so the partner is dropped without any error.
            socios.Cancel();
            return;
        }
    }
    // Taken before the Post; only a partner that was kept is added to cnpjSociosCadastrados.
    const QString cnpj = linhaSocio.Campo("CNPJ").AsString();
    socios.Post();
    fornecedor_.cnpjSociosCadastrados.Add(cnpj);
}
