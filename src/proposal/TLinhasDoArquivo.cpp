#include "TLinhasDoArquivo.h"

#include "Conversions.h"
#include "Cp1252.h"
#include "Errors.h"
#include "TvoTextFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kEventosPorLote = 512;
// A batch of long lines goes as soon as it holds this much: with the
// batches that may wait, it bounds what the reader holds ahead of the
// tables, whatever the lines.
constexpr qsizetype kBytesPorLote = 1 << 20;
// Below this a file is read on the caller's thread (some 800 items).
constexpr long kBytesParaLerEmSegundoPlano = 256 * 1024;
// Batches waiting for the tables: bounds the memory the reader runs ahead.
constexpr std::size_t kLotesAdiantados = 16;

constexpr std::array<const char*, 5> kNomesDasSecoes = {
    "#HEADER", "#BODY", "#FOOTER", "#REQUIRED", "#QUADROSOCIETARIO",
};

std::optional<SecaoArquivo> SecaoDe(QByteArrayView linha)
{
    for (size_t i = 0; i < kNomesDasSecoes.size(); ++i) {
        if (linha == kNomesDasSecoes[i])
            return static_cast<SecaoArquivo>(i);
    }
    return std::nullopt;
}

// The section whose opening line a cut left this much of.
std::optional<SecaoArquivo> SecaoComecadaPor(QByteArrayView linha)
{
    for (size_t i = 0; i < kNomesDasSecoes.size(); ++i) {
        if (QByteArrayView(kNomesDasSecoes[i]).startsWith(linha))
            return static_cast<SecaoArquivo>(i);
    }
    return std::nullopt;
}

// "#124" back to "|" and, with quebras, "#13" and "#10" back to CR and LF,
// in place and in one pass, since the text only shrinks; the new length.
// No escape can overlap another or be formed by a replacement, so the
// result is that of replacing them in turn.
qsizetype SemEscapesNoLugar(char* texto, qsizetype tamanho, bool quebras)
{
    char* destino = static_cast<char*>(std::memchr(texto, '#', static_cast<size_t>(tamanho)));
    if (destino == nullptr)
        return tamanho;
    const char* origem = destino;
    const char* const fim = texto + tamanho;
    while (origem < fim) {
        const QByteArrayView resto(origem, fim - origem);
        if (resto.startsWith("#124")) {
            *destino++ = '|';
            origem += 4;
        } else if (quebras && resto.startsWith("#13")) {
            *destino++ = '\r';
            origem += 3;
        } else if (quebras && resto.startsWith("#10")) {
            *destino++ = '\n';
            origem += 3;
        } else {
            *destino++ = *origem++;
        }
    }
    return destino - texto;
}

// A number as the field would read its text; quantities and prices may
// carry thousands points, which are dropped. The digits are widened on the
// stack: a number is a few bytes, and a line holds several.
double Numero(QByteArrayView bytes, TFieldType tipo)
{
    const auto converter = [tipo](QStringView texto) -> double {
        return tipo == TFieldType::ftFloat ? StrToFloat(texto) : StrToInt(texto);
    };
    std::array<char16_t, 64> digitos;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii || bytes.size() > qsizetype(digitos.size())) {
        QString texto = Cp1252::Decode(bytes);
        return converter(tipo == TFieldType::ftFloat ? texto.remove(QLatin1Char('.')) : texto);
    }
    const auto fim = tipo == TFieldType::ftFloat
                         ? std::remove_copy(bytes.begin(), bytes.end(), digitos.begin(), '.')
                         : std::copy(bytes.begin(), bytes.end(), digitos.begin());
    return converter(QStringView(digitos.data(), fim - digitos.begin()));
}

} // namespace

