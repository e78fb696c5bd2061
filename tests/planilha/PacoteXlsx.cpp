/*
 * Writes a small XLSX package for tests. Each part is a TConteudo that hands its bytes to a writer
 * piece by piece, and Gravar streams those pieces straight into a deflated zip entry. Repeticao
 * makes parts of millions of repeated pieces without building them whole in memory, and Em wraps a
 * part between a fixed head and tail.
 */
#include "PacoteXlsx.h"

#include <QFile>

#include <zip.h>

#include <stdexcept>

TConteudo Repeticao(QByteArray antes, QByteArray trecho, qint64 vezes, QByteArray depois)
{
    return [=](const TEscrita& escrever) {
        escrever(antes);
        // Many repetitions a write, so that the writing costs little.
        const qint64 porBloco = std::max<qint64>(1, (1 << 20) / std::max<qsizetype>(1, trecho.size()));
        // Capped at vezes, so a short repetition builds no block larger than the whole result;
        // then the loop does not run and everything goes out in the last write.
        const QByteArray bloco = trecho.repeated(static_cast<qsizetype>(std::min(porBloco, vezes)));
        qint64 faltam = vezes;
        for (; faltam >= porBloco; faltam -= porBloco)
            escrever(bloco);
        escrever(trecho.repeated(static_cast<qsizetype>(faltam)));
        escrever(depois);
    };
}

TConteudo Fixo(QByteArray conteudo)
{
    return [conteudo](const TEscrita& escrever) { escrever(conteudo); };
}

QByteArray TLivroDeTeste::Relacao(const QByteArray& id, const QByteArray& tipo, const QByteArray& alvo)
{
    return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           + tipo + "\" Target=\"" + alvo + "\"/>";
}

namespace {

const QByteArray kRelacoes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
const QByteArray kPlanilha = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

TConteudo Em(QByteArray antes, TConteudo conteudo, QByteArray depois)
{
    return [=](const TEscrita& escrever) {
        escrever(antes);
        conteudo(escrever);
        escrever(depois);
    };
}

} // namespace

void TLivroDeTeste::Gravar(const QString& caminho) const
{
    const std::pair<const char*, TConteudo> partes[] = {
        {"_rels/.rels", Fixo(kRelacoes + Relacao("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>")},
        {"xl/workbook.xml",
         Em("<workbook " + kPlanilha
                + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>",
            folhas, "</sheets></workbook>")},
        {"xl/_rels/workbook.xml.rels", Em(kRelacoes, relacoes, "</Relationships>")},
        {"xl/worksheets/sheet1.xml", Em("<worksheet " + kPlanilha + "><sheetData>", linhas, "</sheetData></worksheet>")},
        {"xl/sharedStrings.xml", Em("<sst " + kPlanilha + ">", compartilhados, "</sst>")},
    };
    zipFile zip = zipOpen64(QFile::encodeName(caminho).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("zipOpen64");
    for (const auto& [nome, conteudo] : partes) {
        zip_fileinfo info{};
        // Each part is deflated at level 6 and opened with the zip64 flag set, so a part over 4
        // GiB can still be stored.
        if (zipOpenNewFileInZip64(zip, nome, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1) != ZIP_OK)
            throw std::runtime_error(nome);
        conteudo([&](QByteArrayView pedaco) {
            // Empty pieces are skipped, such as Repeticao's remainder when vezes is a multiple of
            // porBloco, or an empty Fixo.
            if (!pedaco.isEmpty()
                && zipWriteInFileInZip(zip, pedaco.data(), static_cast<unsigned>(pedaco.size())) != ZIP_OK)
                throw std::runtime_error("zipWriteInFileInZip");
        });
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}
