// Fuzz target for the prices spreadsheet: any bytes, as a file (XLSX or
// CSV, as they start) and as the worksheet part of an XLSX, either read or
// are refused with the reader's own message; never a crash, a hang or an
// allocation the bytes do not pay for.

#include "Errors.h"
#include "TFolhaXlsx.h"
#include "TLeitorPlanilha.h"
#include "TXmlEmFluxo.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QString& Arquivo()
{
    static QTemporaryDir pasta;
    static const QString arquivo = pasta.filePath(QStringLiteral("planilha"));
    if (!pasta.isValid())
        std::abort();
    return arquivo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    // A new file each time: truncating one makes the file system write it
    // out at its close, which cost more than the reading.
    QFile::remove(Arquivo());
    QFile arquivo(Arquivo());
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size())
        std::abort();
    arquivo.close();
    try {
        LerPlanilha(arquivo.fileName());
    } catch (const Exception&) {
    }

    QBuffer parte;
    parte.setData(bytes);
    parte.open(QIODevice::ReadOnly);
    try {
        TXmlEmFluxo xml(parte);
        TMontagemPlanilha montagem;
        LerFolha(xml, {QStringLiteral("Lote"), QStringLiteral("Item"), QStringLiteral("Marca")}, montagem);
        montagem.Concluir();
    } catch (const Exception&) {
    }
    return 0;
}
