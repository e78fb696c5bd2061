/*
 * Writes pages in the QRP binary format. First comes a header with the signature, version, title,
 * sheet size and creation time. Then each page gets a record of its items, and an end mark follows
 * with the page count and a CRC of every byte before it. Numbers are written in native order,
 * which the static_assert requires to be little-endian.
 */
#include "TExportadorQrp.h"

#include <QIODevice>

#include <bit>
#include <cstring>
#include <type_traits>

namespace {

template <class T>
void Acrescentar(QByteArray& bytes, T valor)
{
    static_assert(std::endian::native == std::endian::little, "the file is little-endian");
    char dados[sizeof(T)];
    std::memcpy(dados, &valor, sizeof(T));
    bytes.append(dados, sizeof(T));
}

// Text is stored as its UTF-8 byte count followed by the bytes, with no terminator.
void AcrescentarTexto(QByteArray& bytes, const QString& texto)
{
    const QByteArray utf8 = texto.toUtf8();
    Acrescentar(bytes, static_cast<std::uint32_t>(utf8.size()));
    bytes.append(utf8);
}

} // namespace

// Bytes are gathered a page at a time and go out with their CRC.
void TExportadorQrp::Escrever()
{
    crc_.Somar(bytes_.constData(), bytes_.size());
    Saida().write(bytes_);
    bytes_.clear();
}

void TExportadorQrp::Comecar()
{
    bytes_.append(TFormatoQrp::kAssinatura, sizeof(TFormatoQrp::kAssinatura) - 1);
    Acrescentar(bytes_, TFormatoQrp::kVersao);
    AcrescentarTexto(bytes_, Folha().titulo);
    Acrescentar(bytes_, Folha().largura);
    Acrescentar(bytes_, Folha().altura);
    Acrescentar(bytes_, static_cast<std::int64_t>(Folha().criacao.toMSecsSinceEpoch()));
    Escrever();
}

void TExportadorQrp::Pagina(const TPagina& pagina)
{
    bytes_.append(TFormatoQrp::kPagina);
    Acrescentar(bytes_, static_cast<std::int32_t>(pagina.numero));
    Acrescentar(bytes_, static_cast<std::uint32_t>(pagina.itens.size()));
    for (const TItemPagina& item : pagina.itens) {
        Acrescentar(bytes_, static_cast<std::uint8_t>(item.tipo));
        Acrescentar(bytes_, static_cast<std::uint8_t>(item.alinhamento));
        Acrescentar(bytes_, static_cast<std::uint8_t>(item.negrito));
        Acrescentar(bytes_, static_cast<std::uint8_t>(item.continuacao));
        // Seven floats in a fixed order, which a reader must follow to read them back.
        for (const float valor : {item.pontos, item.x, item.y, item.largura, item.altura, item.larguraTexto,
                                  item.espessura})
            Acrescentar(bytes_, valor);
        Acrescentar(bytes_, item.cor);
        Acrescentar(bytes_, item.fundo);
        AcrescentarTexto(bytes_, item.texto);
    }
    ++paginas_;
    Escrever();
}

void TExportadorQrp::Terminar()
{
    bytes_.append(TFormatoQrp::kFim);
    Acrescentar(bytes_, paginas_);
    // The CRC covers the end mark and the page count but not itself, since it is appended after
    // the sum.
    crc_.Somar(bytes_.constData(), bytes_.size());
    Acrescentar(bytes_, crc_.Valor());
    Saida().write(bytes_);
    bytes_.clear();
}
