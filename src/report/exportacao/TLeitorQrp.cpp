/*
 * Reads a saved report back into a sheet and its pages, checking it both as bytes and against what
 * the report can produce. TLeitura streams the file in blocks, charges every byte against the
 * declared size and folds it into the CRC, so the stored CRC can be compared when the reading
 * reaches it. Ler walks the layout in file order, with the signature, version, sheet, pages and
 * closing count. Damage raises Danificado, and content the report never makes raises Invalido with
 * a cause. The public entry turns both, and running out of memory, into user messages.
 */
#include "TLeitorQrp.h"

#include "Errors.h"
#include "TAndamento.h"
#include "TFormatoQrp.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Thrown when the bytes do not follow the layout or stop early; reported as an incomplete or
// damaged file.
struct Danificado {};

// A file that reads whole but holds what the report never makes.
struct Invalido {
    // Reported after the file's name as the reason it is refused.
    QString causa;
};

// Reads the file in blocks, counting what is left and summing the CRC.
class TLeitura {
public:
    TLeitura(QIODevice& origem, qint64 tamanho) : origem_(origem), restante_(tamanho) {}

    qint64 Restante() const { return restante_; }
    std::uint32_t Crc() const { return crc_.Valor(); }

    // restante_ is charged before copying, so a request past the declared size fails at once. A
    // block asks for at most restante_ + quantos, the bytes still unread, so no read goes past the
    // declared size. An empty block means the device ended early.
    void Ler(char* destino, qint64 quantos)
    {
        if (quantos > restante_)
            throw Danificado();
        restante_ -= quantos;
        while (quantos > 0) {
            if (posicao_ == bloco_.size()) {
                bloco_ = origem_.read(std::min<qint64>(kBloco, restante_ + quantos));
                posicao_ = 0;
                if (bloco_.isEmpty())
                    throw Danificado();
            }
            const qint64 parte = std::min<qint64>(quantos, bloco_.size() - posicao_);
            std::memcpy(destino, bloco_.constData() + posicao_, static_cast<size_t>(parte));
            // Summing as bytes arrive makes Crc() cover exactly what has been read so far.
            crc_.Somar(destino, parte);
            posicao_ += parte;
            destino += parte;
            quantos -= parte;
        }
    }

    template <class T>
    T Valor()
    {
        // The bytes are copied as they lie, which matches the file only on a little-endian
        // machine.
        static_assert(std::endian::native == std::endian::little, "the file is little-endian");
        char dados[sizeof(T)];
        Ler(dados, sizeof(T));
        T valor;
        std::memcpy(&valor, dados, sizeof(T));
        return valor;
    }

    // A millimetre or point value: a finite number of sane size.
    float Medida()
    {
        const auto valor = Valor<float>();
        // Also rejects NaN and infinities, which no later comparison could catch reliably.
        if (!std::isfinite(valor) || std::abs(valor) > 100000.0F)
            throw Danificado();
        return valor;
    }

    QString Texto()
    {
        const auto tamanho = Valor<std::uint32_t>();
        // The count is checked against the bytes left before anything is allocated. A damaged
        // count of four billion in a 1 KB file fails here instead of asking for gigabytes.
        if (tamanho > restante_)
            throw Danificado();
        QByteArray utf8(static_cast<qsizetype>(tamanho), Qt::Uninitialized);
        Ler(utf8.data(), tamanho);
        return QString::fromUtf8(utf8);
    }

private:
    static constexpr qint64 kBloco = 1 << 16;

    QIODevice& origem_;
    qint64 restante_;
    QByteArray bloco_;
    qsizetype posicao_ = 0;
    TFormatoQrp::TCrc32 crc_;
};

template <class Enum>
Enum Escolha(std::uint8_t valor, std::uint8_t maior)
{
    // Values run from 0 to maior. For example, a kind byte of 3 against maior 2 is damage.
    if (valor > maior)
        throw Danificado();
    return static_cast<Enum>(valor);
}

