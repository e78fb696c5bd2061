#include "TFolhaXlsx.h"

#include "Errors.h"
#include "TXmlEmFluxo.h"

#include <QByteArray>

#include <string>

namespace {

// The texts of the shared strings, and those of a sheet's cells, beyond
// this are no prices spreadsheet (or a zip bomb).
constexpr size_t kLimiteTexto = 64 * 1024 * 1024;
// A number or a shared string's index is far shorter.
constexpr size_t kMaiorNumero = 1024;
// What a text costs of that budget besides its bytes: its place in the
// list, so that millions of empty texts cannot fill the memory either.
constexpr size_t kCustoDeUmTexto = 32;

[[noreturn]] void TextosDemais()
{
    throw Exception(QStringLiteral("A planilha tem textos demais para uma planilha de preços."));
}

// "_xHHHH_" is how the file writes a character XML cannot carry.
QString SemEscapesXml(QString texto)
{
    if (!texto.contains(QLatin1String("_x")))
        return texto;
    QString resultado;
    resultado.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        bool ok = false;
        if (texto[i] == u'_' && i + 6 < texto.size() && texto[i + 1] == u'x' && texto[i + 6] == u'_') {
            const ushort codigo = QStringView(texto).sliced(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                resultado += QChar(codigo);
                i += 6;
                continue;
            }
        }
        resultado += texto[i];
    }
    return resultado;
}

QByteArray Bytes(std::string_view texto)
{
    return QByteArray::fromRawData(texto.data(), static_cast<qsizetype>(texto.size()));
}

// "AB12" -> column 27 (from 0); -1 when it is no reference.
int ColunaDaReferencia(std::string_view referencia)
{
    int coluna = 0;
    size_t i = 0;
    for (; i < referencia.size() && referencia[i] >= 'A' && referencia[i] <= 'Z' && i < 3; ++i)
        coluna = coluna * 26 + (referencia[i] - 'A' + 1);
    return i == 0 ? -1 : coluna - 1;
}

// The whole part's text, within a budget of bytes.
class TLeitorTextos {
public:
    explicit TLeitorTextos(TXmlEmFluxo& xml) : xml_(xml) {}

    // One more text to keep.
    void Contar()
    {
        if (restante_ < kCustoDeUmTexto)
            TextosDemais();
        restante_ -= kCustoDeUmTexto;
    }

    // Right after a start tag: the element's text.
    void Texto(std::string& texto)
    {
        const size_t antes = texto.size();
        if (!xml_.Texto(texto, antes + restante_))
            TextosDemais();
        restante_ -= texto.size() - antes;
    }

    // Right after the start tag of an <si> or <is>: its own <t>, or the
    // <t> of each run; phonetic readings are left out.
    QString TextoRico()
    {
        texto_.clear();
        for (int nivel = 0;;) {
            if (xml_.Proxima() == TXmlEmFluxo::Marca::Fim) {
                if (nivel-- == 0)
                    break;
            } else if (xml_.Nome() == "rPh") {
                xml_.Pular();
            } else if (xml_.Nome() == "t") {
                Texto(texto_);
            } else {
                ++nivel;
            }
        }
        return SemEscapesXml(TXmlEmFluxo::Decodificar(texto_));
    }

protected:
    TXmlEmFluxo& xml_;
    size_t restante_ = kLimiteTexto;
    std::string texto_;
};

class TLeitorFolha : public TLeitorTextos {
public:
    TLeitorFolha(TXmlEmFluxo& xml, const std::vector<QString>& compartilhados, TMontagemPlanilha& montagem)
        : TLeitorTextos(xml), compartilhados_(compartilhados), montagem_(montagem)
    {
    }

