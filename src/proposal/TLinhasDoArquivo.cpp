#include "TLinhasDoArquivo.h"

#include "Conversions.h"
#include "Errors.h"
#include "TvoTextFile.h"

namespace {

constexpr std::size_t kEventosPorLote = 512;
// Below this a file is read on the caller's thread (some 800 items).
constexpr long kBytesParaLerEmSegundoPlano = 256 * 1024;
// Batches waiting for the tables: bounds the memory the reader runs ahead.
constexpr std::size_t kLotesAdiantados = 16;

std::optional<SecaoArquivo> SecaoDe(const QString& linha)
{
    static const std::array<QString, 5> nomes = {
        QStringLiteral("#HEADER"), QStringLiteral("#BODY"), QStringLiteral("#FOOTER"),
        QStringLiteral("#REQUIRED"), QStringLiteral("#QUADROSOCIETARIO"),
    };
    for (size_t i = 0; i < nomes.size(); ++i) {
        if (linha == nomes[i])
            return static_cast<SecaoArquivo>(i);
    }
    return std::nullopt;
}

// "#124" back to "|" and, with quebras, "#13" and "#10" back to CR and LF,
// in one pass: replacing one escape after the other moves the rest of the
// text at each match. No escape can overlap another or be formed by a
// replacement, so the result is that of replacing them in turn.
QString SemEscapes(QStringView texto, bool quebras)
{
    qsizetype marca = texto.indexOf(QLatin1Char('#'));
    if (marca < 0)
        return texto.toString();
    QString resultado;
    resultado.reserve(texto.size());
    while (marca >= 0) {
        resultado.append(texto.first(marca));
        texto = texto.sliced(marca);
        if (texto.startsWith(QLatin1String("#124"))) {
            resultado.append(QLatin1Char('|'));
            texto = texto.sliced(4);
        } else if (quebras && texto.startsWith(QLatin1String("#13"))) {
            resultado.append(QLatin1Char('\r'));
            texto = texto.sliced(3);
        } else if (quebras && texto.startsWith(QLatin1String("#10"))) {
            resultado.append(QLatin1Char('\n'));
            texto = texto.sliced(3);
        } else {
            resultado.append(QLatin1Char('#'));
            texto = texto.sliced(1);
        }
        marca = texto.indexOf(QLatin1Char('#'));
    }
    resultado.append(texto);
    return resultado;
}

// A number as the field would read its text; quantities and prices may
// carry thousands points, which are dropped.
QVariant Numero(QStringView texto, TFieldType tipo)
{
    if (texto.isEmpty())
        return QVariant();
    if (texto.contains(QLatin1Char('.')) && tipo == TFieldType::ftFloat)
        return Numero(texto.toString().remove(QLatin1Char('.')), tipo);
    if (tipo == TFieldType::ftFloat)
        return QVariant(StrToFloat(texto));
    return QVariant(StrToInt(texto));
}

} // namespace

QString TLinhasDoArquivo::Repetido(int coluna, QStringView texto)
{
    QString& anterior = anteriores_[static_cast<size_t>(coluna)];
    if (texto != anterior)
        anterior = texto.toString();
    return anterior;
}

ProdutoLido TLinhasDoArquivo::LerProduto(const QString& linha)
{
    using LayoutArquivo::Forma;
    ProdutoLido produto;
    try {
        TCampos campos(linha);
        for (size_t i = 0; i < LayoutArquivo::kColunasProduto.size(); ++i) {
            const LayoutArquivo::Coluna& coluna = LayoutArquivo::kColunasProduto[i];
            const QStringView texto = campos.Proximo(QLatin1Char(coluna.separador));
            QVariant& valor = produto.valores[i];
            const TFieldType tipo = (*tipos_)[i];
            if (coluna.forma == Forma::Lote)
                valor = QVariant(StrToInt(texto)); // a number even when empty
            else if (coluna.forma == Forma::ComBarra || coluna.forma == Forma::ComQuebras)
                valor = SemEscapes(texto, coluna.forma == Forma::ComQuebras);
            else if (tipo == TFieldType::ftFloat || tipo == TFieldType::ftInteger || tipo == TFieldType::ftSmallint)
                valor = Numero(texto, tipo);
            else
                valor = Repetido(static_cast<int>(i), texto);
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

void TLinhasDoArquivo::Entregar(std::vector<EventoArquivo>& lote)
{
    std::unique_lock lock(mutex_);
    // Read at once, the whole file waits for the tables.
    if (emSegundoPlano_)
        mudou_.wait(lock, [this] { return cancelado_ || prontos_.size() < kLotesAdiantados; });
    prontos_.push_back(std::move(lote));
    lote.clear();
    lote.reserve(kEventosPorLote);
    lock.unlock();
    mudou_.notify_all();
}

void TLinhasDoArquivo::Ler()
{
    std::vector<EventoArquivo> lote;
    lote.reserve(kEventosPorLote);
    const auto acrescentar = [&](EventoArquivo evento) {
        lote.push_back(std::move(evento));
        if (lote.size() >= kEventosPorLote)
            Entregar(lote);
    };
    const auto cancelado = [this] {
        std::lock_guard lock(mutex_);
        return cancelado_;
    };
    try {
        while (!arquivo_.Eof() && !cancelado()) {
            const std::optional<SecaoArquivo> secao = SecaoDe(arquivo_.ReadLn());
            if (!secao)
                continue;
            acrescentar({EventoArquivo::Tipo::Abre, *secao, {}, {}});
            while (!arquivo_.Eof() && !cancelado()) {
                QString linha = arquivo_.ReadLn();
                if (linha == QLatin1String("#END"))
                    break;
                if (*secao != SecaoArquivo::Body)
                    acrescentar({EventoArquivo::Tipo::Linha, *secao, std::move(linha), {}});
                else if (tipos_)
                    acrescentar({EventoArquivo::Tipo::Linha, *secao, {}, LerProduto(linha)});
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
    terminou_ = true;
    lock.unlock();
    mudou_.notify_all();
}

bool TLinhasDoArquivo::Proximos(std::vector<EventoArquivo>& lote)
{
    if (!emSegundoPlano_ && !terminou_)
        Ler();
    std::unique_lock lock(mutex_);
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