TItemPagina LerItem(TLeitura& leitura, std::uint16_t versao)
{
    TItemPagina item;
    item.tipo = Escolha<TItemPagina::Tipo>(leitura.Valor<std::uint8_t>(), 2);
    item.alinhamento = Escolha<TAlinhamento>(leitura.Valor<std::uint8_t>(), 2);
    item.negrito = Escolha<std::uint8_t>(leitura.Valor<std::uint8_t>(), 1) != 0;
    // Version 1 items have no such byte and keep continuacao as TItemPagina constructs it.
    if (versao >= TFormatoQrp::kVersaoContinuacao)
        item.continuacao = Escolha<TContinuacao>(leitura.Valor<std::uint8_t>(), 2);
    // The measures must be read in this order, which is the file's.
    for (float* valor : {&item.pontos, &item.x, &item.y, &item.largura, &item.altura, &item.larguraTexto,
                         &item.espessura})
        *valor = leitura.Medida();
    item.cor = leitura.Valor<std::uint32_t>();
    item.fundo = leitura.Valor<std::uint32_t>();
    item.texto = leitura.Texto();
    return item;
}

// A measure as the user reads it: one decimal, after a comma.
QString Decimal(float valor)
{
    // For example, 297 becomes "297,0".
    return QString::number(valor, 'f', 1).replace(u'.', u',');
}

void VerificarFolha(const TFolha& folha)
{
    // Comparing the shorter side to 841 mm and the longer to 1189 mm accepts either orientation. A
    // 297 × 210 sheet passes, while a zero or negative side fails.
    const float menor = std::min(folha.largura, folha.altura);
    const float maior = std::max(folha.largura, folha.altura);
    if (menor <= 0 || menor > TFormatoQrp::kMenorLadoDaFolha || maior > TFormatoQrp::kMaiorLadoDaFolha)
        throw Invalido{QStringLiteral("a folha de %1 × %2 mm não cabe numa folha A0 (%3 × %4 mm).")
                           .arg(Decimal(folha.largura), Decimal(folha.altura), Decimal(TFormatoQrp::kMenorLadoDaFolha),
                                Decimal(TFormatoQrp::kMaiorLadoDaFolha))};
}

// From `inicio` to `inicio + extensao` (either way) within 0 to `limite`.
bool Dentro(float inicio, float extensao, float limite)
{
    // kFolga tolerates rounding at both edges. For example, a start of 290 with an extent of −10
    // on a 297 limit covers 280 to 290 and passes.
    return std::min(inicio, inicio + extensao) >= -TFormatoQrp::kFolga
           && std::max(inicio, inicio + extensao) <= limite + TFormatoQrp::kFolga;
}

void VerificarItem(const TItemPagina& item, const TFolha& folha, qsizetype pagina)
{
    if (!(item.pontos > 0 && item.pontos <= TFormatoQrp::kMaiorFonte))
        throw Invalido{QStringLiteral("a página %1 tem um texto em fonte de %2 pontos (o máximo é %3).")
                           .arg(pagina)
                           .arg(Decimal(item.pontos))
                           .arg(TFormatoQrp::kMaiorFonte)};
    // A line goes either way from its start; a box only right and down.
    const bool caixa = item.tipo != TItemPagina::Tipo::Linha;
    // The text's width may not exceed the item's own width, and a line may not be thicker than the
    // sheet's shorter side.
    const bool dentro = Dentro(item.x, item.largura, folha.largura) && Dentro(item.y, item.altura, folha.altura)
                        && (!caixa || (item.largura >= 0 && item.altura >= 0))
                        && item.larguraTexto >= 0 && item.larguraTexto <= std::abs(item.largura) + TFormatoQrp::kFolga
                        && item.espessura >= 0 && item.espessura <= std::min(folha.largura, folha.altura);
    if (!dentro)
        throw Invalido{QStringLiteral("a página %1 tem um elemento fora da folha.").arg(pagina)};
}

