/*
 * Copies a proposal's header, its supplier's CNPJ and its priced product rows into plain values,
 * so the copy no longer depends on the datasets. Da reads the header's first record and the
 * supplier's first row. It then reads every row of the product dataset, turning each row with a
 * positive unit price into a TOfertaHistorico.
 */
#include "TPropostaGravada.h"

#include "TProposta.h"

namespace {

// A text column is NOT NULL; an empty field is an empty text.
QString Texto(const QVariant& valor)
{
    const QString texto = valor.toString();
    // A null value becomes an empty but non-null string, which the NOT NULL columns accept.
    return texto.isNull() ? QString(QLatin1String("")) : texto;
}

} // namespace

TPropostaGravada TPropostaGravada::Da(TProposta& proposta)
{
    TPropostaGravada gravada;
    TDataSet& header = proposta.mdHeader;
    // Header fields are read from its first record.
    header.First();
    gravada.entidade = Texto(header.FieldByName(QStringLiteral("NOMEENTIDADE")).AsString());
    gravada.licitacao = header.FieldByName(QStringLiteral("CODLICITACAO")).AsInteger();
    gravada.exercicio = header.FieldByName(QStringLiteral("EXERCICIO")).AsInteger();
    gravada.tipo = Texto(header.FieldByName(QStringLiteral("DESCTIPOLICITACAO")).AsString());
    TDataSet& fornecedor = proposta.fornecedor.mdFornecedor;
    // An empty supplier dataset gives an empty CNPJ instead of reading a row that is not there.
    gravada.cnpjFornecedor
        = Texto(fornecedor.IsEmpty() ? QVariant() : fornecedor.ValueAt(0, fornecedor.FieldByName(QStringLiteral("CNPJ"))));

    // Held until Da returns, so it lasts across the whole row loop.
    const TProdutosSemFiltro todos(proposta);
    TDataSet& produtos = proposta.mdProdutos;
    // Fields are looked up once, before the loop, and each row is then read by position.
    const auto campo = [&](const char* nome) -> const TField& { return produtos.FieldByName(QString::fromLatin1(nome)); };
    const TField &lote = campo("CODLOTE"), &item = campo("ITEM"), &grupo = campo("CODGRUPO"),
                 &subgrupo = campo("CODSUBGRUPO"), &produto = campo("CODPRODUTO"), &nome = campo("NOMEPRODUTO"),
                 &descricao = campo("DESCRICAO"), &unidade = campo("UNIDADE"), &quantidade = campo("QTDE"),
                 &marca = campo("MARCA"), &modelo = campo("MODELO"), &preco = campo("PRECOUNITARIO"),
                 &registroAnvisa = campo("REGISTROANVISA"), &cnpjFabricante = campo("CNPJFABRICANTE");
    for (int posicao = 0; posicao < produtos.RecordCount(); ++posicao) {
        const auto valor = [&](const TField& campoDoItem) { return produtos.ValueAt(posicao, campoDoItem); };
        const double precoUnitario = valor(preco).toDouble();
        // Skips unpriced rows: zero, negative, empty (read as 0) and NaN prices all fail this
        // test.
        if (!(precoUnitario > 0))
            continue;
        TOfertaHistorico oferta;
        oferta.lote = valor(lote).toInt();
        oferta.item = valor(item).toInt();
        // Null code parts read as 0, so a row with no code parts gives "0.0.0".
        oferta.codigo = QString::number(valor(grupo).toInt()) + QLatin1Char('.') + QString::number(valor(subgrupo).toInt())
                        + QLatin1Char('.') + QString::number(valor(produto).toInt());
        oferta.nome = Texto(valor(nome));
        oferta.descricao = Texto(valor(descricao));
        oferta.unidade = Texto(valor(unidade));
        oferta.quantidade = valor(quantidade).toDouble();
        oferta.marca = Texto(valor(marca));
        oferta.modelo = Texto(valor(modelo));
        oferta.preco = precoUnitario;
        oferta.registroAnvisa = Texto(valor(registroAnvisa));
        oferta.cnpjFabricante = Texto(valor(cnpjFabricante));
        gravada.ofertas.push_back(std::move(oferta));
    }
    return gravada;
}
