#include "TEscritorProposta.h"

#include "Conversions.h"
#include "LayoutArquivo.h"
#include "TProposta.h"
#include "TvoTextFile.h"

#include <algorithm>
#include <exception>
#include <thread>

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

TEscritorProposta::TEscritorProposta(TProposta& proposta)
    : proposta_(proposta), headerTabela_(&proposta.mdHeader), produtoTabela_(&proposta.mdProdutos)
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

// Below this many items the lines are prepared on one thread only.
constexpr int kItensParaDividir = 2000;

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

QString TEscritorProposta::Linha(const TDataSet& tabela, int position, const Colunas& colunas)
{
    QString linha;
    MontarLinha(linha, tabela, position, colunas);
    return linha;
}

void TEscritorProposta::MontarLinha(QString& linha, const TDataSet& tabela, int position, const Colunas& colunas)
{
    static const QString seisDigitos = QStringLiteral("000000");
    static const QString lote = QStringLiteral("000");
    static const QString valor = QStringLiteral("#######0.00##");

    linha.truncate(0);
    const auto texto = [&](const TField& campo) { return campo.TextOf(tabela.StoredValueAt(position, campo)); };
    const auto numero = [&](const TField& campo) { return tabela.StoredValueAt(position, campo).toDouble(); };
    for (const Coluna& coluna : colunas) {
        const TField& campo = *coluna.campos[0];
        switch (coluna.forma) {
        case Forma::Texto:
            linha += texto(campo);
            break;
        case Forma::SeisDigitos:
            linha += FormatFloat(seisDigitos, numero(campo));
            break;
        case Forma::Lote:
            linha += FormatFloat(lote, numero(campo));
            break;
        case Forma::Valor:
            linha += FormatFloat(valor, numero(campo));
            break;
        case Forma::ComBarra:
        case Forma::ComQuebras:
            AcrescentarEscapado(linha, texto(campo), coluna.forma == Forma::ComQuebras);
            break;
        case Forma::CodigoProduto:
            linha += texto(campo) + QLatin1Char('.') + texto(*coluna.campos[1]) + QLatin1Char('.')
                     + texto(*coluna.campos[2]);
            break;
        }
        linha += QLatin1Char('|');
    }
}

void TEscritorProposta::EscreverSecao(TvoTextFile& arquivo, const char* nome, const TDataSet& tabela,
                                      const Colunas& colunas)
{
    arquivo.WriteLn(QString::fromLatin1(nome));
    for (int position = 0; position < tabela.RecordCount(); ++position)
        arquivo.WriteLn(Linha(tabela, position, colunas));
    arquivo.WriteLn(QStringLiteral("#END"));
}

void TEscritorProposta::EscreverProdutos(TvoTextFile& arquivo) const
{
    // The item lines are most of the file: the second half is prepared on
    // another thread while this one prepares the first. Both only read the
    // posted rows. A few lines are prepared sooner than a thread starts.
    const TDataSet& produtos = *produtoTabela_;
    const int total = produtos.RecordCount();
    const int metade = total < kItensParaDividir ? total : total / 2;
    const auto preparar = [&](int inicio, int fim, QByteArray& linhas) {
        linhas.reserve(qsizetype(fim - inicio) * 320);
        QString linha;
        linha.reserve(512);
        for (int position = inicio; position < fim; ++position) {
            MontarLinha(linha, produtos, position, produto_);
            TvoTextFile::AppendLine(linhas, linha);
        }
    };
    QByteArray segunda;
    std::exception_ptr erro;
    std::thread ajudante;
    if (metade < total) {
        ajudante = std::thread([&] {
            try {
                preparar(metade, total, segunda);
            } catch (...) {
                erro = std::current_exception();
            }
        });
    }
    QByteArray primeira;
    try {
        preparar(0, metade, primeira);
    } catch (...) {
        if (ajudante.joinable())
            ajudante.join();
        throw;
    }
    if (ajudante.joinable())
        ajudante.join();
    if (erro)
        std::rethrow_exception(erro);

    arquivo.WriteLn(QStringLiteral("#BODY"));
    for (const QByteArray& linhas : {primeira, segunda}) {
        if (!linhas.isEmpty())
            arquivo.WriteLines(linhas);
    }
    arquivo.WriteLn(QStringLiteral("#END"));
}

void TEscritorProposta::Escrever(TvoTextFile& arquivo)
{
    EscreverSecao(arquivo, "#HEADER", proposta_.mdHeader, header_);

    proposta_.DesligarFiltroProdutos();
    try {
        proposta_.VerificarLotesSemPreco();
        EscreverProdutos(arquivo);
    } catch (...) {
        proposta_.ReligarFiltroProdutos();
        throw;
    }
    proposta_.ReligarFiltroProdutos();

    EscreverSecao(arquivo, "#FOOTER", proposta_.fornecedor.mdFornecedor, fornecedor_);
    arquivo.WriteLn(QStringLiteral("#REQUIRED"));
    if (proposta_.exigeQuadroSocietario)
        arquivo.WriteLn(QStringLiteral("<QS>"));
    arquivo.WriteLn(QStringLiteral("#END"));
    EscreverSecao(arquivo, "#QUADROSOCIETARIO", proposta_.fornecedor.mdQuadroSocietario, socio_);
}
