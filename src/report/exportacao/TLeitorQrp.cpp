#include "TLeitorQrp.h"

#include "Errors.h"
#include "TAndamento.h"
#include "TFormatoQrp.h"

#include <QFile>
#include <QFileInfo>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

struct Danificado {};

// Reads the file in blocks, counting what is left and summing the CRC.
class TLeitura {
public:
    TLeitura(QIODevice& origem, qint64 tamanho) : origem_(origem), restante_(tamanho) {}

    qint64 Restante() const { return restante_; }
    std::uint32_t Crc() const { return crc_.Valor(); }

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
            crc_.Somar(destino, parte);
            posicao_ += parte;
            destino += parte;
            quantos -= parte;
        }
    }

    template <class T>
    T Valor()
    {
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
        if (!std::isfinite(valor) || std::abs(valor) > 100000.0F)
            throw Danificado();
        return valor;
    }

    QString Texto()
    {
        const auto tamanho = Valor<std::uint32_t>();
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
    if (versao >= TFormatoQrp::kVersaoContinuacao)
        item.continuacao = Escolha<TContinuacao>(leitura.Valor<std::uint8_t>(), 2);
    for (float* valor : {&item.pontos, &item.x, &item.y, &item.largura, &item.altura, &item.larguraTexto,
                         &item.espessura})
        *valor = leitura.Medida();
    item.cor = leitura.Valor<std::uint32_t>();
    item.fundo = leitura.Valor<std::uint32_t>();
    item.texto = leitura.Texto();
    return item;
}

TRelatorioSalvo Ler(TLeitura& leitura, const QString& nome, TAndamento* andamento)
{
    const qint64 tamanho = leitura.Restante();
    char assinatura[sizeof(TFormatoQrp::kAssinatura) - 1];
    try {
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
    for (;;) {
        const char marca = leitura.Valor<char>();
        if (marca == TFormatoQrp::kFim)
            break;
        if (marca != TFormatoQrp::kPagina)
            throw Danificado();
        if (andamento)
            andamento->Passo(tamanho - leitura.Restante(), tamanho);
        TPagina& pagina = relatorio.paginas.emplace_back();
        pagina.numero = leitura.Valor<std::int32_t>();
        const auto itens = leitura.Valor<std::uint32_t>();
        if (itens > leitura.Restante() / TFormatoQrp::MenorItem(versao))
            throw Danificado();
        pagina.itens.reserve(itens);
        for (std::uint32_t i = 0; i < itens; ++i)
            pagina.itens.push_back(LerItem(leitura, versao));
    }
    if (leitura.Valor<std::uint32_t>() != relatorio.paginas.size())
        throw Danificado();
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
    }
}

TRelatorioSalvo LerRelatorioSalvo(const QString& arquivo, TAndamento* andamento)
{
    QFile origem(arquivo);
    if (!QFileInfo(arquivo).isFile() || !origem.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Erro ao tentar abrir o arquivo: ") + arquivo);
    return LerRelatorioSalvo(origem, origem.size(), arquivo, andamento);
}
