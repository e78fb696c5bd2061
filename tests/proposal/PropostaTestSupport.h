#pragma once

#include "TProposta.h"
#include "support/BidFiles.h"

#include <QStringList>

#include <gtest/gtest.h>

// The bid file of the worked example, line by line: an electronic "Pregão"
// decided per lot, two lots, three items, a legal-entity supplier without
// e-mail, the partners marker and one partner.
inline QStringList LinhasExemplo()
{
    return {
        QStringLiteral("#HEADER"),
        QStringLiteral("000001|PREFEITURA MUNICIPAL DE EXEMPLO|000045|2019|6|2|2|1|0|1|1|"),
        QStringLiteral("#END"),
        QStringLiteral("#BODY"),
        QStringLiteral("001|MATERIAL DE EXPEDIENTE|1|10.2.35|CANETA ESFEROGRÁFICA AZUL|500,00|UN|Marca A|0,85|1,20|Corpo transparente#13#10Tinta azul||Modelo 1||0||0|"),
        QStringLiteral("001|MATERIAL DE EXPEDIENTE|2|10.2.36|LÁPIS PRETO Nº 2|1000,00|UN||0,00|0,45|||||0||0|"),
        QStringLiteral("002|MATERIAL HOSPITALAR|1|20.1.7|LUVA DE PROCEDIMENTO|200,00|CX|Marca B|18,90|22,50|Caixa com 100 unidades|Tamanho M|Modelo 2|80000000001|1|12345678000195|1|"),
        QStringLiteral("#END"),
        QStringLiteral("#FOOTER"),
        QStringLiteral("Exemplo Comércio Ltda|11222333000181|Rua das Flores|100||Centro|Curitiba|PR|80010000||4133330000|||||||Maria Exemplo|11144477735|||||||||||1|1234|5|Centro|Curitiba|PR|98765|0|10/01/2015|2|60|10|D|1||||||||||||||"),
        QStringLiteral("#END"),
        QStringLiteral("#REQUIRED"),
        QStringLiteral("<QS>"),
        QStringLiteral("#END"),
        QStringLiteral("#QUADROSOCIETARIO"),
        QStringLiteral("Maria Exemplo|11144477735|Rua das Flores|200||Centro|Curitiba|PR|80010000|||||||||1|1|05/03/2010|4120000001|1|"),
        QStringLiteral("#END"),
    };
}

// The line with one "|"-separated value replaced (columns count from 1).
inline QString WithColumn(QString line, int column, const QString& value)
{
    QStringList values = line.split(QLatin1Char('|'));
    values[column - 1] = value;
    return values.join(QLatin1Char('|'));
}

// The example with a supplier that passes every row check: e-mail and the
// representative's address.
inline QStringList LinhasCompletas()
{
    QStringList lines = LinhasExemplo();
    QString& footer = lines[lines.indexOf(QStringLiteral("#FOOTER")) + 1];
    const std::pair<int, const char*> columns[] = {{10, "contato@exemplo.com.br"}, {21, "Rua B"}, {22, "10"},
                                                   {25, "Curitiba"}, {26, "PR"}, {27, "80010000"}};
    for (const auto& [column, value] : columns)
        footer = WithColumn(footer, column, QString::fromLatin1(value));
    return lines;
}

inline QString Texto(TDataSet& table, const char* field)
{
    return table.FieldByName(QString::fromLatin1(field)).AsString();
}

inline int ItensDeTodosOsLotes(TProposta& proposta)
{
    const TProdutosSemFiltro todos(proposta);
    return proposta.mdProdutos.RecordCount();
}

// A value of the item (lot, item) of the proposal, whatever lot shows.
inline QVariant ValorDoItem(TProposta& proposta, int lote, int item, const char* campo)
{
    const TProdutosSemFiltro todos(proposta);
    TDataSet& produtos = proposta.mdProdutos;
    for (int posicao = 0; posicao < produtos.RecordCount(); ++posicao) {
        if (produtos.StoredValueAt(posicao, produtos.FieldByName(QStringLiteral("CODLOTE"))).toInt() == lote
            && produtos.StoredValueAt(posicao, produtos.FieldByName(QStringLiteral("ITEM"))).toInt() == item)
            return produtos.StoredValueAt(posicao, produtos.FieldByName(QString::fromLatin1(campo)));
    }
    ADD_FAILURE() << "no item " << lote << "/" << item;
    return {};
}