ProdutoLido TLinhasDoArquivo::LerProduto(QByteArray linha) const
{
    using LayoutArquivo::Forma;
    ProdutoLido produto;
    // The texts stay where they are in the line; only escaped ones are
    // rewritten, in place.
    produto.textos = std::move(linha);
    char* const inicioDaLinha = produto.textos.data();
    const qsizetype tamanhoDaLinha = produto.textos.size();
    qsizetype posicao = 0;
    try {
        for (size_t i = 0; i < LayoutArquivo::kColunasProduto.size(); ++i) {
            const LayoutArquivo::Coluna& coluna = LayoutArquivo::kColunasProduto[i];
            // A missing value reads as empty; anything after the last is ignored.
            const char* separador = posicao >= tamanhoDaLinha
                                        ? nullptr
                                        : static_cast<const char*>(std::memchr(inicioDaLinha + posicao, coluna.separador,
                                                                               static_cast<size_t>(tamanhoDaLinha - posicao)));
            const qsizetype fim = separador ? separador - inicioDaLinha : tamanhoDaLinha;
            const qsizetype inicio = std::min(posicao, tamanhoDaLinha);
            const QByteArrayView texto(inicioDaLinha + inicio, fim - inicio);
            posicao = fim + 1;

            ProdutoLido::Valor& valor = produto.valores[i];
            const TFieldType tipo = (*tipos_)[i];
            const bool escapado = coluna.forma == Forma::ComBarra || coluna.forma == Forma::ComQuebras;
            const bool numerico = !escapado
                                  && (tipo == TFieldType::ftFloat || tipo == TFieldType::ftInteger
                                      || tipo == TFieldType::ftSmallint);
            if (coluna.forma == Forma::Lote) {
                valor.numero = Numero(texto, TFieldType::ftInteger); // a number even when empty
            } else if (numerico) {
                valor.nulo = texto.isEmpty();
                if (!valor.nulo)
                    valor.numero = Numero(texto, tipo);
            } else {
                valor.texto = true;
                valor.inicio = inicio;
                valor.tamanho = escapado ? SemEscapesNoLugar(inicioDaLinha + inicio, texto.size(),
                                                             coluna.forma == Forma::ComQuebras)
                                         : texto.size();
            }
        }
    } catch (...) {
        produto.erro = std::current_exception();
    }
    return produto;
}

TLinhasDoArquivo::TLinhasDoArquivo(TvoTextFile& arquivo,
                                   std::optional<std::array<TFieldType, ProdutoLido::kValores>> tipos)
    : arquivo_(arquivo),
      emSegundoPlano_(arquivo.SizeAtOpen() < 0 || arquivo.SizeAtOpen() > kBytesParaLerEmSegundoPlano),
      tipos_(tipos)
{
    arquivo_.SetMaxLineLength(LayoutArquivo::kMaiorLinha);
    if (emSegundoPlano_)
        leitor_ = std::thread([this] { Ler(); });
}

TLinhasDoArquivo::~TLinhasDoArquivo()
{
    {
        std::lock_guard lock(mutex_);
        cancelado_ = true;
    }
    mudou_.notify_all();
    if (leitor_.joinable())
        leitor_.join();
}

void TLinhasDoArquivo::Reservar(std::vector<EventoArquivo>& lote) const
{
    // A full batch takes some 400 KB, made once and reused by the reader
    // on its thread; a small file read at once holds a few lines, and
    // reserving as much for it cost more than reading it.
    if (emSegundoPlano_)
        lote.reserve(kEventosPorLote);
}

void TLinhasDoArquivo::Entregar(std::vector<EventoArquivo>& lote)
{
    std::unique_lock lock(mutex_);
    // Read at once, the whole file waits for the tables.
    if (emSegundoPlano_)
        mudou_.wait(lock, [this] { return cancelado_ || prontos_.size() < kLotesAdiantados; });
    prontos_.push_back(std::move(lote));
    std::vector<EventoArquivo> devolvido;
    if (!devolvidos_.empty()) {
        devolvido = std::move(devolvidos_.back());
        devolvidos_.pop_back();
    }
    lock.unlock();
    mudou_.notify_all();
    // A batch the tables are done with is emptied here, on the thread that
    // allocated its lines, and filled again.
    lote = std::move(devolvido);
    lote.clear();
    Reservar(lote);
}

