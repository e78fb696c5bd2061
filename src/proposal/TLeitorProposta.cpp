#include "TLeitorProposta.h"

#include "Conversions.h"
#include "LayoutArquivo.h"
#include "TProposta.h"
#include "TdmRepository.h"
#include "TvoTextFile.h"

#include <array>
#include <optional>

namespace {

// Cuts the values of a record line off from the left, one separator at a
// time: a missing value reads as empty text, anything after the last
// expected value is ignored.
class TCampos {
public:
    explicit TCampos(const QString& linha) : resto_(linha) {}

    QStringView ProximoTrecho(QChar separador = QLatin1Char('|'))
    {
        const qsizetype posicao = resto_.indexOf(separador);
        QStringView valor = posicao < 0 ? resto_ : resto_.left(posicao);
        resto_ = posicao < 0 ? QStringView() : resto_.mid(posicao + 1);
        return valor;
    }
    QString Proximo(QChar separador = QLatin1Char('|')) { return ProximoTrecho(separador).toString(); }
    bool Vazio() const { return resto_.isEmpty(); }

private:
    QStringView resto_;
};

// Numbers are read straight from the line, as the field would read their
// text: an empty value empties the field.
void AtribuirNumero(TField& campo, QStringView texto)
{
    if (texto.isEmpty())
        campo.Clear();
    else if (campo.DataType() == TFieldType::ftFloat)
        campo.SetAsFloat(StrToFloat(texto));
    else
        campo.SetAsInteger(StrToInt(texto));
}

// Quantities and prices may carry thousands points, which are dropped.
void AtribuirValor(TField& campo, QStringView texto)
{
    if (!texto.contains(QLatin1Char('.')))
        return AtribuirNumero(campo, texto);
    AtribuirNumero(campo, texto.toString().remove(QLatin1Char('.')));
}

// Escapes all start with "#": most texts have none and are left as read.
QString SemBarraEscapada(QString texto)
{
    if (!texto.contains(QLatin1Char('#')))
        return texto;
    return texto.replace(QStringLiteral("#124"), QStringLiteral("|"));
}

QString SemEscapes(QString texto)
{
    if (!texto.contains(QLatin1Char('#')))
        return texto;
    texto.replace(QStringLiteral("#13"), QStringLiteral("\r"));
    texto.replace(QStringLiteral("#10"), QStringLiteral("\n"));
    return SemBarraEscapada(std::move(texto));
}

std::optional<int> SecaoDe(const QString& linha)
{
    static const std::array<QString, 5> nomes = {
        QStringLiteral("#HEADER"), QStringLiteral("#BODY"), QStringLiteral("#FOOTER"),
        QStringLiteral("#REQUIRED"), QStringLiteral("#QUADROSOCIETARIO"),
    };
    for (size_t i = 0; i < nomes.size(); ++i) {
        if (linha == nomes[i])
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// Values of a supplier or partner line, all cut at once, and assigned in
// the order the rules expect: city and state joined after the columns
// that follow them.
class TLinhaCadastro {
public:
    TLinhaCadastro(TDataSet& tabela, std::vector<QString> valores, const char* const* colunas)
        : tabela_(tabela), valores_(std::move(valores)), colunas_(colunas)
    {
    }

    void Atribuir(int primeira, int ultima)
    {
        for (int coluna = primeira; coluna <= ultima; ++coluna)
            Campo(colunas_[coluna - 1]).SetAsString(valores_[static_cast<size_t>(coluna - 1)]);
    }
    void AtribuirCidadeUF(const char* campo, int colunaCidade)
    {
        Campo(campo).SetAsString(TdmRepository::MontarCidadeUF(Valor(colunaCidade), Valor(colunaCidade + 1)));
    }
    const QString& Valor(int coluna) const { return valores_[static_cast<size_t>(coluna - 1)]; }
    TField& Campo(const char* nome) { return tabela_.FieldByName(QString::fromLatin1(nome)); }

private:
    TDataSet& tabela_;
    std::vector<QString> valores_;
    const char* const* colunas_;
};

std::vector<QString> Cortar(TCampos& campos, int quantidade)
{
    std::vector<QString> valores;
    valores.reserve(static_cast<size_t>(quantidade));
    for (int i = 0; i < quantidade; ++i)
        valores.push_back(campos.Proximo());
    return valores;
}

} // namespace

TLeitorProposta::TLeitorProposta(TProposta& proposta) : proposta_(proposta)
{
    for (const char* nome : {"CODLOTE", "NOMELOTE", "ITEM", "CODGRUPO", "CODSUBGRUPO", "CODPRODUTO",
                             "NOMEPRODUTO", "QTDE", "UNIDADE", "MARCA", "PRECOUNITARIO", "PRECOMAXIMO",
                             "DESCRICAO", "DESCRICAOCOMPLEMENTAR", "MODELO", "REGISTROANVISA",
                             "FLAGEXIGEREGISTROANVISA", "CNPJFABRICANTE", "FLAGEXIGECNPJFABRICANTE"})
        produto_.push_back(&proposta_.mdProdutos.FieldByName(QString::fromLatin1(nome)));
}

void TLeitorProposta::Ler(TvoTextFile& arquivo)
{
    TCadastroFornecedor& fornecedor = proposta_.fornecedor;
    while (!arquivo.Eof()) {
        const std::optional<int> secao = SecaoDe(arquivo.ReadLn());
        if (!secao)
            continue;
        const auto tipo = static_cast<Secao>(*secao);
        if (tipo == Secao::QuadroSocietario)
            fornecedor.validacaoAtiva = false;
        while (!arquivo.Eof()) {
            const QString linha = arquivo.ReadLn();
            if (linha == QLatin1String("#END"))
                break;
            switch (tipo) {
            case Secao::Header: LerHeader(linha); break;
            case Secao::Body: LerProduto(linha); break;
            case Secao::Footer: LerFornecedor(linha); break;
            case Secao::Required: LerRequisito(linha); break;
            case Secao::QuadroSocietario: LerSocio(linha); break;
            }
        }
        if (tipo == Secao::QuadroSocietario)
            fornecedor.validacaoAtiva = true;
    }
}

void TLeitorProposta::LerHeader(const QString& linha)
{
    TDataSet& header = proposta_.mdHeader;
    TCampos campos(linha);
    header.Append();
    for (const char* nome : {"CODENTIDADE", "NOMEENTIDADE", "CODLICITACAO", "EXERCICIO", "CODTIPOLICITACAO",
                             "NATUREZAPROCEDIMENTO", "FLAGVALIDADEPROPOSTA", "FLAGPRAZOENTREGA",
                             "ULTRAPASSARPRECOMAX", "CODTIPOAPURACAO", "OBRIGATORIOCONTABANCO"})
        header.FieldByName(QString::fromLatin1(nome)).SetAsString(campos.Proximo());
    for (const char* nome : {"CODTIPOAPURACAO", "OBRIGATORIOCONTABANCO"}) {
        TField& campo = header.FieldByName(QString::fromLatin1(nome));
        if (campo.AsString().trimmed().isEmpty())
            campo.SetAsString(QStringLiteral("0"));
    }
    header.Post();
}

void TLeitorProposta::LerProduto(const QString& linha)
{
    TCampos campos(linha);
    const QStringView loteTexto = campos.ProximoTrecho();
    const QString nomeLote = campos.Proximo();

    const int lote = StrToInt(loteTexto);
    if (lotes_.insert(lote).second) {
        TDataSet& lotes = proposta_.mdLotes;
        lotes.Append();
        lotes.FieldByName(QStringLiteral("CODLOTE")).SetAsInteger(lote);
        lotes.FieldByName(QStringLiteral("NOMELOTE")).SetAsString(nomeLote);
        lotes.Post();
    }

    const QChar ponto = QLatin1Char('.');
    proposta_.mdProdutos.Append();
    produto_[0]->SetAsInteger(lote);
    produto_[1]->SetAsString(nomeLote);
    AtribuirNumero(*produto_[2], campos.ProximoTrecho());
    AtribuirNumero(*produto_[3], campos.ProximoTrecho(ponto));
    AtribuirNumero(*produto_[4], campos.ProximoTrecho(ponto));
    AtribuirNumero(*produto_[5], campos.ProximoTrecho());
    produto_[6]->SetAsString(SemBarraEscapada(campos.Proximo()));
    AtribuirValor(*produto_[7], campos.ProximoTrecho());
    produto_[8]->SetAsString(campos.Proximo());
    produto_[9]->SetAsString(SemBarraEscapada(campos.Proximo()));
    // The price goes in while the maximum is still empty, so loading asks
    // nothing about prices above it.
    AtribuirValor(*produto_[10], campos.ProximoTrecho());
    AtribuirValor(*produto_[11], campos.ProximoTrecho());
    produto_[12]->SetAsString(SemEscapes(campos.Proximo()));
    produto_[13]->SetAsString(SemEscapes(campos.Proximo()));
    produto_[14]->SetAsString(SemBarraEscapada(campos.Proximo()));
    for (size_t i = 15; i < produto_.size(); ++i)
        produto_[i]->SetAsString(campos.Proximo());
    proposta_.mdProdutos.Post();
}

void TLeitorProposta::LerFornecedor(const QString& linha)
{
    using namespace LayoutArquivo;
    TCadastroFornecedor& fornecedor = proposta_.fornecedor;
    TCampos campos(linha);
    std::vector<QString> valores = Cortar(campos, kColunasFornecedorObrigatorias);
    const bool comDocumentos = !campos.Vazio();
    if (comDocumentos) {
        for (QString& valor : Cortar(campos, int(kColunasFornecedor.size()) - kColunasFornecedorObrigatorias))
            valores.push_back(std::move(valor));
    }

    fornecedor.validacaoAtiva = false;
    fornecedor.mdFornecedor.Append();
    TLinhaCadastro linhaFornecedor(fornecedor.mdFornecedor, std::move(valores), kColunasFornecedor.data());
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
    fornecedor.mdFornecedor.Post();
    fornecedor.validacaoAtiva = true;
}

void TLeitorProposta::LerRequisito(const QString& linha)
{
    if (linha == QLatin1String("<QS>"))
        proposta_.exigeQuadroSocietario = true;
    else if (linha == QLatin1String("<PREVIEWSAVEAS>"))
        proposta_.previewSalvarComo = true;
}

void TLeitorProposta::LerSocio(const QString& linha)
{
    using namespace LayoutArquivo;
    TCadastroFornecedor& fornecedor = proposta_.fornecedor;
    TCampos campos(linha);
    TDataSet& socios = fornecedor.mdQuadroSocietario;
    socios.Append();
    TLinhaCadastro linhaSocio(socios, Cortar(campos, int(kColunasSocio.size())), kColunasSocio.data());
    linhaSocio.Atribuir(1, 6);
    linhaSocio.Atribuir(9, 22);
    linhaSocio.AtribuirCidadeUF("CIDADEUF", 7);

    // A partner without its identity and registry is dropped.
    for (const char* obrigatorio : {"CNPJ", "NOME", "CODTIPOCARGO", "CODTIPOREGISTRO", "DATAREGISTRO", "NUMEROREGISTRO"}) {
        if (linhaSocio.Campo(obrigatorio).AsString().isEmpty()) {
            socios.Cancel();
            return;
        }
    }
    const QString cnpj = linhaSocio.Campo("CNPJ").AsString();
    socios.Post();
    fornecedor.cnpjSociosCadastrados.Add(cnpj);
}