    void Ler()
    {
        for (;;) {
            const TXmlEmFluxo::Marca marca = xml_.Proxima();
            if (marca == TXmlEmFluxo::Marca::FimDoDocumento)
                return;
            if (marca == TXmlEmFluxo::Marca::Fim) {
                if (xml_.Nome() == "row") {
                    montagem_.Linha(numero_, celulas_);
                    if (montagem_.Desistiu())
                        return;
                }
            } else if (xml_.Nome() == "row") {
                const int r = Bytes(xml_.Atributo("r").value_or("")).toInt();
                numero_ = r > numero_ ? r : numero_ + 1;
                if (numero_ > TMontagemPlanilha::kLimiteLinhas)
                    XlsxInvalido();
                celulas_.clear();
                coluna_ = -1;
            } else if (xml_.Nome() == "c") {
                const int referida = ColunaDaReferencia(xml_.Atributo("r").value_or(""));
                coluna_ = referida > coluna_ ? referida : coluna_ + 1;
                if (coluna_ >= TMontagemPlanilha::kLimiteColunas)
                    XlsxInvalido();
                if (!montagem_.ColunaUsada(coluna_)) {
                    xml_.Pular();
                    continue;
                }
                tipo_ = xml_.Atributo("t").value_or("");
                TCelula celula = LerCelula();
                if (celula.tipo != TCelula::Tipo::Vazia)
                    celulas_.emplace_back(coluna_, std::move(celula));
            }
        }
    }

private:
    bool TipoNumerico() const { return tipo_ == "s" || tipo_.empty() || tipo_ == "n" || tipo_ == "b"; }

    double Numero() const
    {
        bool ok = false;
        const double numero = Bytes(valor_).toDouble(&ok);
        if (!ok)
            XlsxInvalido();
        return numero;
    }

    // Right after a cell's start tag, through its end tag.
    TCelula LerCelula()
    {
        valor_.clear();
        bool temValor = false;
        QString embutido;
        bool temEmbutido = false;
        while (xml_.Proxima() == TXmlEmFluxo::Marca::Inicio) {
            if (xml_.Nome() == "v") {
                valor_.clear();
                if (!TipoNumerico())
                    Texto(valor_);
                else if (!xml_.Texto(valor_, kMaiorNumero))
                    XlsxInvalido();
                temValor = true;
            } else if (xml_.Nome() == "is") {
                embutido = TextoRico();
                temEmbutido = true;
            } else {
                xml_.Pular();
            }
        }
        TCelula celula;
        if (tipo_ == "inlineStr") {
            if (temEmbutido) {
                celula.tipo = TCelula::Tipo::Texto;
                celula.texto = std::move(embutido);
            }
        } else if (!temValor) {
        } else if (tipo_ == "s") {
            bool ok = false;
            const qsizetype indice = Bytes(valor_).toLongLong(&ok);
            if (!ok || indice < 0 || indice >= static_cast<qsizetype>(compartilhados_.size()))
                XlsxInvalido();
            celula.tipo = TCelula::Tipo::Texto;
            celula.compartilhado = static_cast<int>(indice);
            celula.texto = compartilhados_[static_cast<size_t>(indice)];
        } else if (tipo_ == "b") {
            celula.numero = Numero() != 0 ? 1 : 0;
            celula.tipo = TCelula::Tipo::Logico;
        } else if (TipoNumerico()) {
            celula.numero = Numero();
            celula.tipo = TCelula::Tipo::Numero;
        } else {
            // Formula texts, errors and dates as the file writes them.
            celula.tipo = TCelula::Tipo::Texto;
            celula.texto = SemEscapesXml(TXmlEmFluxo::Decodificar(valor_));
        }
        return celula;
    }

    const std::vector<QString>& compartilhados_;
    TMontagemPlanilha& montagem_;
    std::vector<std::pair<int, TCelula>> celulas_;
    int numero_ = 0;
    int coluna_ = -1;
    std::string tipo_;
    std::string valor_;
};

} // namespace

std::vector<QString> LerTextosCompartilhados(TXmlEmFluxo& xml)
{
    TLeitorTextos leitor(xml);
    std::vector<QString> textos;
    for (TXmlEmFluxo::Marca marca; (marca = xml.Proxima()) != TXmlEmFluxo::Marca::FimDoDocumento;) {
        if (marca == TXmlEmFluxo::Marca::Inicio && xml.Nome() == "si") {
            leitor.Contar();
            textos.push_back(leitor.TextoRico());
        }
    }
    return textos;
}

void LerFolha(TXmlEmFluxo& xml, const std::vector<QString>& compartilhados, TMontagemPlanilha& montagem)
{
    TLeitorFolha(xml, compartilhados, montagem).Ler();
}