TRelatorioSalvo Ler(TLeitura& leitura, const QString& nome, TAndamento* andamento)
{
    // The whole size, taken before anything is read, is the total for the progress steps.
    const qint64 tamanho = leitura.Restante();
    char assinatura[sizeof(TFormatoQrp::kAssinatura) - 1];
    try {
        // A file shorter than the signature gets the same message as one with a different
        // signature, not the damaged one.
        leitura.Ler(assinatura, sizeof(assinatura));
    } catch (const Danificado&) {
        std::memset(assinatura, 0, sizeof(assinatura));
    }
    if (std::memcmp(assinatura, TFormatoQrp::kAssinatura, sizeof(assinatura)) != 0)
        throw Exception(QStringLiteral("O arquivo %1 não é um relatório salvo pelo Proposta.").arg(nome));
    const auto versao = leitura.Valor<std::uint16_t>();
    if (versao > TFormatoQrp::kVersao)
        throw Exception(QStringLiteral("O arquivo %1 foi salvo por uma versão mais nova do Proposta.").arg(nome));
    if (versao == 0)
        throw Danificado();

    TRelatorioSalvo relatorio;
    relatorio.folha.titulo = leitura.Texto();
    relatorio.folha.largura = leitura.Medida();
    relatorio.folha.altura = leitura.Medida();
    relatorio.folha.criacao = QDateTime::fromMSecsSinceEpoch(leitura.Valor<std::int64_t>(), Qt::UTC).toLocalTime();
    // The sheet is checked before any page, because every item is measured against it.
    VerificarFolha(relatorio.folha);
    for (;;) {
        const char marca = leitura.Valor<char>();
        if (marca == TFormatoQrp::kFim)
            break;
        if (marca != TFormatoQrp::kPagina)
            throw Danificado();
        // Progress counts the bytes consumed so far out of the file's size.
        if (andamento)
            andamento->Passo(tamanho - leitura.Restante(), tamanho);
        // Checked before adding, so exactly kMaisPaginas pages are accepted and one more is
        // refused.
        if (relatorio.paginas.size() == TFormatoQrp::kMaisPaginas)
            throw Invalido{QStringLiteral("tem mais de %1 páginas.").arg(TFormatoQrp::kMaisPaginas)};
        TPagina& pagina = relatorio.paginas.emplace_back();
        // This is the page's position in the file, counted from 1, and is used in messages instead
        // of pagina.numero.
        const auto indice = static_cast<qsizetype>(relatorio.paginas.size());
        pagina.numero = leitura.Valor<std::int32_t>();
        const auto itens = leitura.Valor<std::uint32_t>();
        // Every item takes at least MenorItem bytes, 44 in version 2, so with 4,400 bytes left at
        // most 100 can follow. This runs before the limits below, so a truncated file reads as
        // damaged, and before reserve, so no allocation exceeds the file.
        if (itens > leitura.Restante() / TFormatoQrp::MenorItem(versao))
            throw Danificado();
        if (itens < TFormatoQrp::kMenorPagina)
            throw Invalido{QStringLiteral("a página %1 tem %2 elementos, menos que o cabeçalho e o rodapé de uma "
                                          "página da proposta (%3).")
                               .arg(indice)
                               .arg(itens)
                               .arg(TFormatoQrp::kMenorPagina)};
        if (itens > TFormatoQrp::kMaiorPagina)
            throw Invalido{QStringLiteral("a página %1 tem %2 elementos (o máximo é %3).")
                               .arg(indice)
                               .arg(itens)
                               .arg(TFormatoQrp::kMaiorPagina)};
        pagina.itens.reserve(itens);
        for (std::uint32_t i = 0; i < itens; ++i) {
            pagina.itens.push_back(LerItem(leitura, versao));
            VerificarItem(pagina.itens.back(), relatorio.folha, indice);
        }
    }
    // The count after 'F' must match the pages read.
    if (leitura.Valor<std::uint32_t>() != relatorio.paginas.size())
        throw Danificado();
    // The CRC is taken before the stored value is read, since reading it would add its own bytes.
    // Trailing bytes after it count as damage.
    const std::uint32_t crc = leitura.Crc();
    if (leitura.Valor<std::uint32_t>() != crc || leitura.Restante() != 0)
        throw Danificado();
    return relatorio;
}

} // namespace

TRelatorioSalvo LerRelatorioSalvo(QIODevice& origem, qint64 tamanho, const QString& nome, TAndamento* andamento)
{
    TLeitura leitura(origem, tamanho);
    try {
        return Ler(leitura, nome, andamento);
    } catch (const Danificado&) {
        throw Exception(QStringLiteral("O arquivo %1 está incompleto ou danificado.").arg(nome));
    } catch (const Invalido& invalido) {
        throw Exception(QStringLiteral("O relatório salvo %1 é inválido: %2").arg(nome, invalido.causa));
    } catch (const std::bad_alloc&) {
        throw Exception(QStringLiteral("Não há memória suficiente para abrir o relatório salvo %1.").arg(nome));
    }
}

TRelatorioSalvo LerRelatorioSalvo(const QString& arquivo, TAndamento* andamento)
{
    QFile origem(arquivo);
    // isFile refuses directories and other paths that open but are not regular files.
    if (!QFileInfo(arquivo).isFile() || !origem.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Erro ao tentar abrir o arquivo: ") + arquivo);
    return LerRelatorioSalvo(origem, origem.size(), arquivo, andamento);
}