void TLinhasDoArquivo::Ler()
{
    std::vector<EventoArquivo> lote;
    Reservar(lote);
    qsizetype bytes = 0;
    const auto acrescentar = [&](EventoArquivo evento, qsizetype tamanho = 0) {
        lote.push_back(std::move(evento));
        bytes += tamanho;
        if (lote.size() >= kEventosPorLote || bytes >= kBytesPorLote) {
            Entregar(lote);
            bytes = 0;
        }
    };
    const auto cancelado = [this] {
        std::lock_guard lock(mutex_);
        return cancelado_;
    };
    // The writer ends every section with "#END" and every line with a line
    // break: a file without them at its end was cut short.
    std::optional<SecaoArquivo> incompleta;
    std::optional<SecaoArquivo> ultima;
    try {
        while (!arquivo_.Eof() && !cancelado()) {
            const QByteArray nome = arquivo_.ReadRawLn();
            const std::optional<SecaoArquivo> secao = SecaoDe(nome);
            if (!secao) {
                // Cut in a section's name, or in what follows the last section.
                if (!arquivo_.LineEnded() && !nome.isEmpty()) {
                    incompleta = SecaoComecadaPor(nome);
                    if (!incompleta)
                        incompleta = ultima;
                }
                continue;
            }
            ultima = secao;
            incompleta = secao;
            acrescentar({EventoArquivo::Tipo::Abre, *secao, {}, {}});
            while (!arquivo_.Eof() && !cancelado()) {
                QByteArray linha = arquivo_.ReadRawLn();
                if (linha == "#END") {
                    if (arquivo_.LineEnded())
                        incompleta.reset();
                    break;
                }
                const qsizetype tamanho = linha.size();
                if (*secao != SecaoArquivo::Body)
                    acrescentar({EventoArquivo::Tipo::Linha, *secao, Cp1252::Decode(linha), {}}, tamanho);
                else if (tipos_)
                    acrescentar({EventoArquivo::Tipo::Linha, *secao, {}, LerProduto(std::move(linha))}, tamanho);
            }
            acrescentar({EventoArquivo::Tipo::Fecha, *secao, {}, {}});
        }
        // What follows a Ctrl-Z is not read, and a save would drop it for good.
        if (arquivo_.TextAfterEndMark())
            throw Exception(QStringLiteral("Há texto depois do caractere de fim de arquivo (Ctrl-Z)."));
    } catch (...) {
        std::lock_guard lock(mutex_);
        erro_ = std::current_exception();
    }
    std::unique_lock lock(mutex_);
    if (!lote.empty())
        prontos_.push_back(std::move(lote));
    if (incompleta)
        incompleto_ = QStringLiteral("O arquivo %1 parece incompleto: a seção %2 não termina com #END.")
                          .arg(arquivo_.FileName(), QLatin1String(kNomesDasSecoes[static_cast<size_t>(*incompleta)]));
    terminou_ = true;
    lock.unlock();
    mudou_.notify_all();
}

bool TLinhasDoArquivo::Proximos(std::vector<EventoArquivo>& lote)
{
    if (!emSegundoPlano_ && !terminou_)
        Ler();
    std::unique_lock lock(mutex_);
    if (emSegundoPlano_ && !lote.empty() && !terminou_)
        devolvidos_.push_back(std::move(lote));
    mudou_.wait(lock, [this] { return !prontos_.empty() || terminou_; });
    if (prontos_.empty()) {
        if (erro_)
            std::rethrow_exception(erro_);
        return false;
    }
    lote = std::move(prontos_.front());
    prontos_.pop_front();
    lock.unlock();
    mudou_.notify_all();
    return true;
}
