#include "TEscritorProposta.h"

#include "Conversions.h"
#include "TProposta.h"
#include "TvoTextFile.h"

#include <algorithm>
#include <exception>
#include <thread>

TEscritorProposta::Colunas TEscritorProposta::Resolver(const TDataSet& tabela,
                                                       std::span<const LayoutArquivo::Coluna> colunas)
{
    Colunas resolvidas;
    resolvidas.reserve(colunas.size());
    for (const LayoutArquivo::Coluna& coluna : colunas)
        resolvidas.push_back({coluna.forma, coluna.separador, &tabela.FieldByName(QString::fromLatin1(coluna.campo))});
    return resolvidas;
}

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
    using LayoutArquivo::Forma;
    static const QString seisDigitos = QStringLiteral("000000");
    static const QString lote = QStringLiteral("000");
    static const QString valor = QStringLiteral("#######0.00##");

    linha.truncate(0);
    const auto texto = [&](const TField& campo) { return campo.TextOf(tabela.StoredValueAt(position, campo)); };
    const auto numero = [&](const TField& campo) { return tabela.StoredValueAt(position, campo).toDouble(); };
    for (const Coluna& coluna : colunas) {
        const TField& campo = *coluna.campo;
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
        }
        linha += QLatin1Char(coluna.separador);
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

    {
        const TProdutosSemFiltro todos(proposta_);
        proposta_.VerificarLotesSemPreco();
        EscreverProdutos(arquivo);
    }

    EscreverSecao(arquivo, "#FOOTER", proposta_.fornecedor.mdFornecedor, fornecedor_);
    arquivo.WriteLn(QStringLiteral("#REQUIRED"));
    if (proposta_.exigeQuadroSocietario)
        arquivo.WriteLn(QStringLiteral("<QS>"));
    arquivo.WriteLn(QStringLiteral("#END"));
    EscreverSecao(arquivo, "#QUADROSOCIETARIO", proposta_.fornecedor.mdQuadroSocietario, socio_);
}
