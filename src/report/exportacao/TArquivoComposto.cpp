/*
 * Writes a compound file that holds one stream. Gravar pads the stream to at least kMenorFluxo
 * bytes. Leiaute places the stream's sectors first, then one directory sector, then the FAT and
 * DIFAT sectors. The header, directory, FAT and DIFAT are each built as a byte array and written
 * in file order. Sector numbers count from the first sector after the header, so the stream starts
 * at sector 0. Each write goes through Escrever, which raises EEscrita when fewer bytes go out
 * than were given.
 */
#include "TArquivoComposto.h"

#include "Errors.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <vector>

// Layout written: header, the stream's sectors in one chain, one directory
// sector (root and stream), the FAT sectors, then the DIFAT sectors.

namespace {

constexpr qint64 kSetor = 512;
// Each sector id takes four bytes, so 128 ids fill a sector.
constexpr std::uint32_t kIdsPorSetor = kSetor / 4;
constexpr std::uint32_t kFatNoCabecalho = 109;
constexpr std::uint32_t kFatPorDifat = kIdsPorSetor - 1;  // the last id links the next
constexpr qint64 kMenorFluxo = 4096;  // below it a stream would go to the mini stream

constexpr std::uint32_t kSetorDifat = 0xFFFFFFFC;
constexpr std::uint32_t kSetorFat = 0xFFFFFFFD;
constexpr std::uint32_t kFimDaCadeia = 0xFFFFFFFE;
constexpr std::uint32_t kSetorLivre = 0xFFFFFFFF;
constexpr std::uint32_t kSemEntrada = 0xFFFFFFFF;

// Rounds up: 4096 bytes give 8 sectors and 4097 give 9.
std::uint32_t Setores(qint64 bytes)
{
    return static_cast<std::uint32_t>((bytes + kSetor - 1) / kSetor);
}

// Ceiling division: 130 ids at 128 a sector need 2 sectors.
std::uint32_t Dividir(std::uint32_t n, std::uint32_t porSetor)
{
    return (n + porSetor - 1) / porSetor;
}

void Por16(QByteArray& bloco, int posicao, std::uint16_t valor)
{
    qToLittleEndian(valor, bloco.data() + posicao);
}

void Por32(QByteArray& bloco, int posicao, std::uint32_t valor)
{
    qToLittleEndian(valor, bloco.data() + posicao);
}

// Sector numbers and counts of each region; setorDiretorio is also the first sector past the
// stream.
struct TLeiaute {
    std::uint32_t setoresFluxo;
    std::uint32_t setorDiretorio;
    std::uint32_t primeiroFat;
    std::uint32_t setoresFat;
    std::uint32_t primeiroDifat;
    std::uint32_t setoresDifat;
};

// The FAT covers every sector, its own and the DIFAT's included: grows
// both until they cover themselves.
TLeiaute Leiaute(qint64 tamanho)
{
    TLeiaute leiaute{};
    leiaute.setoresFluxo = Setores(tamanho);
    leiaute.setorDiretorio = leiaute.setoresFluxo;
    // Example for tamanho 4096: there are 8 stream sectors. The first pass counts 9 sectors, so
    // fat is 1 and difat 0. The second pass counts 10 sectors, fat is still 1, and the loop stops.
    // Then primeiroFat is 9 and primeiroDifat is 10.
    for (;;) {
        const std::uint32_t total = leiaute.setoresFluxo + 1 + leiaute.setoresFat + leiaute.setoresDifat;
        const std::uint32_t fat = Dividir(total, kIdsPorSetor);
        // With 120 FAT sectors, 11 are past the header's 109 and fit in one DIFAT sector.
        const std::uint32_t difat = fat > kFatNoCabecalho ? Dividir(fat - kFatNoCabecalho, kFatPorDifat) : 0;
        if (fat == leiaute.setoresFat && difat == leiaute.setoresDifat)
            break;
        leiaute.setoresFat = fat;
        leiaute.setoresDifat = difat;
    }
    // The FAT sectors follow the single directory sector, and the DIFAT sectors follow the FAT.
    leiaute.primeiroFat = leiaute.setorDiretorio + 1;
    leiaute.primeiroDifat = leiaute.primeiroFat + leiaute.setoresFat;
    return leiaute;
}

QByteArray Cabecalho(const TLeiaute& leiaute)
{
    // A whole zero-filled sector, so every field not set below reads zero.
    QByteArray cabecalho(kSetor, '\0');
    static constexpr unsigned char kAssinatura[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(kAssinatura), std::end(kAssinatura), cabecalho.begin());
    Por16(cabecalho, 24, 0x003E);  // minor version
    Por16(cabecalho, 26, 0x0003);  // major version: 512-byte sectors
    Por16(cabecalho, 28, 0xFFFE);  // little-endian
    Por16(cabecalho, 30, 9);       // 2^9-byte sectors
    Por16(cabecalho, 32, 6);       // 2^6-byte mini sectors
    Por32(cabecalho, 44, leiaute.setoresFat);
    Por32(cabecalho, 48, leiaute.setorDiretorio);
    Por32(cabecalho, 56, static_cast<std::uint32_t>(kMenorFluxo));
    Por32(cabecalho, 60, kFimDaCadeia);  // no mini FAT
    // The DIFAT chain's start is given only when there are DIFAT sectors.
    Por32(cabecalho, 68, leiaute.setoresDifat ? leiaute.primeiroDifat : kFimDaCadeia);
    Por32(cabecalho, 72, leiaute.setoresDifat);
    // The FAT sectors are contiguous, so the i-th one is primeiroFat + i; unused slots are marked
    // free.
    for (std::uint32_t i = 0; i < kFatNoCabecalho; ++i)
        Por32(cabecalho, 76 + 4 * static_cast<int>(i), i < leiaute.setoresFat ? leiaute.primeiroFat + i : kSetorLivre);
    return cabecalho;
}

void Entrada(QByteArray& diretorio, int indice, const QString& nome, std::uint8_t tipo, std::uint32_t filho,
             std::uint32_t inicio, qint64 tamanho)
{
    // Each directory entry takes 128 bytes, four to a sector.
    const int base = indice * 128;
    for (int i = 0; i < nome.size(); ++i)
        Por16(diretorio, base + 2 * i, nome.at(i).unicode());
    // The name's length in bytes, its terminating null included: "Root Entry" has 10 characters,
    // giving 22.
    Por16(diretorio, base + 64, static_cast<std::uint16_t>(2 * (nome.size() + 1)));
    diretorio[base + 66] = static_cast<char>(tipo);
    diretorio[base + 67] = 1;  // black: a tree of one node
    Por32(diretorio, base + 68, kSemEntrada);
    Por32(diretorio, base + 72, kSemEntrada);
    Por32(diretorio, base + 76, filho);
    Por32(diretorio, base + 116, inicio);
    Por32(diretorio, base + 120, static_cast<std::uint32_t>(tamanho));
}

QByteArray Diretorio(const QString& nomeFluxo, qint64 tamanho)
{
    QByteArray diretorio(kSetor, '\0');
    // The root has type 5 and entry 1 as its child, and no start sector because there is no mini
    // stream.
    Entrada(diretorio, 0, QStringLiteral("Root Entry"), 5, 1, kFimDaCadeia, 0);
    // The stream has type 2, has no children and starts at sector 0.
    Entrada(diretorio, 1, nomeFluxo, 2, kSemEntrada, 0, tamanho);
    // The two unused slots still need "no entry" in their sibling and child links; their other
    // fields stay zero.
    for (int vazia = 2; vazia < 4; ++vazia)
        for (int campo : {68, 72, 76})
            Por32(diretorio, vazia * 128 + campo, kSemEntrada);
    return diretorio;
}

QByteArray Ids(const std::vector<std::uint32_t>& ids)
{
    QByteArray bytes(static_cast<qsizetype>(ids.size() * 4), '\0');
    for (std::size_t i = 0; i < ids.size(); ++i)
        Por32(bytes, static_cast<int>(4 * i), ids[i]);
    return bytes;
}

// Sized to whole FAT sectors. Unused ids stay free, and each sector's id tells what it is or which
// sector follows it.
QByteArray Fat(const TLeiaute& leiaute)
{
    std::vector<std::uint32_t> fat(std::size_t{leiaute.setoresFat} * kIdsPorSetor, kSetorLivre);
    // The stream is one chain: with 8 sectors, ids 0 to 6 point to 1 to 7 and id 7 ends it.
    for (std::uint32_t i = 0; i + 1 < leiaute.setoresFluxo; ++i)
        fat[i] = i + 1;
    // setoresFluxo is at least 8 here, because Gravar passes at least kMenorFluxo bytes.
    fat[leiaute.setoresFluxo - 1] = kFimDaCadeia;
    fat[leiaute.setorDiretorio] = kFimDaCadeia;
    std::fill_n(fat.begin() + leiaute.primeiroFat, leiaute.setoresFat, kSetorFat);
    std::fill_n(fat.begin() + leiaute.primeiroDifat, leiaute.setoresDifat, kSetorDifat);
    return Ids(fat);
}

// The FAT sectors past the header's 109, 127 a sector, each sector ending
// with the next one's id.
QByteArray Difat(const TLeiaute& leiaute)
{
    std::vector<std::uint32_t> difat(std::size_t{leiaute.setoresDifat} * kIdsPorSetor, kSetorLivre);
    // FAT sector 109 + n goes in DIFAT sector n / 127, slot n % 127. For example, FAT sector 240
    // gives n 131, which is sector 1, slot 4.
    for (std::uint32_t fat = kFatNoCabecalho; fat < leiaute.setoresFat; ++fat) {
        const std::uint32_t n = fat - kFatNoCabecalho;
        difat[(n / kFatPorDifat) * kIdsPorSetor + n % kFatPorDifat] = leiaute.primeiroFat + fat;
    }
    // The last slot of each DIFAT sector links the next one, and the last DIFAT sector ends the
    // chain.
    for (std::uint32_t setor = 0; setor < leiaute.setoresDifat; ++setor)
        difat[setor * kIdsPorSetor + kFatPorDifat] =
            setor + 1 < leiaute.setoresDifat ? leiaute.primeiroDifat + setor + 1 : kFimDaCadeia;
    return Ids(difat);
}

void Escrever(QIODevice& destino, const QByteArray& bytes)
{
    // The errno of the failed write goes with the error.
    if (destino.write(bytes) != bytes.size())
        throw EEscrita(errno);
}

} // namespace

void ArquivoComposto::Gravar(QIODevice& destino, const QString& nomeFluxo, const QByteArray& fluxo)
{
    // Version 3 keeps a stream's size in 32 bits.
    if (fluxo.size() > std::numeric_limits<std::int32_t>::max())
        throw Exception(QStringLiteral("O arquivo ficaria grande demais para o formato."));
    // The directory records the padded size, so the zeros added below count as part of the stream.
    const qint64 tamanho = std::max<qint64>(fluxo.size(), kMenorFluxo);
    const TLeiaute leiaute = Leiaute(tamanho);

    // The order of these writes must match Leiaute, because the sector numbers assume it.
    Escrever(destino, Cabecalho(leiaute));
    Escrever(destino, fluxo);
    // Pads to whole sectors: a 100-byte stream gets 3996 zeros, and a 5000-byte stream gets 120.
    Escrever(destino, QByteArray(qint64{leiaute.setoresFluxo} * kSetor - fluxo.size(), '\0'));
    Escrever(destino, Diretorio(nomeFluxo, tamanho));
    Escrever(destino, Fat(leiaute));
    Escrever(destino, Difat(leiaute));
}
