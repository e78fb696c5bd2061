#include "TEscritorProposta.h"

#include "Conversions.h"
#include "Errors.h"
#include "LayoutArquivo.h"
#include "TProposta.h"
#include "TvoTextFile.h"

#include <array>
#include <functional>

namespace {

const QString kFormatoQuantidade = QStringLiteral("#######0.00##");

class TLinha {
public:
    explicit TLinha(const TDataSet& tabela) : tabela_(tabela) { texto_.reserve(256); }

    TLinha& Valor(const QString& valor)
    {
        texto_ += valor;
        texto_ += QLatin1Char('|');
        return *this;
    }
    TLinha& Texto(const char* campo) { return Valor(Campo(campo).AsString()); }
    TLinha& Formatado(const char* campo, const QString& formato)
    {
        return Valor(FormatFloat(formato, Campo(campo).AsFloat()));
    }
    TLinha& ComBarra(const char* campo)
    {
        return Valor(Campo(campo).AsString().replace(QLatin1Char('|'), QStringLiteral("#124")));
    }
    TLinha& ComQuebras(const char* campo)
    {
        QString texto = Campo(campo).AsString();
        texto.replace(QLatin1Char('\r'), QStringLiteral("#13"));
        texto.replace(QLatin1Char('\n'), QStringLiteral("#10"));
        texto.replace(QLatin1Char('|'), QStringLiteral("#124"));
        return Valor(texto);
    }
    template <size_t N>
    TLinha& Colunas(const std::array<const char*, N>& colunas)
    {
        for (const char* coluna : colunas)
            Texto(coluna);
        return *this;
    }
    QString Pronta() { return std::move(texto_); }

private:
    const TField& Campo(const char* nome) const { return tabela_.FieldByName(QString::fromLatin1(nome)); }

    const TDataSet& tabela_;
    QString texto_;
};

void EscreverSecao(TvoTextFile& arquivo, const char* nome, TDataSet& tabela,
                   const std::function<QString(const TDataSet&)>& linha)
{
    arquivo.WriteLn(QString::fromLatin1(nome));
    for (tabela.First(); !tabela.Eof(); tabela.Next())
        arquivo.WriteLn(linha(tabela));
    arquivo.WriteLn(QStringLiteral("#END"));
}

} // namespace

QString TEscritorProposta::LinhaHeader(const TDataSet& header)
{
    return TLinha(header)
        .Formatado("CODENTIDADE", QStringLiteral("000000"))
        .Texto("NOMEENTIDADE")
        .Formatado("CODLICITACAO", QStringLiteral("000000"))
        .Texto("EXERCICIO")
        .Texto("CODTIPOLICITACAO")
        .Texto("NATUREZAPROCEDIMENTO")
        .Texto("FLAGVALIDADEPROPOSTA")
        .Texto("FLAGPRAZOENTREGA")
        .Texto("ULTRAPASSARPRECOMAX")
        .Texto("CODTIPOAPURACAO")
        .Texto("OBRIGATORIOCONTABANCO")
        .Pronta();
}

QString TEscritorProposta::LinhaProduto(const TDataSet& produtos)
{
    const auto inteiro = [&](const char* campo) { return produtos.FieldByName(QString::fromLatin1(campo)).AsString(); };
    return TLinha(produtos)
        .Formatado("CODLOTE", QStringLiteral("000"))
        .Texto("NOMELOTE")
        .Texto("ITEM")
        .Valor(inteiro("CODGRUPO") + QLatin1Char('.') + inteiro("CODSUBGRUPO") + QLatin1Char('.') + inteiro("CODPRODUTO"))
        .ComBarra("NOMEPRODUTO")
        .Formatado("QTDE", kFormatoQuantidade)
        .Texto("UNIDADE")
        .ComBarra("MARCA")
        .Formatado("PRECOUNITARIO", kFormatoQuantidade)
        .Formatado("PRECOMAXIMO", kFormatoQuantidade)
        .ComQuebras("DESCRICAO")
        .ComQuebras("DESCRICAOCOMPLEMENTAR")
        .ComBarra("MODELO")
        .Texto("REGISTROANVISA")
        .Texto("FLAGEXIGEREGISTROANVISA")
        .Texto("CNPJFABRICANTE")
        .Texto("FLAGEXIGECNPJFABRICANTE")
        .Pronta();
}

QString TEscritorProposta::LinhaFornecedor(const TDataSet& fornecedor)
{
    return TLinha(fornecedor).Colunas(LayoutArquivo::kColunasFornecedor).Pronta();
}

QString TEscritorProposta::LinhaSocio(const TDataSet& socios)
{
    return TLinha(socios).Colunas(LayoutArquivo::kColunasSocio).Pronta();
}

void TEscritorProposta::Escrever(TvoTextFile& arquivo)
{
    EscreverSecao(arquivo, "#HEADER", proposta_.mdHeader, LinhaHeader);

    TDataSet& produtos = proposta_.mdProdutos;
    const TBookmark atual = produtos.GetBookmark();
    proposta_.DesligarFiltroProdutos();
    proposta_.VerificarLotesSemPreco();
    EscreverSecao(arquivo, "#BODY", produtos, LinhaProduto);
    proposta_.ReligarFiltroProdutos();
    if (produtos.BookmarkValid(atual) && produtos.RecordCount() > 0) {
        try {
            produtos.GotoBookmark(atual);
        } catch (const EDatabaseError&) {
            produtos.First();
        }
    }

    EscreverSecao(arquivo, "#FOOTER", proposta_.fornecedor.mdFornecedor, LinhaFornecedor);
    arquivo.WriteLn(QStringLiteral("#REQUIRED"));
    if (proposta_.exigeQuadroSocietario)
        arquivo.WriteLn(QStringLiteral("<QS>"));
    arquivo.WriteLn(QStringLiteral("#END"));
    EscreverSecao(arquivo, "#QUADROSOCIETARIO", proposta_.fornecedor.mdQuadroSocietario, LinhaSocio);
}
