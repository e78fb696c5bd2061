/*
 * Writes a synthetic bid file in one pass with C stdio: a fixed header block, one body line per
 * item whose lot and item numbers come from the item's index, then fixed footer, required and
 * partner blocks. Lines end in CRLF, and the file is opened in binary so they are written
 * unchanged.
 */
#include "LicitacaoSintetica.h"

#include <cstdio>

namespace {

// Windows-1252 bytes: "ç", "ã", "í".
const char* const kDescricao =
    "Material de consumo para uso administrativo, embalagem com identifica\xE7\xE3o do fabricante, "
    "validade m\xEDnima de doze meses e garantia";

} // namespace

bool GerarLicitacao(long itens, long lotes, const std::string& caminho)
{
    // A lot count below 1 would divide by zero in porLote, and the lot count is also capped at
    // 32767.
    if (itens < 1 || lotes < 1 || lotes > 32767)
        return false;
    std::FILE* arquivo = std::fopen(caminho.c_str(), "wb");
    if (!arquivo)
        return false;
    std::fputs("#HEADER\r\n000001|PREFEITURA MUNICIPAL DE EXEMPLO|000045|2019|6|2|2|1|1|1|1|\r\n#END\r\n#BODY\r\n", arquivo);
    // Items per lot, rounded up, so no item lands past lot lotes. For example, 10,000 items over
    // 50 lots gives 200, and 7 items over 3 lots gives 3, so index 6 is lot 3, item 1.
    const long porLote = (itens + lotes - 1) / lotes;
    for (long i = 0; i < itens; ++i) {
        const long lote = i / porLote + 1;
        const long item = i % porLote + 1;
        // Every tenth item, starting at index 0, gets the two extra numbers and both flags set to
        // 1; the others leave them empty and 0.
        const bool exige = i % 10 == 0;
        std::fprintf(arquivo,
                     "%03ld|LOTE %ld DE MATERIAL DE CONSUMO|%ld|10.%ld.%ld|PRODUTO %ld COM NOME DE TAMANHO MEDIO|"
                     "%ld,00|UN|Marca %ld|%ld,%02ld|%ld,50|%s %ld|Complemento|Modelo %ld|%s|%d|%s|%d|\r\n",
                     lote, lote, item, lote % 100, item, i, i % 500 + 1, i % 97, i % 50, i % 100, i % 50 + 1,
                     kDescricao, i, i % 13, exige ? "80000000001" : "", exige ? 1 : 0,
                     exige ? "12345678000195" : "", exige ? 1 : 0);
    }
    std::fputs("#END\r\n#FOOTER\r\n"
               "Exemplo Com\xE9rcio Ltda|11222333000181|Rua das Flores|100||Centro|Curitiba|PR|80010000|"
               "contato@exemplo.com.br|4133330000|||||||Maria Exemplo|11144477735||Rua B|10|||Curitiba|PR|"
               "80010000|||1|1234|5|Centro|Curitiba|PR|98765|0|10/01/2015|2|60|10|D|1||||||||||||||\r\n"
               "#END\r\n#REQUIRED\r\n<QS>\r\n#END\r\n#QUADROSOCIETARIO\r\n"
               "Maria Exemplo|11144477735|Rua das Flores|200||Centro|Curitiba|PR|80010000|||||||||1|1|"
               "05/03/2010|4120000001|1|\r\n#END\r\n",
               arquivo);
    // fclose flushes buffered output, so a write failure may only show here, and its result
    // becomes the function's result.
    return std::fclose(arquivo) == 0;
}
