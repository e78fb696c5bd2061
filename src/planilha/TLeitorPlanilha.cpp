/*
 * Opens a spreadsheet file and picks its reader by the first bytes. A ZIP signature goes to the
 * XLSX reader by path, a compound-document signature is refused, and anything else is read whole,
 * within a size limit, as CSV. Each Exception is rethrown with the file name.
 */
#include "TLeitorPlanilha.h"

#include "Errors.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Far more than a spreadsheet of every item of a large bid takes.
constexpr qint64 kLimiteCsv = 512LL * 1024 * 1024;

QByteArray LerCsv(const QString& arquivo, QFile& entrada)
{
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (entrada.size() > kLimiteCsv)
        throw Exception(QStringLiteral("O arquivo é grande demais para uma planilha de preços."));
    QByteArray conteudo = entrada.readAll();
    if (entrada.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Erro ao tentar ler o arquivo: %1").arg(arquivo));
    return conteudo;
}

} // namespace

TPlanilhaLida LerPlanilha(const QString& arquivo, TAndamento* andamento)
{
    try {
        QFile entrada(arquivo);
        // A folder or a device is no spreadsheet, and reading one may never end.
        if (!QFileInfo(arquivo).isFile() || !entrada.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Erro ao tentar abrir o arquivo: %1").arg(arquivo));
        // peek leaves the bytes in the device, so the CSV read still starts at the file's
        // beginning.
        const QByteArray inicio = entrada.peek(8);
        if (inicio.startsWith("PK\x03\x04")) {
            // The XLSX reader opens the file again by its name.
            entrada.close();
            return LerPlanilhaXlsx(arquivo, andamento);
        }
        if (inicio.startsWith("\xD0\xCF\x11\xE0"))
            throw Exception(QStringLiteral("Planilhas no formato do Excel 97-2003 (.xls) não são lidas: "
                                           "salve a planilha como .xlsx ou .csv."));
        return LerPlanilhaCsv(LerCsv(arquivo, entrada), andamento);
    } catch (const Exception& erro) {
        throw Exception(QStringLiteral("Não foi possível ler a planilha %1.\n%2").arg(arquivo, erro.Message()));
    }
}
