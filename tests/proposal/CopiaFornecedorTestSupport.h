/*
 * Builds, as text lines, a proposal file unlike the complete example in every section, for tests
 * that read a second file alongside it. Each record is its columns joined with "|" plus a closing
 * "|", and each section opens with its marker line and closes with "#END", the layout of a whole
 * file.
 */
#pragma once

#include <QString>
#include <QStringList>

// A proposal saved earlier for another procurement: another header and
// items, every column of its supplier filled, two partners and one line
// without its registry (dropped when read), and the other marker.
inline QStringList LinhasOutraProposta()
{
    // Every column of the supplier record holds a value, so a copy that drops or shifts any column
    // shows up as a difference in some field.
    const QStringList fornecedor = {
        "Nova Empresa Ltda", "11444777000161", "Avenida Brasil", "500", "Sala 2", "Batel", "Londrina", "PR",
        "86010000", "vendas@nova.com.br", "4333330000", "4333330001", "43999990000", "1234567890", "98765",
        "Carlos Contador", "4333330002", "Ana Representante", "52998224725", "123456789", "Rua C", "30", "Casa",
        "Zona 1", "Maringá", "PR", "87010000", "ana@nova.com.br", "4433330000", "104", "4321", "0",
        "Londrina Centro", "Londrina", "PR", "123456", "7", "02/03/2016", "2", "90", "2", "M", "1", "SSP", "PR",
        "01/02/2003", "2", "123", "4567", "123456789", "01", "12345678901", "01/01/2000", "01/01/2020",
        "01/01/2030", "1"};
    // The six empty columns after the telephone stay empty in the written line, as "||", so the
    // record keeps its column count.
    const QStringList socioPessoa = {
        "Ana Representante", "52998224725", "Rua C", "30", "Casa", "Zona 1", "Maringá", "PR", "87010000",
        "ana@nova.com.br", "4433330000", "", "", "", "", "", "", "1", "1", "05/03/2012", "4120000002", "1"};
    const QStringList socioEmpresa = {
        "Alfa Participações S/A", "11222333000181", "Rua D", "40", "Sala 9", "Centro", "Curitiba", "PR", "80010000",
        "alfa@alfa.com.br", "4130000000", "4130000001", "41990000000", "7654321", "1111", "Dora Contadora",
        "4130000002", "2", "3", "10/10/2011", "4120000003", "2"};
    // The copy differs from the first partner in only two columns: its name, and column 20 counted
    // from 0 ("4120000002" in the original), which is emptied.
    QStringList semRegistro = socioPessoa;
    semRegistro[0] = QStringLiteral("Sem Registro");
    semRegistro[20] = QString();
    return {
        QStringLiteral("#HEADER"),
        QStringLiteral("000002|PREFEITURA MUNICIPAL DE OUTRA CIDADE|000099|2018|3|0|1|1|1|0|0|"),
        QStringLiteral("#END"),
        QStringLiteral("#BODY"),
        QStringLiteral("009|OUTRO LOTE|1|30.1.1|PAPEL A4|10,00|CX|Marca X|20,00|25,00|Resma||Modelo X||0||0|"),
        QStringLiteral("#END"),
        QStringLiteral("#FOOTER"),
        fornecedor.join(u'|') + u'|',
        QStringLiteral("#END"),
        QStringLiteral("#REQUIRED"),
        QStringLiteral("<PREVIEWSAVEAS>"),
        QStringLiteral("#END"),
        QStringLiteral("#QUADROSOCIETARIO"),
        socioPessoa.join(u'|') + u'|',
        semRegistro.join(u'|') + u'|',
        socioEmpresa.join(u'|') + u'|',
        QStringLiteral("#END"),
    };
}
