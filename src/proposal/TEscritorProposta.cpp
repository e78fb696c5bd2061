#include "TEscritorProposta.h"

#include "Conversions.h"
#include "Errors.h"
#include "LayoutArquivo.h"
#include "TProposta.h"
#include "TvoTextFile.h"

#include <algorithm>

TEscritorProposta::Colunas TEscritorProposta::Resolver(const TDataSet& tabela,
                                                       std::initializer_list<std::pair<const char*, Forma>> colunas)
{
    Colunas resolvidas;
    for (const auto& [nome, forma] : colunas) {
        Coluna coluna{forma, {}};
        if (forma == Forma::CodigoProduto) {
            coluna.campos = {&tabela.FieldByName(QStringLiteral("CODGRUPO")), &tabela.FieldByName(QStringLiteral("CODSUBGRUPO")),
                             &tabela.FieldByName(QStringLiteral("CODPRODUTO"))};
        } else {
            coluna.campos[0] = &tabela.FieldByName(QString::fromLatin1(nome));
        }
        resolvidas.push_back(coluna);
    }
    return resolvidas;
}

TEscritorProposta::TEscritorProposta(TProposta& proposta) : proposta_(proposta)
{
    header_ = Resolver(proposta.mdHeader,
                       {{"CODENTIDADE", Forma::SeisDigitos}, {"NOMEENTIDADE", Forma::Texto},
                        {"CODLICITACAO", Forma::SeisDigitos}, {"EXERCICIO", Forma::Texto},
                        {"CODTIPOLICITACAO", Forma::Texto}, {"NATUREZAPROCEDIMENTO", Forma::Texto},
                        {"FLAGVALIDADEPROPOSTA", Forma::Texto}, {"FLAGPRAZOENTREGA", Forma::Texto},
                        {"ULTRAPASSARPRECOMAX", Forma::Texto}, {"CODTIPOAPURACAO", Forma::Texto},
                        {"OBRIGATORIOCONTABANCO", Forma::Texto}});
    produto_ = Resolver(proposta.mdProdutos,
                        {{"CODLOTE", Forma::Lote}, {"NOMELOTE", Forma::Texto}, {"ITEM", Forma::Texto},
                         {"CODGRUPO", Forma::CodigoProduto}, {"NOMEPRODUTO", Forma::ComBarra},
                         {"QTDE", Forma::Valor}, {"UNIDADE", Forma::Texto}, {"MARCA", Forma::ComBarra},
                         {"PRECOUNITARIO", Forma::Valor}, {"PRECOMAXIMO", Forma::Valor},
                         {"DESCRICAO", Forma::ComQuebras}, {"DESCRICAOCOMPLEMENTAR", Forma::ComQuebras},
                         {"MODELO", Forma::ComBarra}, {"REGISTROANVISA", Forma::Texto},
                         {"FLAGEXIGEREGISTROANVISA", Forma::Texto}, {"CNPJFABRICANTE", Forma::Texto},
                         {"FLAGEXIGECNPJFABRICANTE", Forma::Texto}});
    // Supplier and partner values are written exactly as stored.
    for (const char* nome : LayoutArquivo::kColunasFornecedor)
        fornecedor_.push_back({Forma::Texto, {&proposta.fornecedor.mdFornecedor.FieldByName(QString::fromLatin1(nome))}});
    for (const char* nome : LayoutArquivo::kColunasSocio)
        socio_.push_back({Forma::Texto, {&proposta.fornecedor.mdQuadroSocietario.FieldByName(QString::fromLatin1(nome))}});
}

namespace {

// One pass over the text: most values hold nothing to escape.
void AcrescentarEscapado(QString& linha, const QString& texto, bool quebras)
{
    const auto especial = [quebras](QChar c) {
        return c == QLatin1Char('|') || (quebras && (c == QLatin1Char('\r') || c == QLatin1Char('\n')));
    };
    if (std::none_of(texto.begin(), texto.end(), especial)) {
        linha += texto;
        return;
    }
    for (QChar c : texto) {
        if (c == QLatin1Char('|'))
            linha += QLatin1String("#124");
        else if (quebras && c == QLatin1Char('\r'))
            linha += QLatin1String("#13");
        else if (quebras && c == QLatin1Char('\n'))
            linha += QLatin1String("#10");
        else
            linha += c;
    }
}

} // namespace

QString TEscritorProposta::Linha(const Colunas& colunas)
{
    static const QString seisDigitos = QStringLiteral("000000");
    static const QString lote = QStringLiteral("000");
    static const QString valor = QStringLiteral("#######0.00##");

    QString linha;
    linha.reserve(320);
    for (const Coluna& coluna : colunas) {
        const TField& campo = *coluna.campos[0];
        switch (coluna.forma) {
        case Forma::Texto:
            linha += campo.AsString();
            break;
        case Forma::SeisDigitos:
            linha += FormatFloat(seisDigitos, campo.AsFloat());
            break;
        case Forma::Lote:
            linha += FormatFloat(lote, campo.AsFloat());
            break;
        case Forma::Valor:
            linha += FormatFloat(valor, campo.AsFloat());
            break;
        case Forma::ComBarra:
        case Forma::ComQuebras:
            AcrescentarEscapado(linha, campo.AsString(), coluna.forma == Forma::ComQuebras);
            break;
        case Forma::CodigoProduto:
            linha += campo.AsString() + QLatin1Char('.') + coluna.campos[1]->AsString() + QLatin1Char('.')
                     + coluna.campos[2]->AsString();
            break;
        }
        linha += QLatin1Char('|');
    }
    return linha;
}

void TEscritorProposta::EscreverSecao(TvoTextFile& arquivo, const char* nome, TDataSet& tabela,
                                      const Colunas& colunas) const
{
    arquivo.WriteLn(QString::fromLatin1(nome));
    for (tabela.First(); !tabela.Eof(); tabela.Next())
        arquivo.WriteLn(Linha(colunas));
    arquivo.WriteLn(QStringLiteral("#END"));
}

void TEscritorProposta::Escrever(TvoTextFile& arquivo)
{
    EscreverSecao(arquivo, "#HEADER", proposta_.mdHeader, header_);

    TDataSet& produtos = proposta_.mdProdutos;
    const TBookmark atual = produtos.GetBookmark();
    proposta_.DesligarFiltroProdutos();
    proposta_.VerificarLotesSemPreco();
    EscreverSecao(arquivo, "#BODY", produtos, produto_);
    proposta_.ReligarFiltroProdutos();
    if (produtos.BookmarkValid(atual) && produtos.RecordCount() > 0) {
        try {
            produtos.GotoBookmark(atual);
        } catch (const EDatabaseError&) {
            produtos.First();
        }
    }

    EscreverSecao(arquivo, "#FOOTER", proposta_.fornecedor.mdFornecedor, fornecedor_);
    arquivo.WriteLn(QStringLiteral("#REQUIRED"));
    if (proposta_.exigeQuadroSocietario)
        arquivo.WriteLn(QStringLiteral("<QS>"));
    arquivo.WriteLn(QStringLiteral("#END"));
    EscreverSecao(arquivo, "#QUADROSOCIETARIO", proposta_.fornecedor.mdQuadroSocietario, socio_);
}
